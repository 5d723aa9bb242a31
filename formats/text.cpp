// Quoting of file bytes and counts for fault texts.
#include <formats/text.h>

#include <cstdio>

namespace formats {

std::string quoted(std::span<const char> bytes) {
    std::string out = "\"";
    for (const char ch : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and print with extra leading
        // F digits.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            // Room for the backslash, the x, two digits and the terminator.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + '"';
}

std::string byteCount(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

} // namespace formats
