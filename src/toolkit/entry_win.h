#pragma once
// A single-line text entry. Its selection stays visible while another
// control has the focus, as a menu command that selects leaves it there.
#include <windows.h>

#include <functional>
#include <string>

#include "toolkit/container_win.h"

namespace qm {

class Entry : public Widget {
public:
    struct Args {
        std::string text;
        FontSpec font{};
        std::function<void()> on_change;  // every change of the text
    };
    Entry(Container& parent, Args args);
    SIZE natural_size() const override;
    void on_command(WORD code) override;

private:
    std::function<void()> on_change_;
};

}  // namespace qm
