#pragma once
// The program's icon, held inside the program.
#include <memory>

namespace qm {

class Image;
class TopLevel;

// The window icon, decoded from the image the program holds.
std::shared_ptr<Image> program_icon();
// Gives a window the program's icon, big and small, from the icon resource
// that the build makes of the same image.
void set_program_icon(TopLevel& window);

}  // namespace qm
