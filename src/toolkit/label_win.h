#pragma once
// A label: text with an optional picture to its left.
#include <windows.h>

#include <memory>
#include <string>

#include "toolkit/container_win.h"
#include "toolkit/image_win.h"

namespace qm {

class Label : public Widget {
public:
    struct Args {
        std::string text;
        std::shared_ptr<Image> image;
        FontSpec font{};
        Color fg;
        Color bg;  // the parent's background when unset
    };
    Label(Container& parent, Args args);
    SIZE natural_size() const override;

protected:
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void paint(HDC dc);
    Args args_;
};

// The name that a caption gives the field it stands before, for screen
// readers: its text without a leading bullet ("●" and the ideographic space)
// and without the trailing colon and the space before it.
std::string field_name_of(const std::string& caption);

}  // namespace qm
