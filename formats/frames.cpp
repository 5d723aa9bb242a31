// The shown page or a retrace's picture through the DAC, into the PNG writer.
#include <formats/frames.h>
#include <formats/png.h>

#include <cstdint>
#include <vector>

namespace formats {
namespace {

bool writePicture(const std::string &path, const modex::Page &page, const modex::Dac &dac) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(modex::kPageSize) * 3);
    modex::toRgb(page, dac, rgb.data());
    return writePngFile(path, modex::kWidth, modex::kHeight, rgb.data(), PixelsPerUnit{6, 5});
}

} // namespace

bool writeShownPng(const std::string &path) {
    return writePicture(path, modex::page(modex::displayPage()), modex::dac());
}

bool writeRetracePng(const std::string &path, const modex::Retrace &retrace) {
    return writePicture(path, retrace.page, retrace.dac);
}

} // namespace formats
