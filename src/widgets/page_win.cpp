/*
 * Hides a page on creation, and tells its host when it is destroyed or its outermost handler scope
 * ends.
 */
#include "widgets/page_win.h"

namespace qm {

Page::Page(PageHost& host) : Frame(host.page_parent()), host_(host) { show(false); }

Page::~Page() { host_.forget(*this); }

Page::HandlerScope::~HandlerScope() {
    if (--page_.running_handlers_ == 0) page_.host_.handler_returned(page_);
}

}  // namespace qm
