// Little-endian numbers in byte buffers: the one helper that every reader and writer of our
// data files uses, so no file format spells out its byte order twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace formats {

// The unsigned 16-bit number at p[0..1].
inline std::uint16_t le16(const std::uint8_t *p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
// The unsigned 32-bit number at p[0..3].
inline std::uint32_t le32(const std::uint8_t *p) {
    return static_cast<std::uint32_t>(le16(p)) | static_cast<std::uint32_t>(le16(p + 2)) << 16;
}
// Stores the low 16 bits of v at p[0..1].
inline void putLe16(std::uint8_t *p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
// Stores v at p[0..3].
inline void putLe32(std::uint8_t *p, std::uint32_t v) {
    putLe16(p, v & 0xFFFF);
    putLe16(p + 2, v >> 16);
}

// A growing byte buffer for writers.
class ByteWriter {
  public:
    void u8(std::uint32_t v) { out_.push_back(static_cast<std::uint8_t>(v)); }
    void u16(std::uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void raw(const std::uint8_t *p, std::size_t n) { out_.insert(out_.end(), p, p + n); }
    // A fixed-width text field, cut or padded with zero bytes.
    template <class String> void text(const String &s, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i)
            u8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    }
    std::size_t size() const { return out_.size(); }
    std::vector<std::uint8_t> take() { return std::move(out_); }

  private:
    std::vector<std::uint8_t> out_;
};

} // namespace formats
