/*
 * Builds Win32 menus whose commands share one table, from command id to action, across all Menu
 * objects. add_command takes an id, stores the action under it and appends the item; dispatch
 * finds the action again, for popup or for any other caller with an id. ids_ gets one entry per
 * appended item, so its index is the item's position in the menu.
 */
#include "toolkit/menu_win.h"

#include <map>

#include "base/text_win.h"
#include "toolkit/command_ids_win.h"

namespace qm {

namespace {
std::map<UINT, std::function<void()>>& actions() {
    static std::map<UINT, std::function<void()>> table;
    return table;
}
}  // namespace

Menu::Menu(Kind kind) : menu_(kind == Kind::bar ? CreateMenu() : CreatePopupMenu()) {}

Menu::~Menu() {
    for (UINT id : ids_) {
        if (!id) continue;
        // The action goes before the id is released, so that an id handed out again cannot meet
        // the old action.
        actions().erase(id);
        release_command_id(id);
    }
    // Detach the cascades first: each Menu destroys its own handle.
    while (GetMenuItemCount(menu_) > 0) RemoveMenu(menu_, 0, MF_BYPOSITION);
    DestroyMenu(menu_);
}

std::wstring Menu::item_text(const std::string& label, const std::string& accelerator) {
    const std::wstring wide = widen(label);
    // The access letter: the one character between the closing "(" and ")".
    const bool has_letter = wide.size() >= 3 && wide[wide.size() - 1] == L')' && wide[wide.size() - 3] == L'(';
    const size_t letter = has_letter ? wide.size() - 2 : std::wstring::npos;
    std::wstring out;
    // "File(F)" becomes "File(&F)". An ampersand in the label is doubled to show as itself:
    // "R&D(R)" becomes "R&&D(&R)".
    for (size_t i = 0; i < wide.size(); ++i) {
        if (i == letter) out += L'&';
        if (wide[i] == L'&') out += L'&';
        out += wide[i];
    }
    if (!accelerator.empty()) out += L'\t' + widen(accelerator);
    return out;
}

Menu& Menu::add_cascade(const std::string& label) {
    // Held by pointer, so the returned reference stays valid when more cascades are added.
    cascades_.push_back(std::make_unique<Menu>(Kind::popup));
    Menu& cascade = *cascades_.back();
    AppendMenuW(menu_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(cascade.menu_), item_text(label, "").c_str());
    ids_.push_back(0);
    return cascade;
}

void Menu::add_command(const std::string& label, std::function<void()> action, const std::string& accelerator) {
    UINT id = acquire_command_id();
    actions()[id] = std::move(action);
    AppendMenuW(menu_, MF_STRING, id, item_text(label, accelerator).c_str());
    ids_.push_back(id);
}

void Menu::add_separator() {
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    ids_.push_back(0);
}

UINT Menu::command_id(size_t index) const { return index < ids_.size() ? ids_[index] : 0; }

UINT Menu::popup(HWND owner, int x, int y) {
    // Without the foreground window and the empty message posted below, the menu may not close on
    // a click elsewhere.
    SetForegroundWindow(owner);
    UINT id = static_cast<UINT>(
        TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    // The action may destroy this menu, so nothing but the local id is used afterwards.
    if (id) dispatch(id);
    return id;
}

bool Menu::dispatch(UINT id) {
    auto it = actions().find(id);
    if (it == actions().end()) return false;
    auto action = it->second;  // the action may destroy its menu
    action();
    return true;
}

}  // namespace qm
