#pragma once
// Menu bars and pop-up menus. A label's access letter (the one character in
// the ASCII parentheses it ends with) becomes the item's mnemonic; an
// accelerator text is shown after a tab and binds no key.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class Menu {
public:
    enum class Kind { bar, popup };
    explicit Menu(Kind kind);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // Labels end in their access letter in ASCII parentheses, "(F)"; the
    // letter is underlined. A label without one has no access letter.
    // A cascade owned by this menu.
    Menu& add_cascade(const std::string& label);
    void add_command(const std::string& label, std::function<void()> action, const std::string& accelerator = "");
    void add_separator();

    HMENU handle() const { return menu_; }
    // The command id of the item at `index` (0 for a separator or a cascade).
    UINT command_id(size_t index) const;

    // Shows the menu at a screen position and runs the chosen command, if any.
    // Returns the chosen command's id, or 0.
    UINT popup(HWND owner, int x, int y);

    // Runs the action of a command id; false when no menu has it.
    static bool dispatch(UINT id);

    // The text Windows shows for a label: '&' before the access letter.
    static std::wstring item_text(const std::string& label, const std::string& accelerator);

private:
    HMENU menu_;
    std::vector<std::unique_ptr<Menu>> cascades_;
    std::vector<UINT> ids_;  // per item, 0 for separators and cascades
};

}  // namespace qm
