#include "resources/program_icon_win.h"

#include "base/base64.h"
#include "base/error.h"
#include "resources/icon_gif.h"
#include "toolkit/image_win.h"

// Apart from the icon resource's code: a program that never asks for the
// decoded picture does not carry the picture's bytes.
namespace qm {

std::shared_ptr<Image> program_icon() {
    auto bytes = decode_base64(icon_gif_base64);
    if (!bytes) throw Error("icon data is not Base64");
    return Image::load_memory(*bytes);
}

}  // namespace qm
