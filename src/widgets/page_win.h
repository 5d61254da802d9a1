#pragma once
// A page of the main window: a frame in the page stack whose widgets are
// built anew every time it is shown, and what a page asks of the window it
// lives in.
#include <memory>
#include <utility>

#include "toolkit/frames_win.h"

namespace qm {

struct Services;
class Page;

// The pages the main window keeps for its whole life.
enum class PermanentPage { easy_chooser, expert_chooser, settings, created_tasks };

// The main window as its pages see it: the page stack, the forms it keeps
// alive, the window that owns a picker and the program's effects.
class PageHost {
public:
    virtual Services& services() const = 0;
    // The window the pages are children of; it also owns the date picker
    // and places it beside itself.
    virtual Container& page_parent() = 0;
    // Raises the page, places it in the content cell and builds it.
    virtual void show_page(Page& page) = 0;
    virtual Page& permanent_page(PermanentPage which) = 0;
    // Destroys a page made by create_page; the page shown before it is seen again.
    virtual void destroy_page(Page& page) = 0;

    // A trigger form; the host keeps it alive until destroy_page.
    template <class P, class... Args>
    P& create_page(Args&&... args) {
        auto page = std::make_unique<P>(*this, std::forward<Args>(args)...);
        P& ref = *page;
        adopt_page(std::move(page));
        return ref;
    }

protected:
    ~PageHost() = default;
    virtual void adopt_page(std::unique_ptr<Page> page) = 0;
    // A page that goes leaves the stack.
    virtual void forget(Page& page) = 0;
    // The last handler of the page that was running has returned.
    virtual void handler_returned(Page&) {}
    friend class Page;
};

class Page : public Frame {
public:
    explicit Page(PageHost& host);
    ~Page() override;

    // Builds the page anew on every show: what the last build made goes,
    // then create_widgets makes the page's widgets.
    void build_widgets() {
        clear();
        create_widgets();
    }
    // The page's own widgets, on an empty page.
    virtual void create_widgets() = 0;

    PageHost& host() const { return host_; }
    Services& services() const { return host_.services(); }

    // Held while a handler of the page runs. The page is not destroyed
    // under it, even when the handler's message boxes, whose message loop
    // dispatches whatever is queued, hand on a click that asks for it: the
    // host destroys the page once the handler has returned.
    class HandlerScope {
    public:
        explicit HandlerScope(Page& page) : page_(page) { ++page_.running_handlers_; }
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        Page& page_;
    };
    bool handler_running() const { return running_handlers_ > 0; }

private:
    PageHost& host_;
    int running_handlers_ = 0;
};

// Stands in for a page that is not there yet: it builds nothing.
class EmptyPage : public Page {
public:
    using Page::Page;
    void create_widgets() override {}
};

}  // namespace qm
