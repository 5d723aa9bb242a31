// The browser's key names: the letters, digits, F-keys and the keypad's digits by the shape
// of their names, every other key by a table. The keyboard table's names are the browser's own.
#include <host/keymap.h>
#include <host/web/keycodes.h>

#include <charconv>

namespace host::web {
namespace {

struct Named {
    std::string_view code;
    int usage;
};

constexpr Named kNamed[] = {
    {"Enter", keys::Enter},
    {"Escape", keys::Escape},
    {"Backspace", keys::Backspace},
    {"Tab", keys::Tab},
    {"Space", keys::Space},
    {"Minus", keys::Minus},
    {"Equal", keys::Equal},
    {"BracketLeft", keys::BracketLeft},
    {"BracketRight", keys::BracketRight},
    {"Backslash", keys::Backslash},
    {"Semicolon", keys::Semicolon},
    {"Quote", keys::Quote},
    {"Backquote", keys::Backquote},
    {"Comma", keys::Comma},
    {"Period", keys::Period},
    {"Slash", keys::Slash},
    {"CapsLock", keys::CapsLock},
    {"PrintScreen", keys::PrintScreen},
    {"ScrollLock", keys::ScrollLock},
    {"Pause", keys::Pause},
    {"Insert", keys::Insert},
    {"Home", keys::Home},
    {"PageUp", keys::PageUp},
    {"Delete", keys::Delete},
    {"End", keys::End},
    {"PageDown", keys::PageDown},
    {"ArrowRight", keys::ArrowRight},
    {"ArrowLeft", keys::ArrowLeft},
    {"ArrowDown", keys::ArrowDown},
    {"ArrowUp", keys::ArrowUp},
    {"NumLock", keys::NumLock},
    {"NumpadDivide", keys::NumpadDivide},
    {"NumpadMultiply", keys::NumpadMultiply},
    {"NumpadSubtract", keys::NumpadSubtract},
    {"NumpadAdd", keys::NumpadAdd},
    {"NumpadEnter", keys::NumpadEnter},
    {"NumpadDecimal", keys::NumpadDecimal},
};

// The number that follows `prefix` in `code`, within [lo, hi]; -1 otherwise.
int numbered(std::string_view code, std::string_view prefix, int lo, int hi) {
    if (!code.starts_with(prefix)) return -1;
    code.remove_prefix(prefix.size());
    int n = -1;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), n);
    if (error != std::errc{} || end != code.data() + code.size() || code.size() > 2 ||
        (code.size() == 2 && code[0] == '0'))
        return -1;
    return n >= lo && n <= hi ? n : -1;
}

} // namespace

int usageOfCode(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return keys::A + (code[3] - 'A');
    // The digits run 1-9 then 0, on the main keys and on the keypad alike.
    if (const int d = numbered(code, "Digit", 0, 9); d >= 0)
        return d == 0 ? keys::Digit0 : keys::Digit1 + d - 1;
    if (const int d = numbered(code, "Numpad", 0, 9); d >= 0)
        return d == 0 ? keys::Numpad0 : keys::Numpad1 + d - 1;
    if (const int f = numbered(code, "F", 1, 12); f >= 0) return keys::F1 + f - 1;
    for (const Named &n : kNamed)
        if (n.code == code) return n.usage;
    return 0;
}

} // namespace host::web
