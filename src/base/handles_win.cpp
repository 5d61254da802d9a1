/*
 * Builds the BSTR and VARIANT values passed to COM calls, each returned in an owner that frees it.
 */
#include "base/handles_win.h"

#include "base/win_error_win.h"

namespace qm {

UniqueBstr make_bstr(std::wstring_view text) {
    UniqueBstr value(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
    if (!value) throw_hresult(E_OUTOFMEMORY);
    return value;
}

UniqueVariant UniqueVariant::text(std::wstring_view text) {
    UniqueVariant v;
    // The type is set last: if make_bstr throws, v is still VT_EMPTY when destroyed.
    v.value_.bstrVal = make_bstr(text).release();
    v.value_.vt = VT_BSTR;
    return v;
}

UniqueVariant UniqueVariant::integer(long number) {
    UniqueVariant v;
    v.value_.vt = VT_I4;
    v.value_.lVal = number;
    return v;
}

}  // namespace qm
