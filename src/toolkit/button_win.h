#pragma once
// A push button in its own colours, with the focus rectangle and Tab order of
// a standard button.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "toolkit/container_win.h"
#include "toolkit/image_win.h"

namespace qm {

class Button : public Widget {
public:
    struct Args {
        std::string text;
        std::shared_ptr<Image> image;
        FontSpec font{};
        Color fg;
        Color bg = colors::snow;
        std::function<void()> on_click;  // a click, or Enter or the space bar
        bool access_letter = false;  // the label ends in its access letter, "(R)", as menu labels do
    };
    Button(Container& parent, Args args);
    SIZE natural_size() const override;
    void on_command(WORD code) override;
    bool on_draw_item(DRAWITEMSTRUCT* item) override;
    void click();  // as the user's click
    // Enter on a focused push button presses it, as in a dialog.
    bool on_dialog_key(UINT vk) override;
    // The button that Enter presses where the focus is on no other push
    // button: drawn with the dark frame of a dialog's default button.
    void set_default(bool on);
    HBRUSH on_ctl_color(HDC dc) override { return parent_background(dc); }

private:
    Args args_;
    bool default_ = false;
};

}  // namespace qm
