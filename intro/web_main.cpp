// ruxintro in a browser: the intro on the web host, reading its data files from the folder
// the page put them in. Its exit status goes to the page, which shows how the show ended.
// The page also hears the show's words: every text printed, and the credit pictures as the
// credits routine starts drawing them.
#include "CREDITS.H"
#include "RUXINTRO.H"

#include <host/web/speech.h>
#include <host/web/web_host.h>
#include <modex/modex_state.h>
#include <sound/amp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

// Whether the credits table draws anything in `Pattern`.
static bool HasCredits(short Pattern) {
    for (const CreditType &Credit : Credits)
        if (Credit.Pattern == Pattern) return true;
    return false;
}

// Run at each retrace: the pattern whose credits are drawn at the music's position (rows 0 to
// CreditRows - 1 of a pattern in the table, as in DoSprites), and when the position enters
// those rows, that pattern's credit files, top to bottom, once until it has left them.
// `Shown` is the pattern of the last retrace's credits, -1 for none. The pattern is read
// on both sides of the row: when the song moved on between the reads, the retrace is left
// out, so a row of one pattern is never taken for another's.
static void SayCredits(short &Shown) {
    const short Pattern = ampGetPattern();
    const short Row = ampGetRow();
    if (ampGetPattern() != Pattern) return;
    const short Now = Row < CreditRows && HasCredits(Pattern) ? Pattern : -1;
    if (Now >= 0 && Now != Shown) {
        // Read as the screen shows them, top to bottom, not in the order they are drawn.
        std::array<const CreditType *, std::size(Credits)> OnScreen{};
        std::size_t N = 0;
        for (const CreditType &Credit : Credits)
            if (Credit.Pattern == Now) OnScreen[N++] = &Credit;
        std::stable_sort(OnScreen.begin(), OnScreen.begin() + static_cast<std::ptrdiff_t>(N),
                         [](const CreditType *A, const CreditType *B) { return A->Y < B->Y; });
        for (std::size_t I = 0; I < N; ++I) host::web::credit(OnScreen[I]->File);
    }
    Shown = Now;
}

int main() {
    host::install(host::web::open());
    modex::addTextObserver([](std::string_view Text) { host::web::say(Text); });
    modex::addRetraceObserver(
        [Shown = short(-1)](const modex::Retrace &) mutable { SayCredits(Shown); });
    // Through exit, so that the sound kit's shut-down routines run as at any end.
    std::exit(RuxMain());
}
