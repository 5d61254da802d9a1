/*
 * Keeps the choices both in args_.values and, in the same order, in the control, so that value()
 * can turn the control's selected index into its string.
 */
#pragma once
// A read-only combo box: a value is chosen from the list only.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/container_win.h"

namespace qm {

class ComboBox : public Widget {
public:
    struct Args {
        std::vector<std::string> values;
        int current = 0;
        FontSpec font{};
        std::function<void()> on_select;
    };
    ComboBox(Container& parent, Args args);
    SIZE natural_size() const override;
    void on_command(WORD code) override;
    int current() const;
    // CB_SETCURSEL raises no CBN_SELCHANGE, so on_select does not run; -1 clears the selection.
    void set_current(int index);
    std::string value() const;

private:
    void window_made() override;
    SIZE window_size(SIZE layout) const override;
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) override;
    Args args_;
    bool resizing_itself_ = false;
};

}  // namespace qm
