// The Windows test program: COM apartment-threaded on the GUI thread, the
// common controls registered, then every test on real windows.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "app/com_apartment_win.h"

int wmain(int argc, wchar_t** argv) {
    qm::ComApartment com;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
