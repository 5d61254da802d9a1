#pragma once
// Owners of Win32 resources, all in one shape: a value that is freed when
// its owner goes, moved but never copied. get() lends it, put() hands out
// the slot for a call that returns one through a pointer, release() gives
// it up, reset() frees it (and takes another). Beside them, the guards of a
// window's device context, of a paint, and of an object selected into a DC.
#include <windows.h>
#include <oleauto.h>

#include <string_view>
#include <utility>

namespace qm {

// How a kind of value is freed and which value means "none". Most kinds use
// null for none; file handles use INVALID_HANDLE_VALUE.
template <class T, auto Close>
struct NullIsNone {
    using pointer = T;
    static pointer none() noexcept { return nullptr; }
    static void close(pointer value) noexcept { Close(value); }
};

template <class Traits>
class UniqueAny {
public:
    using pointer = typename Traits::pointer;

    UniqueAny() noexcept = default;
    explicit UniqueAny(pointer value) noexcept : value_(value) {}
    UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    ~UniqueAny() { reset(); }

    pointer get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != Traits::none(); }

    // Frees the held value and hands out its slot for an out parameter.
    pointer* put() noexcept {
        reset();
        return &value_;
    }
    pointer release() noexcept { return std::exchange(value_, Traits::none()); }
    void reset(pointer value = Traits::none()) noexcept {
        const pointer old = std::exchange(value_, value);
        if (old != Traits::none()) Traits::close(old);
    }
    void swap(UniqueAny& other) noexcept { std::swap(value_, other.value_); }

private:
    pointer value_ = Traits::none();
};

template <class T, auto Close>
using UniqueNullable = UniqueAny<NullIsNone<T, Close>>;

template <auto Close>
struct InvalidIsNone {
    using pointer = HANDLE;
    static pointer none() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(pointer value) noexcept { Close(value); }
};

inline void free_bstr(BSTR text) noexcept { SysFreeString(text); }
inline void free_gdi_object(HGDIOBJ object) noexcept { DeleteObject(object); }

// Kernel handles that are null when absent (processes, threads, events).
using UniqueHandle = UniqueNullable<HANDLE, CloseHandle>;
// File handles of CreateFileW and searches of FindFirstFileW, which give
// INVALID_HANDLE_VALUE for none.
using UniqueFile = UniqueAny<InvalidIsNone<CloseHandle>>;
using UniqueFind = UniqueAny<InvalidIsNone<FindClose>>;
using UniqueKey = UniqueNullable<HKEY, RegCloseKey>;
using UniqueModule = UniqueNullable<HMODULE, FreeLibrary>;
using UniqueIcon = UniqueNullable<HICON, DestroyIcon>;
using UniqueBitmap = UniqueNullable<HBITMAP, free_gdi_object>;
using UniqueFont = UniqueNullable<HFONT, free_gdi_object>;
using UniqueBrush = UniqueNullable<HBRUSH, free_gdi_object>;
using UniqueGdiObject = UniqueNullable<HGDIOBJ, free_gdi_object>;
// A memory DC of CreateCompatibleDC.
using UniqueDc = UniqueNullable<HDC, DeleteDC>;
// Text the system allocates for the caller: CoTaskMem (shell paths) and
// LocalAlloc (FormatMessageW).
using UniqueCoTaskString = UniqueNullable<PWSTR, CoTaskMemFree>;
using UniqueLocalString = UniqueNullable<PWSTR, LocalFree>;
using UniqueBstr = UniqueNullable<BSTR, free_bstr>;

// A BSTR holding a copy of the text; an empty text gives an empty, non-null
// BSTR. Throws qm::Error when the memory runs out.
UniqueBstr make_bstr(std::wstring_view text);

// The text of a BSTR; a null BSTR is the empty text.
inline std::wstring_view bstr_view(BSTR text) noexcept { return {text ? text : L"", SysStringLen(text)}; }

// A VARIANT, cleared when it goes. Passed by value to the [in] VARIANT
// parameters of COM calls, which do not take ownership.
class UniqueVariant {
public:
    UniqueVariant() noexcept { VariantInit(&value_); }  // VT_EMPTY
    ~UniqueVariant() { VariantClear(&value_); }
    UniqueVariant(UniqueVariant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
    UniqueVariant& operator=(UniqueVariant&& other) noexcept {
        if (this != &other) {
            VariantClear(&value_);
            value_ = other.value_;
            VariantInit(&other.value_);
        }
        return *this;
    }
    UniqueVariant(const UniqueVariant&) = delete;
    UniqueVariant& operator=(const UniqueVariant&) = delete;

    static UniqueVariant text(std::wstring_view text);  // VT_BSTR
    static UniqueVariant integer(long number);          // VT_I4

    const VARIANT& get() const noexcept { return value_; }
    // Clears the held value and hands out the slot for an [out] VARIANT*.
    VARIANT* put() noexcept {
        VariantClear(&value_);
        return &value_;
    }

private:
    VARIANT value_;
};

// The DC of a window's client area from GetDC (of the screen for a null
// window), released with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// The DC of a WM_PAINT from BeginPaint, ended with EndPaint.
class PaintDc {
public:
    explicit PaintDc(HWND window) noexcept : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintDc() {
        if (dc_) EndPaint(window_, &paint_);
    }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;

    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }
    // The area to paint, and whether the background still needs erasing.
    const PAINTSTRUCT& paint() const noexcept { return paint_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// Selects an object (font, bitmap, brush, pen) into a DC and selects the
// one it replaced back when it goes, so that the DC never holds an object
// that is about to be deleted.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

    // False when the selection failed.
    explicit operator bool() const noexcept { return previous_ && previous_ != HGDI_ERROR; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace qm
