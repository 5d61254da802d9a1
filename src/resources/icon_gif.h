#pragma once

namespace qm {

// The program's icon, a GIF89a picture as Base64 text broken into lines.
extern const char* const icon_gif_base64;

}  // namespace qm
