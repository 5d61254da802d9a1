#pragma once
// Radio and check buttons: a circle or box with its text, on the parent's
// background or a colour of their own, bound to a shared variable.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "toolkit/container_win.h"
#include "toolkit/variable_win.h"

namespace qm {

// What radio and check buttons share.
class ToggleButton : public Widget {
public:
    SIZE natural_size() const override;
    HBRUSH on_ctl_color(HDC dc) override;
    bool checked() const;

protected:
    ToggleButton(Container& parent, const std::string& text, const FontSpec& font, Color bg, DWORD style);
    // A button whose window is not made yet takes its state when it is.
    void set_checked(bool on);
    // A box wider than the circle and the text leaves its blank part free.
    SIZE covered_size(SIZE placed) const override;

private:
    std::string text_;
    Color bg_;
};

// A radio button: the group's variable holds the value of the selected one.
// The arrow keys choose the next or the previous button of the group (the
// buttons of the parent that share the variable, in the order they were
// made), as in a dialog.
class RadioButton : public ToggleButton {
public:
    struct Args {
        std::string text;
        std::shared_ptr<IntVar> variable;
        int value = 0;
        std::function<void()> on_select;
        FontSpec font{};
        Color bg;
    };
    RadioButton(Container& parent, Args args);
    ~RadioButton() override;
    void on_command(WORD code) override;
    void select();  // as the user's click

private:
    void window_made() override { sync(); }
    void sync();
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) override;
    void select_neighbour(int direction);
    Args args_;
    size_t listener_ = 0;
};

// A check button bound to a true/false variable.
class CheckButton : public ToggleButton {
public:
    struct Args {
        std::string text;
        std::shared_ptr<BoolVar> variable;
        FontSpec font{};
        Color bg;
    };
    CheckButton(Container& parent, Args args);
    ~CheckButton() override;
    void on_command(WORD code) override;

private:
    void window_made() override { sync(); }
    void sync();
    Args args_;
    size_t listener_ = 0;
};

}  // namespace qm
