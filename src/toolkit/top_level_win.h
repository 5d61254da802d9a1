#pragma once
// Top-level windows: the main window, and windows owned by it.
#include <windows.h>

#include <functional>
#include <string>

#include "base/handles_win.h"
#include "toolkit/container_win.h"

namespace qm {

class TopLevel : public Container {
public:
    struct Args {
        std::string title;
        int width = 0;  // client size at 96 DPI
        int height = 0;
        HWND owner = nullptr;
        bool resizable = true;
        bool topmost = false;
        bool quit_on_destroy = false;  // the main window ends the event loop
        // The menu bar, there from the window's creation; it stays its
        // owner's (a Menu), the window only shows it.
        HMENU menu = nullptr;
    };
    explicit TopLevel(Args args);
    ~TopLevel() override;

    // Sets the client area below the menu bar, at 96 DPI.
    void set_client_size(int width, int height);
    SIZE client_size() const;  // in pixels
    void set_icons(HICON big, HICON small_icon);
    void show_window();
    void move_to(int x, int y);  // screen pixels
    void destroy();

    // The close button; destroys the window when unset.
    std::function<void()> on_close;
    // Moves and resizes.
    std::function<void()> on_configure;
    std::function<void()> on_destroy;

protected:
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    bool quit_on_destroy_ = false;
    // The control that had the focus when the window last went inactive (a
    // box or the date picker came in front); it takes the focus again when
    // the window comes back, as in a dialog.
    HWND focus_to_restore_ = nullptr;
    UniqueIcon big_icon_, small_icon_;
    int client_width_ = 0, client_height_ = 0;
};

// The owner of message boxes and file dialogs: the program's own active
// window, else its main window (the one that ends the event loop). Another
// program in front of ours leaves no active window of ours; the box is then
// still modal to the main window.
HWND dialog_owner();

}  // namespace qm
