// ruxintro: the intro in a window. It reads its data files from the current folder, as the
// original did, and takes no arguments: --help and --version alone are answered, anything
// else is ignored.
// An installed ruxintro started from a folder that holds none of them reads the ones
// installed beside it instead.
#include "RUXINTRO.H"
#include "SHOWFILE.H"

#include <INPUT.H>
#include <datacheck/folder.h>
#include <datacheck/warnings.h>
#include <host/log.h>
#include <host/sdl/sdl_host.h>
#include <ruxintro_version.h>
#include <streams/streams.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace {

// The help, written as help2man reads it (docs/man/): the usage, a line on what the program
// is, then paragraphs under the headings the man page turns into its sections. The
// paragraph on the files is made from the show's table (FilesParagraph).
const char kHelpStart[] =
    "Usage: ruxintro [--help | --version]\n"
    "The animated title intro of RUXINTRO, in a window, with its music.\n"
    "\n"
    "Options:\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "The intro takes no other arguments and ignores any it is given.\n"
    "\n"
    "Keys:\n"
    "Any key ends the show (the picture and the music fade out); Alt+Enter switches\n"
    "between the window and fullscreen; closing the window counts as Esc.\n"
    "\n"
    "Files:\n";
// After the files' paragraph.
const char kHelpEnd[] =
    "\n"
    "Environment:\n"
    "  ULTRASND=port,dma,dma2,irq,irq2  the music plays as on a Gravis Ultrasound\n"
    "  RUXINTRO_MIXRATE=N               mix the music at N Hz instead of 13000\n"
    "  RUXINTRO_VSYNC=1                 present frames with the display's vsync\n"
    "  RUXINTRO_RENDERER=gpu|cpu        scale the picture with SDL's renderer, or on\n"
    "                                   the processor; by default the processor\n"
    "                                   where SDL's OpenGL draws in software\n"
    "  RUXINTRO_AUDIO=OUTPUT            play through this output alone: pipewire,\n"
    "                                   pulse or sdl (by default the first of them\n"
    "                                   that answers)\n"
    "  PULSE_SERVER=SERVER              play through this PulseAudio server\n"
    "  PULSE_LATENCY_MSEC=N             have the PulseAudio server buffer N ms\n"
    "  PIPEWIRE_LATENCY=N/RATE          ask PipeWire for a quantum of N frames\n"
    "  SDL_AUDIODRIVER=DRIVER           play through SDL's audio output and DRIVER\n"
    "                                   (dummy: without a sound device)\n";

// The names of the table's files of `Role`, in its order.
std::vector<std::string> NamesOf(ShowRole Role) {
    std::vector<std::string> names;
    for (const ShowFileType &f : ShowFiles)
        if (f.Role == Role) names.push_back(f.Name);
    return names;
}

// `Names` as "a, b and c".
std::string Listed(const std::vector<std::string> &Names) {
    std::string out;
    for (std::size_t i = 0; i < Names.size(); i++) {
        if (i > 0) out += i + 1 == Names.size() ? " and " : ", ";
        out += Names[i];
    }
    return out;
}

// `Text` broken into lines of at most 79 columns between its words, each line ended.
std::string Wrapped(const std::string &Text) {
    std::string out, line;
    std::size_t at = 0;
    while (at < Text.size()) {
        std::size_t end = Text.find(' ', at);
        if (end == std::string::npos) end = Text.size();
        const std::string word = Text.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > 79) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return out + line + "\n";
}

// Where the files come from: the palette, the pictures (the sky, the water, the headings, the
// names) and the music, as the table names them.
std::string FilesParagraph() {
    std::vector<std::string> pictures;
    for (ShowRole Role : {SkyRole, WaterRole, HeadingRole, NameRole})
        for (const std::string &name : NamesOf(Role)) pictures.push_back(name);
    return Wrapped("Read from the current folder: " + Listed(NamesOf(PaletteRole)) +
                   " (the palette), " + Listed(pictures) + " (the pictures) and " +
                   Listed(NamesOf(MusicRole)) +
                   " (the music); an installed ruxintro started from a folder with none of "
                   "them reads the ones installed beside it, in share/ruxintro/data of its "
                   "prefix. \"ruxtool check FOLDER\" tells what is wrong with them.");
}

const char kVersion[] = "ruxintro " RUXINTRO_VERSION "\n";

// Makes the installed data folder (RUX_INSTALLED_DATA, relative to the program's own folder)
// the current one when the current folder holds none of the intro's files and that folder
// exists. A program in the build tree has no such folder beside it and keeps its folder.
void UseInstalledData() {
    std::error_code ec;
    if (const auto installed = datacheck::installedData(".", RUX_INSTALLED_DATA))
        std::filesystem::current_path(*installed, ec);
}

// Tells on standard error, one line each, what is wrong with the data files in the current
// folder that the show lives with (missing or refused music, colours the palette lacks, ...).
void WarnAboutData() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    if (ec) return;
    for (const std::string &line : datacheck::programLines(folder.string()))
        std::fprintf(stderr, "ruxintro: %s\n", line.c_str());
}

// The toolkit's error handler: when its fatal exit came during a load, names the file and
// its folder on standard error. The toolkit's message ends without a line break: where both
// outputs are one, the line starts on a line of its own.
void NameFailedFile(const char *FileName) {
    if (FileName == nullptr) return;
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    streams::beginLine();
    std::fprintf(stderr, "ruxintro: %s\n",
                 datacheck::failedLoadLine(FileName, here.string()).c_str());
}

// The sink of the layers' messages: each on standard error as it stands, except that when
// the sound is lost it is the show that goes on without it.
void Tell(const host::log::Message &m, void *) {
    if (m.kind == host::log::Kind::SoundLost)
        std::fprintf(stderr, "%s: %s; the show goes on without sound\n", m.from, m.text.c_str());
    else
        host::log::toStandardError(m, nullptr);
}

// Runs at exit: when the machine had no sound output (the start-up then ends with "Couldn't
// find sound card"), says how to run the intro without sound, after the intro's message.
void HintNoSound() {
    if (!host::sdl::foundNoSound()) return;
    streams::beginLine();
    std::fprintf(stderr, "ruxintro: no sound device could be opened; SDL_AUDIODRIVER=dummy runs "
                         "the intro without sound\n");
}

} // namespace

int main(int argc, char **argv) {
    streams::watchStandardOutput();
    // --help and --version alone are answered (the first of them given); anything else on
    // the command line is ignored, as the original did (docs/QUIRKS.md).
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--version") == 0) {
            const std::string help = kHelpStart + FilesParagraph() + kHelpEnd;
            std::fputs(argv[i][2] == 'h' ? help.c_str() : kVersion, stdout);
            return 0;
        }
    host::log::setSink(Tell);
    UseInstalledData();
    SetErrorHandler(NameFailedFile);
    std::string reason;
    auto window = host::sdl::open(reason);
    if (!window) {
        std::fprintf(stderr, "ruxintro: %s\n", reason.c_str());
        return 1;
    }
    host::install(std::move(window));
    std::atexit(HintNoSound);
    WarnAboutData();
    return RuxMain();
}
