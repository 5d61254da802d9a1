#include "widgets/page_win.h"

namespace qm {

Page::Page(PageHost& host) : Frame(host.page_parent()), host_(host) { show(false); }

Page::~Page() { host_.forget(*this); }

}  // namespace qm
