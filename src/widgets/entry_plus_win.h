#pragma once
// The program's text entry: the toolkit's entry with a pop-up menu of cut,
// copy, paste and select-all on the right button.
#include <windows.h>

#include <initializer_list>
#include <memory>

#include "base/services.h"

#include "toolkit/entry_win.h"
#include "toolkit/menu_win.h"
#include "winhelpers/file_buttons.h"

namespace qm {

class EntryPlus : public Entry {
public:
    // The positions of the menu's items (3 is the separator).
    enum MenuItem : size_t { cut_item = 0, copy_item = 1, paste_item = 2, select_all_item = 4 };

    EntryPlus(Container& parent, Entry::Args args);

    // Selects the whole text; the focus stays where it is.
    void event_select_all();
    // Opens the menu with its top-left corner at a screen position and runs
    // the command chosen, if any.
    void show_menu(POINT screen);
    // Where the keyboard opens the menu (Shift+F10, the menu key): below the
    // insertion point, in screen coordinates.
    POINT caret_point() const;

    Menu* menu() const { return menu_.get(); }
    // The command id of a menu item, as WM_COMMAND and TrackPopupMenu give it.
    UINT command_id(MenuItem item) const { return menu_->command_id(item); }

protected:
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    friend void install_context_menu(EntryPlus& w);
    // Gives the entry the keyboard focus, then lets the edit control carry
    // out one of its own editing messages (WM_CUT, WM_COPY, WM_PASTE).
    void edit_with_focus(UINT message);

    std::unique_ptr<Menu> menu_;
    bool right_pressed_ = false;
};

// Builds the pop-up menu of `w` and stores it in the entry.
void install_context_menu(EntryPlus& w);

// Writes a path chosen in a file dialog into the entry, as its whole text.
FieldSetter setter_of(Entry& field);

// A text field and its name as its label gives it.
struct NamedField {
    Widget* field;  // none when the page has no such field
    const char* name;
};

// The first field whose text cannot be handed on as typed, after the
// warning box that names it; none when every text can. Such a text holds a
// surrogate without its partner (pasted from a broken source, or typed
// through an input method that split a pair); the click then does nothing
// more than put the focus there.
Widget* refuse_field_texts(MessageBoxes& boxes, std::initializer_list<NamedField> fields);

}  // namespace qm
