#pragma once
// The ids of controls and menu commands. WM_COMMAND carries 16 bits of an id,
// so ids are handed out from one 16-bit range and come back when their
// window or menu item goes: a page rebuilt any number of times reuses them.
#include <windows.h>

namespace qm {

// The lowest free id; throws qm::Error when every id is in use.
UINT acquire_command_id();
// Gives an id back; 0 and ids never handed out are ignored.
void release_command_id(UINT id);

}  // namespace qm
