/*
 * Allocates the strings and fills the values of the COM wrappers, throwing when memory runs out.
 */
#include "scheduling/com_util_win.h"

#include "base/win_error_win.h"

namespace qm {

Bstr::Bstr(std::wstring_view text)
    : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
    if (!value_) throw_hresult(E_OUTOFMEMORY);
}

Variant Variant::text(std::wstring_view text) {
    Variant v;
    BSTR value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!value) throw_hresult(E_OUTOFMEMORY);
    // Set only once the string exists: from here on the destructor's VariantClear frees it.
    v.value_.vt = VT_BSTR;
    v.value_.bstrVal = value;
    return v;
}

Variant Variant::integer(long number) {
    Variant v;
    v.value_.vt = VT_I4;
    v.value_.lVal = number;
    return v;
}

}  // namespace qm
