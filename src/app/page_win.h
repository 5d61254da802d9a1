#pragma once
// A page of the main window: a frame in the page stack whose widgets are
// built anew every time it is shown.
#include "toolkit/widget_win.h"

namespace qm {

class Application;
struct Services;

class Page : public Frame {
public:
    explicit Page(Application& application);
    ~Page() override;

    // Builds the page's widgets; called on every show.
    virtual void create_widgets() = 0;

    Application& application() const { return application_; }
    Services& services() const;

private:
    Application& application_;
};

// Stands in for a page that is not there yet: it builds nothing.
class EmptyPage : public Page {
public:
    using Page::Page;
    void create_widgets() override {}
};

}  // namespace qm
