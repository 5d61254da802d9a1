#pragma once
// The program's icon, held inside the program.
#include <memory>

namespace qm {

class Image;
class TopLevel;

// The picture the icon resource is made of, decoded from the copy held in
// the code (src/resources/program_picture_win.cpp).
std::shared_ptr<Image> program_icon();
// Gives a window the program's icon, big and small, from the icon resource
// that the build makes of the same image.
void set_program_icon(TopLevel& window);

}  // namespace qm
