#include "resources/program_icon_win.h"

#include "base/base64.h"
#include "base/error.h"
#include "resources/icon_gif.h"
#include "toolkit/dpi_win.h"
#include "toolkit/image_win.h"
#include "toolkit/top_level_win.h"

namespace qm {

std::shared_ptr<Image> program_icon() {
    auto bytes = decode_base64(icon_gif_base64);
    if (!bytes) throw Error("icon data is not Base64");
    return Image::load_memory(*bytes);
}

void set_program_icon(TopLevel& window) {
    auto icon = program_icon();
    int dpi = dpi_of(window.hwnd());
    int big = MulDiv(GetSystemMetrics(SM_CXICON), dpi, system_dpi());
    int small_size = MulDiv(GetSystemMetrics(SM_CXSMICON), dpi, system_dpi());
    window.set_icons(icon->make_icon(big), icon->make_icon(small_size));
}

}  // namespace qm
