// The foreground of the show, timed by the music: the quotation fading in and out, the
// story lines, and the credits flashing up and dimming.
#ifndef CAPTIONS_H
#define CAPTIONS_H

// Colour 3 and the text area by the music's position: the quotation's fade, the cleared
// text area from pattern 4 on, the story line of patterns 5-10 in rows 0-49.
void DoText(void);
// The credits of patterns 1-4 in their rows 0-42, with colour 1 dimming from white.
void DoSprites(void);

#endif
