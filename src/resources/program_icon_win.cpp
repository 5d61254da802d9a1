#include "resources/program_icon_win.h"

#include "base/error.h"
#include "base/handles_win.h"
#include "base/text_win.h"
#include "resources/resource_ids.h"
#include "toolkit/dpi_win.h"
#include "toolkit/top_level_win.h"

namespace qm {

namespace {
// The program's icon resource, made from the same picture when the program
// is built: loading it needs no picture decoder. It holds the sizes of the
// usual DPI steps; the system takes the nearest.
UniqueIcon icon_resource(int size) {
    UniqueIcon icon(static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
    if (!icon) throw Error("アイコンを読み込めません。 " + system_error_text(GetLastError()));
    return icon;
}
}  // namespace

void set_program_icon(TopLevel& window) {
    int dpi = dpi_of(window.window());
    int big = MulDiv(GetSystemMetrics(SM_CXICON), dpi, system_dpi());
    int small_size = MulDiv(GetSystemMetrics(SM_CXSMICON), dpi, system_dpi());
    UniqueIcon big_icon = icon_resource(big);
    UniqueIcon small_icon = icon_resource(small_size);
    window.set_icons(big_icon.release(), small_icon.release());
}

}  // namespace qm
