/*
 * Derives GDI fonts from the system's message font. font_for looks in its cache first; on a miss
 * it takes the description from message_font, adjusts height and weight, and keeps the new handle,
 * which callers must not delete.
 */
#include "toolkit/fonts_win.h"

#include <map>
#include <tuple>

#include "toolkit/dpi_win.h"

namespace qm {

namespace {
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

// The message font as the system gives it for `dpi`.
LOGFONTW message_font(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    static auto for_dpi = reinterpret_cast<SystemParametersInfoForDpiFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    if (for_dpi && for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
        return metrics.lfMessageFont;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    // These metrics fit the system's DPI: a height of -12 at 96 becomes -18 at 144.
    font.lfHeight = MulDiv(font.lfHeight, dpi, system_dpi());
    return font;
}
}  // namespace

HFONT font_for(const FontSpec& wanted, int dpi) {
    static std::map<std::tuple<int, bool, int>, HFONT> cache;
    auto key = std::make_tuple(wanted.points, wanted.bold, dpi);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    LOGFONTW font = message_font(dpi);
    // Negative heights measure the characters without internal leading: 10 points at 96 DPI give
    // -13.
    if (wanted.points > 0) font.lfHeight = -MulDiv(wanted.points, dpi, 72);
    if (wanted.bold) font.lfWeight = FW_BOLD;
    HFONT handle = CreateFontIndirectW(&font);
    cache.emplace(key, handle);
    return handle;
}

}  // namespace qm
