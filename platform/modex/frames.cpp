// The shown page or a retrace's picture through the DAC, into the PNG writer.
#include <modex/frames.h>

#include <formats/png.h>

#include <cstdint>
#include <vector>

namespace modex {
namespace {

bool writePicture(const std::string &path, const Page &page, const Dac &dac) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kPageSize) * 3);
    toRgb(page, dac, rgb.data());
    return formats::writePngFile(path, kWidth, kHeight, rgb.data(), formats::PixelsPerUnit{6, 5});
}

} // namespace

bool writeShownPng(const std::string &path) {
    return writePicture(path, page(displayPage()), dac());
}

bool writeRetracePng(const std::string &path, const Retrace &retrace) {
    return writePicture(path, retrace.page, retrace.dac);
}

} // namespace modex
