// The generator's pictures written as sprite files.
#include "picture.h"

#include <formats/sprite.h>

namespace pictures {

bool writeSprite(const Picture &pic, const std::string &path) {
    const formats::Sprite sprite{static_cast<std::int16_t>(pic.width),
                                 static_cast<std::int16_t>(pic.height), pic.pixels};
    return formats::writeSpriteFile(path, sprite);
}

} // namespace pictures
