// Command lines through CLI11, with our own wording for what is wrong: one line that names
// the argument, then the usage, on standard error.
#include "args.h"

#include <ruxintro_version.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>

namespace args {
namespace {

bool looksLikeOption(const std::string &s) {
    return s.size() > 1 && s[0] == '-';
}

bool hasSubcommands(const CLI::App &app) {
    return !app.get_subcommands([](const CLI::App *) { return true; }).empty();
}

// The options and positionals of one command, as they are written on a usage line.
std::string synopsis(const CLI::App &app) {
    std::string out = app.get_name();
    for (const CLI::Option *o : app.get_options()) {
        if (o == app.get_help_ptr() || o == app.get_version_ptr() || o->get_positional()) continue;
        // A flag takes no value: "[--flag]".
        const bool flag = o->get_expected_max() == 0;
        out += " [" + o->get_name() + (flag ? "" : " " + o->get_type_name()) + "]";
    }
    for (const CLI::Option *o : app.get_options())
        if (o->get_positional()) out += " " + o->get_name();
    return out;
}

// What is wrong with the first argument `app` did not take, or "" when it took them all.
std::string leftOver(const CLI::App &app) {
    for (const std::string &a : app.remaining()) {
        if (a == "--") continue; // CLI11 keeps the end-of-options mark among the left-overs
        if (looksLikeOption(a)) return a + ": unknown option";
        if (hasSubcommands(app) && app.get_subcommands().empty())
            return "\"" + a + "\": unknown command";
        return "\"" + a + "\": unexpected argument";
    }
    return "";
}

// One line for a parse error. CLI11 starts its messages with the option's name; a missing
// value is the only way our options can get the wrong number of values.
std::string describe(const CLI::ParseError &e) {
    const std::string what = e.what();
    if (dynamic_cast<const CLI::ArgumentMismatch *>(&e)) {
        const auto colon = what.find(':');
        if (colon != std::string::npos) return what.substr(0, colon) + ": needs a value";
    }
    return what;
}

// The line that names what is wrong, then the usage of the command it was given to: the
// subcommand's alone when one was named, every one's otherwise.
int wrongArgument(const CLI::App &app, const std::string &message) {
    std::string where = app.get_name();
    std::string lines = usage(app);
    for (const CLI::App *sub : app.get_subcommands()) {
        where += ": " + sub->get_name();
        lines = "usage: " + app.get_name() + " " + synopsis(*sub) + "\n";
    }
    std::cerr << where << ": " << message << "\n" << lines;
    return 2;
}

constexpr std::size_t kWidth = 80;  // the help's lines are shorter
constexpr std::size_t kColumn = 20; // where an option's description starts

// `text` in lines shorter than kWidth, the first after `head` (padded to `column`, or on a line
// of its own when longer), the others indented to `column`.
std::string hang(const std::string &head, const std::string &text, std::size_t column) {
    std::string out = head, line;
    if (out.size() + 2 > column)
        out += "\n" + std::string(column, ' ');
    else
        out += std::string(column - out.size(), ' ');
    std::istringstream words(text);
    std::string word;
    std::size_t at = column;
    bool first = true;
    while (words >> word) {
        if (!first && at + 1 + word.size() >= kWidth) {
            out += "\n" + std::string(column, ' ');
            at = column;
            first = true;
        }
        if (!first) {
            out += ' ';
            ++at;
        }
        out += word;
        at += word.size();
        first = false;
    }
    return out + "\n";
}

// Our help's layout, for the terminal and for help2man alike.
class Formatter : public CLI::Formatter {
  public:
    std::string make_option(const CLI::Option *opt, bool positional) const override {
        std::string name = make_option_name(opt, positional);
        for (std::size_t at = name.find(','); at != std::string::npos; at = name.find(',', at + 2))
            name.replace(at, 1, ", ");
        return hang("  " + name + make_option_opts(opt), make_option_desc(opt), kColumn);
    }

    std::string make_description(const CLI::App *app) const override {
        const std::string text = app->get_description();
        return text.empty() ? "" : hang("", text, 0);
    }

    // A program with commands: its usage lines, each command's.
    std::string make_usage(const CLI::App *app, std::string name) const override {
        if (app->get_parent() != nullptr || !hasSubcommands(*app))
            return CLI::Formatter::make_usage(app, name);
        std::string lines = usage(*app);
        lines.replace(0, 6, "Usage:");
        for (std::size_t at = lines.find("\n       "); at != std::string::npos;
             at = lines.find("\n       ", at + 1))
            lines.replace(at, 8, "\n   or: ");
        return lines;
    }

    // Each command: its usage line, what it does and its options.
    std::string make_subcommands(const CLI::App *app, CLI::AppFormatMode) const override {
        if (!hasSubcommands(*app)) return "";
        std::string out = "\nCommands:\n";
        for (const CLI::App *sub : app->get_subcommands({})) {
            out += "  " + synopsis(*sub) + "\n";
            out += hang("", sub->get_description(), kColumn);
            for (const CLI::Option *o : sub->get_options())
                if (o != sub->get_help_ptr() && !o->get_positional())
                    out += hang("      " + o->get_name() +
                                    (o->get_expected_max() == 0 ? "" : " " + o->get_type_name()),
                                o->get_description(), kColumn + 4);
        }
        return out;
    }
};

} // namespace

void setUp(CLI::App &app) {
    app.formatter(std::make_shared<Formatter>());
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", app.get_name() + " " + RUXINTRO_VERSION,
                         "print the version and exit");
}

CLI::Validator wholeNumber(std::int64_t min) {
    auto check = [min](std::string &s) -> std::string {
        std::int64_t v = 0;
        const char *end = s.data() + s.size();
        auto [p, ec] = std::from_chars(s.data(), end, v);
        if (ec == std::errc::result_out_of_range && p == end && s[0] != '-')
            return "\"" + s + "\" is too large (at most " +
                   std::to_string(std::numeric_limits<std::int64_t>::max()) + ")";
        if (s.empty() || ec != std::errc() || p != end || v < min)
            return "\"" + s + "\" is not a whole number of " + std::to_string(min) + " or more";
        s = std::to_string(v);
        return "";
    };
    return CLI::Validator(check, "", "whole number");
}

std::string usage(const CLI::App &app) {
    if (!hasSubcommands(app)) return "usage: " + synopsis(app) + "\n";
    std::string out;
    for (const CLI::App *sub : app.get_subcommands([](const CLI::App *) { return true; }))
        out += (out.empty() ? "usage: " : "       ") + app.get_name() + " " + synopsis(*sub) + "\n";
    return out;
}

std::optional<int> parse(CLI::App &app, int argc, char **argv) {
    app.allow_extras(); // left-over arguments get our own message below
    for (CLI::App *sub : app.get_subcommands([](CLI::App *) { return true; })) sub->allow_extras();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        std::cout << app.help(); // the help of the subcommand that --help followed, if any
        return 0;
    } catch (const CLI::CallForVersion &e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError &e) {
        return wrongArgument(app, describe(e));
    }
    std::string wrong = leftOver(app);
    for (const CLI::App *sub : app.get_subcommands())
        if (wrong.empty()) wrong = leftOver(*sub);
    if (wrong.empty() && hasSubcommands(app) && app.get_subcommands().empty())
        wrong = "a command is needed";
    if (!wrong.empty()) return wrongArgument(app, wrong);
    return std::nullopt;
}

} // namespace args
