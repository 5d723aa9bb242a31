// Step 5 of the guide: text in a bitmap font, in the three justifications.
#include "guide.h"

#include <INPUT.H>
#include <modex/modex.h>

#include <string>

int main(int argc, char **argv) {
    if (!guide::start(argc, argv)) return 1;
    SET_VGA_MODEX(0, 320, 200, 4);
    // A new buffer of the program's, and palette entries 9-14 set from the file.
    unsigned char *font = LoadFont((std::string(RUXINTRO_DATA) + "/demo.fnt").c_str());
    Write(font, 0, 8, 40, "Left from x %d", 8);    // 0: the text starts at x
    Write(font, 1, 160, 90, "Centred on %d", 160); // 1: centred on x
    Write(font, 2, 312, 140, "Ending at %d", 311); // 2: the text ends just left of x
    delete[] font;
    return guide::pause("05_text") ? 0 : 1;
}
