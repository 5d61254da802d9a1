// The base's Windows error path and resource owners, on the real system:
// the texts failures read as, and that every owner frees what it holds
// exactly once, on every way out.
#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/error.h"
#include "base/handles_win.h"
#include "base/text_win.h"
#include "base/win_error_win.h"

namespace {

namespace fs = std::filesystem;
using Microsoft::WRL::ComPtr;

// The system's own wording, read here without the code under test.
std::string system_text(DWORD code) {
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system write the address of its own buffer here,
    // hence the cast of a pointer to a pointer. If the code has no text, the buffer stays null and
    // n is 0, so the result is an empty string.
    wchar_t* buffer = nullptr;
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", n);
    // The buffer came from LocalAlloc inside FormatMessageW. Freeing null is allowed, so the
    // failed case needs no branch.
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return qm::narrow(text);
}

// Puts an error object on the calling thread, as a failing COM object does before it returns its
// HRESULT. It stays there until something fetches, replaces or clears it, so a test has to use it
// up or forget it. The function returns void because the ASSERT macros inside it leave by a plain
// return.
void leave_description(const wchar_t* text) {
    ComPtr<ICreateErrorInfo> create;
    ASSERT_HRESULT_SUCCEEDED(CreateErrorInfo(&create));
    create->SetDescription(const_cast<LPOLESTR>(text));
    ComPtr<IErrorInfo> info;
    ASSERT_HRESULT_SUCCEEDED(create.As(&info));
    SetErrorInfo(0, info.Get());
}

// Only qm::Error is turned into text; an exception of another type passes through and fails the
// test. The marker returned when nothing is thrown matches no expected message, so a missing throw
// also shows up as a failed comparison.
template <class Call>
std::string error_text(Call call) {
    try {
        call();
    } catch (const qm::Error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// Only builds the path. Nothing is created, and the folder part of a name may well be missing.
fs::path temp_file(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return fs::path(folder) / name;
}

// ---- the error path ----

TEST(WinErrorPath, SuccessCodesPassAndFailuresReadAsTheirCallAndTheSystemsWords) {
    // S_FALSE is 1, a success code other than S_OK, so a check that compared with S_OK instead of
    // testing the sign would throw here.
    EXPECT_NO_THROW(qm::check(S_OK, "A"));
    EXPECT_NO_THROW(qm::check(S_FALSE, "A"));
    EXPECT_NO_THROW(qm::check_win32(true, "A"));

    // A description left on this thread by earlier code would be used in place of the system's
    // words, so it is cleared before the texts are compared.
    qm::forget_error_object();
    const std::string denied = system_text(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(denied.empty());
    // 0x80070005 is Win32 error 5 wrapped in an HRESULT, facility 7 with 5 in the low word. That
    // is why the wording of ERROR_ACCESS_DENIED is expected here.
    EXPECT_EQ(error_text([] { qm::check(E_ACCESSDENIED, "IFileOpenDialog::Show"); }),
              "IFileOpenDialog::Show: " + denied + " (0x80070005)");
    EXPECT_EQ(error_text([] { qm::check(E_ACCESSDENIED); }), denied + " (0x80070005)");

    // A code that neither the system nor the scheduler's DLL has words for.
    EXPECT_EQ(error_text([] { qm::check(static_cast<HRESULT>(0x8004FFF7), "Step"); }), "Step: 0x8004FFF7");
}

TEST(WinErrorPath, Win32FailureReadsAsTheErrorOfTheFailedCallAlone) {
    // The parent folder is missing, not just the file, so DeleteFileW fails with
    // ERROR_PATH_NOT_FOUND rather than ERROR_FILE_NOT_FOUND.
    const fs::path missing = temp_file(L"quillmere-no-such-folder\\file.txt");
    EXPECT_EQ(error_text([&] { qm::check_win32(DeleteFileW(missing.c_str()), "DeleteFileW"); }),
              "DeleteFileW: " + system_text(ERROR_PATH_NOT_FOUND));
    // With no call named there is no prefix. A Win32 error that has words carries no number after
    // them, unlike an HRESULT.
    EXPECT_EQ(error_text([] { qm::throw_win32(ERROR_FILE_NOT_FOUND); }), system_text(ERROR_FILE_NOT_FOUND));
    // No Win32 code of the system's own has this number.
    EXPECT_EQ(error_text([] { qm::throw_win32(0x0000FFF7); }), "0x0000FFF7");
    // The Win32 path never takes a COM description for its own.
    leave_description(L"別の呼び出しの説明");
    EXPECT_EQ(error_text([] { qm::throw_win32(ERROR_ACCESS_DENIED); }), system_text(ERROR_ACCESS_DENIED));
    // Keeps the planted description from reaching whatever runs next on this thread.
    qm::forget_error_object();
}

TEST(WinErrorPath, DescriptionOfTheFailingObjectComesFirstAndOnlyOnce) {
    // The line break at the end has to be trimmed, because the number is expected right after the
    // full stop.
    leave_description(L"タスクの定義が正しくありません。\r\n");
    EXPECT_EQ(error_text([] { qm::check(E_INVALIDARG, "ITaskFolder::RegisterTaskDefinition"); }),
              "ITaskFolder::RegisterTaskDefinition: タスクの定義が正しくありません。 (0x80070057)");
    // The same failure again, now without a description: the first check used it up. The text
    // falls back to the system's words for 0x57, which is 87, ERROR_INVALID_PARAMETER.
    EXPECT_EQ(error_text([] { qm::check(E_INVALIDARG); }), system_text(ERROR_INVALID_PARAMETER) + " (0x80070057)");
}

TEST(WinErrorPath, ForgottenDescriptionIsNotTakenForTheNextFailure) {
    leave_description(L"古い説明");
    qm::forget_error_object();
    const std::string text = error_text([] { qm::check(E_ACCESSDENIED); });
    EXPECT_EQ(text.find("古い説明"), std::string::npos) << text;
    EXPECT_EQ(text, system_text(ERROR_ACCESS_DENIED) + " (0x80070005)");
}

// ---- owners ----

bool is_open(HANDLE handle) {
    // The call fails for a value that is not an open handle of this process. Windows may give a
    // closed value to a new handle, so the answer only means something if no handle was opened
    // since the close.
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

TEST(Owners, KernelHandleIsClosedOnceWhenItsLastOwnerGoes) {
    HANDLE raw = nullptr;
    {
        qm::UniqueHandle first(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(first);
        // A plain copy of the value that owns nothing, kept so the handle can still be asked about
        // after every owner is gone.
        raw = first.get();
        qm::UniqueHandle second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), raw);
        qm::UniqueHandle third;
        // Move assignment into an empty owner, where the step before used move construction. Both
        // have to leave the source empty, or its destructor would close the handle a second time.
        third = std::move(second);
        EXPECT_TRUE(is_open(raw)) << "moving closed the handle";
    }
    EXPECT_FALSE(is_open(raw));

    qm::UniqueHandle kept(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // release() gives the handle up without closing it, so from here the test has to close it
    // itself.
    HANDLE released = kept.release();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(is_open(released));
    CloseHandle(released);

    qm::UniqueHandle replaced(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE old = replaced.get();
    // The new event is created before reset() runs, while the old one is still open. The two
    // values therefore differ, and the old one cannot pass as open by being reused.
    replaced.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_FALSE(is_open(old));
    HANDLE newer = replaced.get();
    EXPECT_TRUE(is_open(newer));
    // put() frees what it held before handing out the slot.
    *replaced.put() = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The right side of an assignment is evaluated first, so the replacement existed before put()
    // closed the old event and cannot have taken its value.
    EXPECT_FALSE(is_open(newer));
    EXPECT_TRUE(is_open(replaced.get()));
}

TEST(Owners, FileHandleTellsAFailedOpenFromAnOpenFileAndFreesTheFile) {
    const fs::path path = temp_file(L"quillmere-owner-test.txt");
    auto open_alone = [&] {
        // No sharing: a second open succeeds only once the first is closed.
        return qm::UniqueFile(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null. A test for null alone would
    // take this failed open for a file.
    qm::UniqueFile failed(CreateFileW(temp_file(L"quillmere-no-such-folder\\x").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(qm::UniqueFile());
    {
        qm::UniqueFile file = open_alone();
        ASSERT_TRUE(file);
        // The second owner is a temporary that ends with this statement, so it cannot disturb the
        // open that follows the block.
        EXPECT_FALSE(open_alone()) << "the file should be held open";
    }
    qm::UniqueFile again = open_alone();
    EXPECT_TRUE(again) << "the owner did not close the file";
    // The file was opened without sharing, so it cannot be deleted until this owner has closed it.
    again.reset();
    DeleteFileW(path.c_str());
}

TEST(Owners, IconsAndGdiObjectsAreDestroyed) {
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HICON icon_handle = nullptr;
    {
        qm::UniqueFont f(CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
        qm::UniqueBitmap b(CreateBitmap(4, 4, 1, 32, nullptr));
        ASSERT_TRUE(f);
        ASSERT_TRUE(b);
        font = f.get();
        bitmap = b.get();
        // Shows that the type query knows both handles while they are alive, which gives meaning
        // to the zeros expected after the block.
        EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
        EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));

        // 4 * 4 / 8 * 4 is 8 bytes: four rows of four one-bit pixels, each row padded to a 16-bit
        // word.
        BYTE and_mask[4 * 4 / 8 * 4] = {};
        BYTE xor_mask[4 * 4 / 8 * 4] = {};
        qm::UniqueIcon icon(CreateIcon(nullptr, 4, 4, 1, 1, and_mask, xor_mask));
        ASSERT_TRUE(icon);
        icon_handle = icon.get();
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon_handle, &info));
        // GetIconInfo makes new bitmaps that the caller has to delete. A black and white icon has
        // no colour bitmap, and DeleteObject merely fails on null.
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
    }
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(icon_handle, &info));
}

TEST(Owners, SelectedObjectPutsThePreviousObjectBackOnEveryWayOut) {
    qm::UniqueDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_FONT);
    // Declared outside the try block, so the font outlives its selection and is no longer in the
    // DC when it is deleted.
    qm::UniqueFont font(CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    ASSERT_TRUE(font);
    try {
        qm::SelectedObject selected(dc.get(), font.get());
        EXPECT_TRUE(selected);
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font.get());
        // Leaves the block by an exception. The destructor runs during unwinding, before the
        // handler is entered, so the check after it already sees the original font.
        throw qm::Error("measuring failed");
    } catch (const qm::Error&) {}
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), original);

    // A selection that fails puts nothing back.
    {
        qm::SelectedObject none(dc.get(), nullptr);
        EXPECT_FALSE(none);
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), original);
}

TEST(Owners, WindowDcIsReleasedToItsWindow) {
    // STATIC is a class of the system's own, so the test needs no window class or window
    // procedure.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HDC raw = nullptr;
    {
        qm::WindowDc dc(window);
        ASSERT_TRUE(dc);
        raw = dc.get();
        EXPECT_EQ(WindowFromDC(raw), window);
    }
    // Released: the DC no longer belongs to the window.
    EXPECT_NE(WindowFromDC(raw), window);
    DestroyWindow(window);
}

// A paint that is ended validates the window: no further WM_PAINT is due.
TEST(Owners, PaintDcEndsThePaint) {
    // The window has to be visible, because a hidden one collects no update region and the check
    // before the paint would fail.
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    InvalidateRect(window, nullptr, TRUE);
    ASSERT_TRUE(GetUpdateRect(window, nullptr, FALSE));
    {
        qm::PaintDc paint(window);
        ASSERT_TRUE(paint);
        EXPECT_EQ(WindowFromDC(paint.get()), window);
        // The whole window was invalidated, and a popup without a border has a client area as wide
        // as the window, 40 pixels.
        EXPECT_EQ(paint.paint().rcPaint.right, 40);
    }
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    DestroyWindow(window);
}

TEST(Owners, BstrAndVariantHoldTheirTextExactly) {
    const qm::UniqueBstr empty = qm::make_bstr(L"");
    ASSERT_TRUE(empty) << "an empty text is an empty BSTR, not a null one";
    EXPECT_EQ(SysStringLen(empty.get()), 0u);
    // A null BSTR stands for an empty string by convention, so reading one has to give an empty
    // view instead of following the pointer.
    EXPECT_EQ(qm::bstr_view(nullptr), L"");

    // The length is given because the literal would otherwise end at its null character. All three
    // characters have to survive, so the text must be measured by the BSTR's stored length.
    const std::wstring with_null(L"a\0b", 3);
    const qm::UniqueBstr text = qm::make_bstr(with_null);
    EXPECT_EQ(qm::bstr_view(text.get()), with_null);

    qm::UniqueVariant variant = qm::UniqueVariant::text(L"タスク");
    EXPECT_EQ(variant.get().vt, VT_BSTR);
    EXPECT_EQ(qm::bstr_view(variant.get().bstrVal), L"タスク");
    qm::UniqueVariant moved(std::move(variant));
    // The source has to be reset to VT_EMPTY by the move; otherwise both destructors would free
    // the same BSTR.
    EXPECT_EQ(variant.get().vt, VT_EMPTY);
    EXPECT_EQ(qm::bstr_view(moved.get().bstrVal), L"タスク");

    const qm::UniqueVariant number = qm::UniqueVariant::integer(7);
    EXPECT_EQ(number.get().vt, VT_I4);
    EXPECT_EQ(number.get().lVal, 7);
}

}  // namespace
