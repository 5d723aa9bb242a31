// The toolkit's COLORMP module: single colours and the palette file.
// (Built-in palettes, colour cycling and fades belong here too.)
#ifndef NEWTOOLS_COLORMP_H
#define NEWTOOLS_COLORMP_H

// Sets palette entry c (8 bits) to the levels r, g, b at once, without a retrace wait.
void SetColor(unsigned char c, unsigned char r, unsigned char g, unsigned char b);
// Sets entries 0, 1, 2, ... from a palette file: three-byte records ended by the first
// record that holds a 255 (a record whose red is 255 sets nothing).
void LoadPal(const char *FileName);

#endif
