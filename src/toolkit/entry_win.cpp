/*
 * Wraps the system's EDIT control as a text field that passes changes of its text to a callback.
 */
#include "toolkit/entry_win.h"

#include "toolkit/dpi_win.h"

namespace qm {

Entry::Entry(Container& parent, Args args) : Widget(&parent), on_change_(std::move(args.on_change)) {
    font_ = args.font;
    create_control(L"EDIT", args.text, WS_TABSTOP | ES_AUTOHSCROLL | ES_NOHIDESEL, WS_EX_CLIENTEDGE);
}

SIZE Entry::natural_size() const {
    int d = dpi();
    SIZE line = text_extent("");
    // Twenty average characters wide and one line high, plus 6 each way.
    return {unscale(average_char_width() * 20, d) + 6, unscale(line.cy, d) + 6};
}

void Entry::on_command(WORD code) {
    if (code == EN_CHANGE && on_change_) on_change_();
}

}  // namespace qm
