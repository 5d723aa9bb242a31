// Placeholder: every glyph blank until the font is designed.
#include "font8x8.h"
namespace modex {
const std::array<std::array<std::uint8_t, 8>, 256> kFont8x8{};
}
