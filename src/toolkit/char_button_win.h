#pragma once
// Widths counted in characters of a font, as the widget tables give them,
// and a push button of such a width that can act on the press of the left
// mouse button rather than on the click.
#include <windows.h>

#include <functional>

#include "toolkit/button_win.h"
#include "toolkit/fonts_win.h"

namespace qm {

// The width of `chars` characters ("0") of the font, at 96 DPI.
int char_width(const FontSpec& font, int chars, int dpi);

class CharButton : public Button {
public:
    struct Args {
        Button::Args button;
        int width_chars = 0;  // 0: the text's natural width
        // Runs on the press of the left button. It may destroy the button's
        // window (not the object). Leave on_click unset for a button that
        // acts only on the press.
        std::function<void()> on_press;
    };
    CharButton(Container& parent, Args args);
    SIZE natural_size() const override;
    // A press of the left button at the button's centre, as the mouse gives it.
    void press();
    // Space and Enter act as the press of a button that acts on the press.
    bool on_dialog_key(UINT vk) override;

protected:
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    int width_chars_;
    FontSpec char_font_;
    std::function<void()> on_press_;
};

}  // namespace qm
