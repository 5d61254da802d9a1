#include "winhelpers/file_dialogs_win.h"

#include <shobjidl.h>
#include <wrl/client.h>

#include "base/handles_win.h"
#include "base/text_win.h"
#include "base/win_error_win.h"

namespace qm {

using Microsoft::WRL::ComPtr;

namespace {

// The name of a dialog's call, for its failure: "IFileOpenDialog::Show".
std::string call(const char* dialog, const char* method) { return std::string(dialog) + "::" + method; }

// Sets the options and the one filter of an open or save dialog, shows it
// and gives the chosen file's path; none when the user cancels.
std::optional<std::string> run_dialog(IFileDialog& dialog, const char* name, FILEOPENDIALOGOPTIONS wanted,
                                      FileFilter filter, HWND owner) {
    FILEOPENDIALOGOPTIONS options = 0;
    check(dialog.GetOptions(&options), call(name, "GetOptions").c_str());
    check(dialog.SetOptions(options | wanted), call(name, "SetOptions").c_str());

    const std::wstring pattern = widen(filter_pattern(filter));
    // The filter has no description of its own; the list of types shows its
    // pattern rather than a blank line.
    const COMDLG_FILTERSPEC filter_type{pattern.c_str(), pattern.c_str()};
    check(dialog.SetFileTypes(1, &filter_type), call(name, "SetFileTypes").c_str());

    const HRESULT shown = dialog.Show(owner);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
    check(shown, call(name, "Show").c_str());

    ComPtr<IShellItem> item;
    check(dialog.GetResult(&item), call(name, "GetResult").c_str());
    UniqueCoTaskString path;
    check(item->GetDisplayName(SIGDN_FILESYSPATH, path.put()), "IShellItem::GetDisplayName");
    return narrow(path.get());
}

}  // namespace

std::optional<std::string> SystemFileDialogs::open_file(FileFilter filter) {
    forget_error_object();
    ComPtr<IFileOpenDialog> dialog;
    check(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)),
          "CoCreateInstance(FileOpenDialog)");
    return run_dialog(*dialog.Get(), "IFileOpenDialog", FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST,
                      filter, owner_ ? owner_() : nullptr);
}

std::optional<std::string> SystemFileDialogs::save_file(FileFilter filter, const std::string& suggested_name) {
    forget_error_object();
    ComPtr<IFileSaveDialog> dialog;
    check(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)),
          "CoCreateInstance(FileSaveDialog)");
    // A name typed without its extension gets the filter's.
    const std::wstring pattern = widen(filter_pattern(filter));
    const size_t dot = pattern.rfind(L'.');
    if (dot != std::wstring::npos && pattern.find(L';') == std::wstring::npos)
        check(dialog->SetDefaultExtension(pattern.c_str() + dot + 1), "IFileSaveDialog::SetDefaultExtension");
    check(dialog->SetFileName(widen(suggested_name).c_str()), "IFileSaveDialog::SetFileName");
    return run_dialog(*dialog.Get(), "IFileSaveDialog", FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_OVERWRITEPROMPT,
                      filter, owner_ ? owner_() : nullptr);
}

}  // namespace qm
