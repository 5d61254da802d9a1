#pragma once
// The standard widgets: labels, push buttons, entries, spin boxes, read-only
// combo boxes, radio buttons sharing one integer, check buttons.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/image_win.h"
#include "toolkit/widget_win.h"

namespace qm {

// A value shared by several widgets (the radio buttons of one group, a check
// button and the page that reads it).
template <class T>
class Variable {
public:
    explicit Variable(T value = T{}) : value_(value) {}
    T get() const { return value_; }
    void set(T value) {
        value_ = value;
        for (auto& listener : listeners_)
            if (listener) listener();
    }
    size_t listen(std::function<void()> listener) {
        listeners_.push_back(std::move(listener));
        return listeners_.size() - 1;
    }
    void forget(size_t handle) {
        if (handle < listeners_.size()) listeners_[handle] = nullptr;
    }

private:
    T value_;
    std::vector<std::function<void()>> listeners_;
};
using IntVar = Variable<int>;
using BoolVar = Variable<bool>;

// Text with an optional picture to its left.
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

private:
    static LRESULT CALLBACK window_proc(HWND, UINT, WPARAM, LPARAM);
    void paint(HDC dc);
    Args args_;
};

// A push button in its own colours, with the focus rectangle and Tab order of
// a standard button.
class Button : public Widget {
public:
    struct Args {
        std::string text;
        std::shared_ptr<Image> image;
        FontSpec font{};
        Color fg;
        Color bg = "snow";
        std::function<void()> on_click;
        int underline = -1;  // access letter, as in menu labels
    };
    Button(Container& parent, Args args);
    SIZE natural_size() const override;
    void on_command(WORD code) override;
    bool on_draw_item(DRAWITEMSTRUCT* item) override;
    void click();  // as the user's click
    std::function<void()> on_click;

private:
    Args args_;
};

// A single-line text entry. Its selection stays visible while another
// control has the focus, as a menu command that selects leaves it there.
class Entry : public Widget {
public:
    struct Args {
        std::string text;
        FontSpec font{};
    };
    Entry(Container& parent, Args args);
    SIZE natural_size() const override;
    void on_command(WORD code) override;
    std::function<void()> on_change;
};

// A spin box: free text with up and down arrows that step by one through
// [from, to], wrapping round at either end.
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
    HWND updown() const { return updown_; }

private:
    void place_updown();
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) override;
    Args args_;
    HWND updown_ = nullptr;
};

// A read-only combo box: a value is chosen from the list only.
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
    void set_current(int index);
    std::string value() const;
    void apply_dpi() override;

private:
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) override;
    Args args_;
    bool resizing_itself_ = false;
};

// A radio button: the group's variable holds the value of the selected one.
class RadioButton : public Widget {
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
    SIZE natural_size() const override;
    void on_command(WORD code) override;
    HBRUSH on_ctl_color(HDC dc) override;
    bool checked() const;
    void select();  // as the user's click

private:
    void sync();
    Args args_;
    size_t listener_ = 0;
};

// A check button bound to a true/false variable.
class CheckButton : public Widget {
public:
    struct Args {
        std::string text;
        std::shared_ptr<BoolVar> variable;
        FontSpec font{};
        Color bg;
    };
    CheckButton(Container& parent, Args args);
    ~CheckButton() override;
    SIZE natural_size() const override;
    void on_command(WORD code) override;
    HBRUSH on_ctl_color(HDC dc) override;
    bool checked() const;

private:
    void sync();
    Args args_;
    size_t listener_ = 0;
};

}  // namespace qm
