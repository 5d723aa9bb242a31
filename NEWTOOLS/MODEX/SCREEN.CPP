// Page flipping between the work pages 0 and 1, the background page copy, and the
// full-screen picture loaders. A screen file is the colours 0-254 (765 bytes) and 200 rows
// of 320 pixels; a raw palette file holds colours 255 down to 1, a raw image file the rows.
#include "SCREEN.H"

#include <modex/modex.h>

#include <cstdio>

// Which work page is active: 0 means page 0 is drawn while page 1 is shown.
static short temp = 0;

void Send(void) {
    // The display page always changes first: SET_DISPLAY_PAGE returns at the retrace that
    // latches it, so the page that then becomes active is no longer on screen.
    if (temp == 0) {
        SET_DISPLAY_PAGE(0);
        SET_ACTIVE_PAGE(1);
        temp = 1;
    } else {
        SET_DISPLAY_PAGE(1);
        SET_ACTIVE_PAGE(0);
        temp = 0;
    }
}

void CopyBG(int Dest) {
    COPY_PAGE(3, Dest);
}

// Reads the rows of a picture one at a time and draws each at once, so a picture needs no
// heap memory. A file that ends early stops the picture there: a last partial row is drawn
// as far as it goes, and the rows below keep what the page had.
static void ReadRows(std::FILE *File, unsigned char *Row, bool Transparent) {
    for (int y = 0; y < 200; y++) {
        int Got = static_cast<int>(std::fread(Row, 1, 320, File));
        if (Got > 0) {
            if (Transparent)
                TDRAW_BITMAP(Row, 0, y, Got, 1);
            else
                DRAW_BITMAP(Row, 0, y, Got, 1);
        }
        if (Got < 320) return;
    }
}

// The colours are all set before the first pixel is drawn, so a picture loaded into the
// page on display builds up in its own colours. A file that cannot be opened changes
// nothing; one that ends inside its colours sets only the colours it holds whole.
void LoadSCR(const char *FileName, int pageno) {
    std::FILE *File = std::fopen(FileName, "rb");
    if (File == nullptr) return;
    int temppage = GET_ACTIVE_PAGE();
    SET_ACTIVE_PAGE(pageno);

    unsigned char colorarray[765]; // the colours, then each row in turn
    int Got = static_cast<int>(std::fread(colorarray, 1, sizeof colorarray, File));
    for (int k = 0; k < 255 && 3 * k + 2 < Got; k++)
        SET_DAC_REGISTER(k, colorarray[3 * k], colorarray[3 * k + 1], colorarray[3 * k + 2]);
    ReadRows(File, colorarray, true);

    std::fclose(File);
    SET_ACTIVE_PAGE(temppage);
}

// The palette and the image are files of their own: a missing or short palette file sets
// the colours it holds whole and the image is still drawn.
void InRawData(const char *FileName, const char *PalFileName, int pageno) {
    int temppage = GET_ACTIVE_PAGE();
    SET_ACTIVE_PAGE(pageno);

    if (std::FILE *Pal = std::fopen(PalFileName, "rb")) {
        for (int q = 255; q >= 1; q--) {
            unsigned char rgb[3];
            if (std::fread(rgb, 1, 3, Pal) != 3) break;
            SET_DAC_REGISTER(q, rgb[0], rgb[1], rgb[2]);
        }
        std::fclose(Pal);
    }
    if (std::FILE *File = std::fopen(FileName, "rb")) {
        unsigned char carray[320];
        ReadRows(File, carray, false);
        std::fclose(File);
    }
    SET_ACTIVE_PAGE(temppage);
}
