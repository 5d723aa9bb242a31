// The player's position while no module player runs: it reports -1 for both.
#include <sound/amp.h>

short ampGetPattern(void) {
    return -1;
}
short ampGetRow(void) {
    return -1;
}
