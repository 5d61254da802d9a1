#pragma once
// The standard modal message boxes.
#include <windows.h>

#include <functional>
#include <string>

#include "base/services.h"

namespace qm {

class WinMessageBoxes : public MessageBoxes {
public:
    // `owner` gives the window the boxes belong to at the moment they are
    // shown, dialog_owner() when it is empty; `default_title` is the title of
    // a box that was given none.
    WinMessageBoxes(std::function<HWND()> owner, std::string default_title);
    void show(MessageKind kind, const std::string& title, const std::string& text) override;
    bool ask(const std::string& title, const std::string& text) override;
    bool ask_default_no(const std::string& title, const std::string& text) override;

private:
    std::function<HWND()> owner_;
    std::string default_title_;
};

}  // namespace qm
