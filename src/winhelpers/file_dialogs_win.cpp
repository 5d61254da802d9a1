#include "winhelpers/file_dialogs_win.h"

#include <shobjidl.h>
#include <wrl/client.h>

#include "base/handles_win.h"
#include "base/text_win.h"
#include "base/win_error_win.h"

namespace qm {

using Microsoft::WRL::ComPtr;

std::optional<std::string> SystemFileDialogs::open_file(FileFilter filter) {
    forget_error_object();
    ComPtr<IFileOpenDialog> dialog;
    check(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)),
          "CoCreateInstance(FileOpenDialog)");

    FILEOPENDIALOGOPTIONS options = 0;
    check(dialog->GetOptions(&options), "IFileOpenDialog::GetOptions");
    check(dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST),
          "IFileOpenDialog::SetOptions");

    const std::wstring pattern = widen(filter_pattern(filter));
    // The filter has no description of its own; the list of types shows its
    // pattern rather than a blank line.
    const COMDLG_FILTERSPEC filter_type{pattern.c_str(), pattern.c_str()};
    check(dialog->SetFileTypes(1, &filter_type), "IFileOpenDialog::SetFileTypes");

    const HRESULT shown = dialog->Show(owner_ ? owner_() : nullptr);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
    check(shown, "IFileOpenDialog::Show");

    ComPtr<IShellItem> item;
    check(dialog->GetResult(&item), "IFileOpenDialog::GetResult");
    UniqueCoTaskString path;
    check(item->GetDisplayName(SIGDN_FILESYSPATH, path.put()), "IShellItem::GetDisplayName");
    return narrow(path.get());
}

std::optional<std::string> SystemFileDialogs::save_file(FileFilter filter, const std::string& suggested_name) {
    forget_error_object();
    ComPtr<IFileSaveDialog> dialog;
    check(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)),
          "CoCreateInstance(FileSaveDialog)");

    FILEOPENDIALOGOPTIONS options = 0;
    check(dialog->GetOptions(&options), "IFileSaveDialog::GetOptions");
    check(dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_OVERWRITEPROMPT),
          "IFileSaveDialog::SetOptions");

    const std::wstring pattern = widen(filter_pattern(filter));
    const COMDLG_FILTERSPEC filter_type{pattern.c_str(), pattern.c_str()};
    check(dialog->SetFileTypes(1, &filter_type), "IFileSaveDialog::SetFileTypes");
    // A name typed without its extension gets the filter's.
    const size_t dot = pattern.rfind(L'.');
    if (dot != std::wstring::npos && pattern.find(L';') == std::wstring::npos)
        check(dialog->SetDefaultExtension(pattern.c_str() + dot + 1), "IFileSaveDialog::SetDefaultExtension");
    check(dialog->SetFileName(widen(suggested_name).c_str()), "IFileSaveDialog::SetFileName");

    const HRESULT shown = dialog->Show(owner_ ? owner_() : nullptr);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
    check(shown, "IFileSaveDialog::Show");

    ComPtr<IShellItem> item;
    check(dialog->GetResult(&item), "IFileSaveDialog::GetResult");
    UniqueCoTaskString path;
    check(item->GetDisplayName(SIGDN_FILESYSPATH, path.put()), "IShellItem::GetDisplayName");
    return narrow(path.get());
}

}  // namespace qm
