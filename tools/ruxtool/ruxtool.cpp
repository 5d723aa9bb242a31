// ruxtool: looks into the intro's data files, turns them into PNG pictures and back, and
// tells what is wrong with a data folder.
//   amf-info FILE             the loaded module as one JSON object
//   render-wav FILE OUT.wav   the module played once by the intro's own player
//   spr2png, png2spr, pal2png, png2pal, scr2png, png2scr, font2png, png2font IN OUT
//                             a data file as a PNG picture and back
//   mod2amf IN.mod OUT.amf    a tracker module as a music module
//   check DIR                 one line for each data file the intro reads in DIR
// Wrong arguments exit with status 2, after one line and the command's usage.
#include "check.h"
#include "convert.h"
#include "mod2amf.h"
#include "module_info.h"

#include <SHOWFILE.H>
#include <args/args.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// One converter command: its name, what it does, its arguments' names and which options it
// takes.
struct Converter {
    const char *name, *help, *in, *out;
    bool palette, frames, heading, dither;
    std::function<int(const std::string &, const std::string &, const ruxtool::ConvertOptions &)>
        run;
};

std::vector<Converter> converters() {
    using namespace ruxtool;
    auto plain = [](int (*f)(const std::string &, const std::string &)) {
        return [f](const std::string &in, const std::string &out, const ConvertOptions &) {
            return f(in, out);
        };
    };
    return {
        {"spr2png", "A sprite's frames side by side as an indexed PNG, colour 0 transparent.",
         "FILE.spr", "OUT.png", true, true, false, false, spriteToPng},
        {"png2spr",
         "A PNG as a sprite of equal-width frames: an indexed PNG in the palette's colours "
         "index for index, any other picture in the palette's nearest colours (never 0, 1, 3 "
         "or 255; pixels under half opaque become 0).",
         "IN.png", "OUT.spr", true, true, true, false, pngToSprite},
        {"pal2png",
         "A palette as a 16 x 16 swatch of its entries, each 16 pixels square, the squares "
         "past its colours blank.",
         "FILE.pal", "OUT.png", false, false, false, false, plain(paletteToPng)},
        {"png2pal",
         "A palette from a swatch (up to its first blank square; also one scaled a whole number "
         "of times), an indexed PNG's colour table, or a picture's colours (a median cut to 256 "
         "when more).",
         "IN.png", "OUT.pal", false, false, false, false, plain(pngToPalette)},
        {"scr2png", "A screen file as a 320 x 200 indexed PNG in its colours.", "FILE.scr",
         "OUT.png", false, false, false, false, plain(screenToPng)},
        {"png2scr",
         "A 320 x 200 PNG as a screen file: an indexed one index for index, any other in its "
         "colours (a median cut to 255 when more).",
         "IN.png", "OUT.scr", false, false, false, true, pngToScreen},
        {"font2png",
         "A font's 256 cells as a grid of 16 x 16 cells in its colours 9-14 (the others from "
         "--pal, or black), colour 0 transparent.",
         "FILE.fnt", "OUT.png", true, false, false, false, fontToPng},
        {"png2font", "An indexed PNG of 16 x 16 cells as a font, colours 9-14 from its table.",
         "IN.png", "OUT.fnt", false, false, false, false, plain(pngToFont)},
        {"mod2amf",
         "A tracker module (4 channels, \"M.K.\", 31 samples) as a music module, its effects "
         "carried as far as the module's commands hold them; one line for each effect dropped "
         "or changed, and a refusal (exit 1) for one that would change the song's timing.",
         "IN.mod", "OUT.amf", false, false, false, false, plain(modToAmf)},
    };
}

} // namespace

int main(int argc, char **argv) {
    CLI::App app("Looks into the intro's data files, turns them into PNG pictures and back, "
                 "and tells what is wrong with a data folder.",
                 "ruxtool");
    args::setUp(app);
    std::string file, out;
    CLI::App *info = app.add_subcommand(
        "amf-info", "Print a music module as JSON (exit 1 and {\"moduleError\": N} if refused).");
    info->add_option("FILE", file, "the music module file")->required()->type_name("");
    CLI::App *wav = app.add_subcommand(
        "render-wav", "Play a music module once, as the intro plays it, into a 44.1 kHz WAV file.");
    wav->add_option("FILE", file, "the music module file")->required()->type_name("");
    wav->add_option("OUT.wav", out, "the WAV file to write")->required()->type_name("");

    ruxtool::ConvertOptions options;
    std::int64_t frames = 1;
    const std::vector<Converter> table = converters();
    std::vector<CLI::App *> commands;
    for (const Converter &c : table) {
        CLI::App *sub = app.add_subcommand(c.name, c.help);
        if (c.palette)
            // A sprite's palette is the one of the folder it comes from or goes into.
            sub->add_option(
                   "--pal", options.palette,
                   c.heading || c.frames
                       ? "the palette (default: " + std::string(ShowFiles[PaletteFile].Name) +
                             " beside " + (c.heading ? c.out : c.in) + ")"
                       : "the palette of the colours besides 9-14")
                ->type_name("FILE");
        if (c.frames)
            sub->add_option("--frames", frames, "frames side by side (default: 1)")
                ->type_name("N")
                ->transform(args::wholeNumber(1));
        if (c.heading)
            sub->add_flag("--heading", options.heading,
                          "a credit heading: every opaque pixel becomes colour 1");
        if (c.dither)
            sub->add_flag("--dither", options.dither,
                          "colours cut to 255 with Floyd-Steinberg error diffusion");
        sub->add_option(c.in, file, "the file to read")->required()->type_name("");
        sub->add_option(c.out, out, "the file to write")->required()->type_name("");
        commands.push_back(sub);
    }
    std::string dir;
    CLI::App *check = app.add_subcommand(
        "check", "Check every data file the intro reads in DIR: a line each, with a line for "
                 "each warning; exit 0 when no file is wrong, warnings or not.");
    check->add_option("DIR", dir, "the data folder")->required()->type_name("");

    // After the commands, which would copy it.
    app.footer("\"ruxtool COMMAND --help\" tells a command's arguments and options.\n"
               "\n"
               "Exit status:\n"
               "0 when the command did what it says, warnings or not (check: when no file is\n"
               "wrong); 1 when a file cannot be read, written or used, or (check) is wrong; 2 for\n"
               "a wrong command line, after one line that names what is wrong and the usage, or\n"
               "a check DIR that is no folder.\n"
               "\n"
               "Examples:\n"
               "  $ ruxtool check /usr/share/ruxintro/data\n"
               "  $ ruxtool spr2png " +
               std::string(ShowFiles[SkyFile].Name) + " sky.png\n" + "  $ ruxtool render-wav " +
               ShowFiles[ModuleFile].Name + " music.wav\n" + "  $ ruxtool mod2amf song.mod " +
               ShowFiles[ModuleFile].Name);

    if (auto status = args::parse(app, argc, argv)) return *status;
    // More frames than a sprite's 65,535 bytes can hold are all refused alike.
    options.frames = static_cast<long>(std::min<std::int64_t>(frames, 65536));
    if (info->parsed()) return ruxtool::amfInfo(file);
    if (wav->parsed()) return ruxtool::renderWav(file, out);
    if (check->parsed()) return ruxtool::check(dir);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (commands[i]->parsed()) return table[i].run(file, out, options);
    return 2;
}
