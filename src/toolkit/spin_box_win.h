#pragma once
// A spin box: free text with up and down arrows that step by one through
// [from, to], wrapping round at either end.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "toolkit/container_win.h"

namespace qm {

class SpinBox : public Widget {
public:
    struct Args {
        int from = 0;
        int to = 100;
        std::string text;
        bool wrap = true;
        FontSpec font{};
        int width_chars = 0;  // room for this many digits; 0: twenty average characters
    };
    SpinBox(Container& parent, Args args);
    ~SpinBox() override;
    SIZE natural_size() const override;
    LRESULT on_notify(NMHDR* header) override;
    void apply_dpi() override;
    // One step up (+1) or down (-1), as the arrows do.
    void step(int direction);
    // The arrows' window (the field's is made first when it is not yet).
    HWND updown() const {
        ensure_window();
        return updown_;
    }

private:
    void window_made() override;
    SIZE window_size(SIZE layout) const override;
    void place_updown();
    // The arrows follow their field, and the keys on it, from now on.
    void set_buddy();
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) override;
    Args args_;
    HWND updown_ = nullptr;
    bool has_buddy_ = false;
};

}  // namespace qm
