#pragma once
// What a screen reader reads: a window's accessible name through the
// accessibility API, asked as a client asks (also of another process).
#include <windows.h>
#include <oleacc.h>

#include <string>

#include "base/text_win.h"

inline std::string accessible_name(HWND hwnd) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return "(no object)";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT hr = object->get_accName(self, &name);
    std::string result = hr == S_OK && name ? qm::narrow(name) : "(no name)";
    SysFreeString(name);
    object->Release();
    return result;
}
