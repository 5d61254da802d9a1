#pragma once
// Owning wrappers for the COM value types the scheduler adapter passes:
// BSTR and VARIANT. Interfaces are held in Microsoft::WRL::ComPtr.
#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

namespace qm {

class Bstr {
public:
    Bstr() = default;
    // Allocates a copy of the text; an empty text gives an empty, non-null BSTR.
    explicit Bstr(std::wstring_view text);
    ~Bstr() { SysFreeString(value_); }
    Bstr(Bstr&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept {
        Bstr moved(std::move(other));
        std::swap(value_, moved.value_);
        return *this;
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR get() const { return value_; }
    // Frees the held string and hands out the slot for an [out] BSTR*.
    BSTR* put() {
        SysFreeString(value_);
        value_ = nullptr;
        return &value_;
    }
    std::wstring_view view() const { return {value_ ? value_ : L"", SysStringLen(value_)}; }

private:
    BSTR value_ = nullptr;
};

class Variant {
public:
    Variant() { VariantInit(&value_); }  // VT_EMPTY
    ~Variant() { VariantClear(&value_); }
    Variant(Variant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    Variant& operator=(Variant&&) = delete;

    static Variant text(std::wstring_view text);  // VT_BSTR
    static Variant integer(long number);          // VT_I4

    // By value, as the [in] VARIANT parameters of the scheduler take it; the
    // callee does not own it.
    const VARIANT& get() const { return value_; }

private:
    VARIANT value_;
};

}  // namespace qm
