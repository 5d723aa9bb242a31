// The toolkit's COLORMP module: single colours, the palette file, the four built-in
// palettes, colour cycling and the 64-step fades. It reaches the colour table only through
// the DAC operations and paces its steps with the vertical-retrace wait.
#ifndef NEWTOOLS_COLORMP_H
#define NEWTOOLS_COLORMP_H

// Sets palette entry c (8 bits) to the levels r, g, b (0-63; higher ones keep their low six
// bits) at once, without a retrace wait: what is shown in entry c changes with it.
void SetColor(unsigned char c, unsigned char r, unsigned char g, unsigned char b);
// Sets entries 0, 1, 2, ... from a palette file: three-byte records ended by the first
// record that holds a 255 (a record whose red is 255 sets nothing). A file that cannot be
// opened sets nothing.
void LoadPal(const char *FileName);

// Sets entry c black at once.
void ClearColor(int c);
// x + 0.5 truncated toward zero, kept to 16 bits: Round(2.5) is 3, Round(-1.5) is -1.
short Round(float x);
// Builds built-in palette 0 (black), 1 (four 64-step ramps), 2 (seven 36-step ramps, entries
// 252-255 untouched) or 3 (sixteen colours and entry 255); any other number does nothing.
void InitPal(int PalNum);
// Moves the colours of entries StartColor..EndColor one entry down, the first one's colour
// to EndColor, Steps times, one vertical retrace per step.
void Cycle(int StartColor, int EndColor, int Steps);
// Fades all 256 entries in 64 steps, one retrace each: 0 out to black, 1 out to white, 2 in
// from black, 3 in from white (2 and 3 end at the palette found, and show the drawn page
// with Send after the first step). Any other ToWhere changes nothing.
// So before Fade(2) or Fade(3) the picture is on the active page, its colours are set, and
// the page shown is one that may show them: a blank one in colour 0 (otherwise the picture
// shown stands in its full colours at the first retrace). About 0.91 s at 70 Hz.
void Fade(int ToWhere);
// Moves all 256 entries one level a step toward dest (768 levels, entry 0 red first) in
// 64 steps, one retrace each; dest is only read. No page changes: it fades the page shown
// back in after Fade(0) or Fade(1), from a copy of the palette kept with GET_DAC_REGISTER.
void FadeTo(const short *dest);

#endif
