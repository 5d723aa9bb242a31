// ruxintro in a browser: the intro on the web host, reading its data files from the folder
// the page put them in. Its exit status goes to the page, which shows how the show ended.
#include "RUXINTRO.H"

#include <host/web/web_host.h>

#include <cstdlib>

int main() {
    host::install(host::web::open());
    // Through exit, so that the sound kit's shut-down routines run as at any end.
    std::exit(RuxMain());
}
