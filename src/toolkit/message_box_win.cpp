/*
 * Shows modal message boxes and blocks until the user has answered. Each call asks owner_ afresh
 * for the parent window, so the boxes follow whichever window is current, and an empty title is
 * replaced by default_title_.
 */
#include "toolkit/message_box_win.h"

#include "base/text_win.h"
#include "toolkit/top_level_win.h"

namespace qm {

WinMessageBoxes::WinMessageBoxes(std::function<HWND()> owner, std::string default_title)
    : owner_(std::move(owner)), default_title_(std::move(default_title)) {}

void WinMessageBoxes::show(MessageKind kind, const std::string& title, const std::string& text) {
    UINT icon = kind == MessageKind::error     ? MB_ICONERROR
                : kind == MessageKind::warning ? MB_ICONWARNING
                                               : MB_ICONINFORMATION;
    const std::string& shown_title = title.empty() ? default_title_ : title;
    MessageBoxW(owner_ ? owner_() : dialog_owner(), widen(text).c_str(), widen(shown_title).c_str(), MB_OK | icon);
}

bool WinMessageBoxes::ask(const std::string& title, const std::string& text) {
    const std::string& shown_title = title.empty() ? default_title_ : title;
    // Only Yes gives true; a box that could not be shown returns 0 and so counts as no.
    return MessageBoxW(owner_ ? owner_() : dialog_owner(), widen(text).c_str(), widen(shown_title).c_str(),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The second button, No, has the focus at first, so pressing Enter at once declines.
bool WinMessageBoxes::ask_default_no(const std::string& title, const std::string& text) {
    const std::string& shown_title = title.empty() ? default_title_ : title;
    return MessageBoxW(owner_ ? owner_() : dialog_owner(), widen(text).c_str(), widen(shown_title).c_str(),
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace qm
