#include "toolkit/colors_win.h"

#include <cctype>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qm {

namespace {
struct NamedColor {
    const char* name;
    COLORREF value;
};

// The names are compared without blanks and in lower case, as X11 does.
constexpr NamedColor kColors[] = {
    {"snow", RGB(255, 250, 250)},
    {"floralwhite", RGB(255, 250, 240)},
    {"red", RGB(255, 0, 0)},
    {"blue", RGB(0, 0, 255)},
    {"black", RGB(0, 0, 0)},
    {"white", RGB(255, 255, 255)},
    {"green", RGB(0, 255, 0)},
    {"gray", RGB(190, 190, 190)},
    {"grey", RGB(190, 190, 190)},
    {"whitesmoke", RGB(245, 245, 245)},
    {"ghostwhite", RGB(248, 248, 255)},
    {"lightgray", RGB(211, 211, 211)},
    {"lightgrey", RGB(211, 211, 211)},
    {"darkgray", RGB(169, 169, 169)},
    {"darkgrey", RGB(169, 169, 169)},
    {"navy", RGB(0, 0, 128)},
    {"lightblue", RGB(173, 216, 230)},
    {"yellow", RGB(255, 255, 0)},
    {"orange", RGB(255, 165, 0)},
    {"darkred", RGB(139, 0, 0)},
};
// The colour of an X11 name (case and blanks ignored), or none for an unknown name.
std::optional<COLORREF> color_by_name(std::string_view name) {
    std::string key;
    for (char c : name)
        if (c != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& color : kColors)
        if (key == color.name) return color.value;
    return std::nullopt;
}
}  // namespace

Color::Color(const char* name) {
    if (!name || !*name) return;
    value = color_by_name(name);
    if (!value) throw Error(std::string("unknown colour name: ") + name);
}

}  // namespace qm
