// The yardsticks of the start-up benchmark: the least a Win32 program with
// Quillmere's main window costs. The same manifest, title, client size and
// menu bar, statically linked the same way; no pages, no pictures.
//
// Built three times: the minimal window, which needs no more than user32;
// with QM_FLOOR, the floor: the same window in a program that loads the same
// system libraries as Quillmere, initialises COM on its thread and the same
// common controls, as any program of its kind must before its first window;
// and with QM_FLOOR_PICTURES as well, the picture floor: the floor that also
// decodes the program's three pictures (resources\ beside it) through the
// imaging component into 32-bit BGRA before its window, as the program does.
#include <windows.h>

#include <initializer_list>

#ifdef QM_FLOOR_PICTURES
#include <wincodec.h>
#include <wrl/client.h>

#include <string>
#include <vector>
#endif

#ifdef QM_FLOOR
#include <commctrl.h>
#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shlwapi.h>

namespace {
// One function of each library Quillmere links, so that the loader brings
// each in as it does for the program.
const void* volatile kLinked[] = {
    reinterpret_cast<const void*>(&RegCloseKey),           // advapi32
    reinterpret_cast<const void*>(&InitCommonControlsEx),  // comctl32
    reinterpret_cast<const void*>(&GetStockObject),        // gdi32
    reinterpret_cast<const void*>(&AlphaBlend),            // msimg32
    reinterpret_cast<const void*>(&CoInitializeEx),        // ole32
    reinterpret_cast<const void*>(&SysFreeString),         // oleaut32
    reinterpret_cast<const void*>(&ShellExecuteW),         // shell32
    reinterpret_cast<const void*>(&AssocQueryStringW),     // shlwapi
};
}  // namespace
#endif

#ifdef QM_FLOOR_PICTURES
namespace {

using Microsoft::WRL::ComPtr;

// One picture of the resources folder beside the program, decoded as the
// program decodes it: a factory of its own, the first frame, straight BGRA.
bool decode_picture(const std::wstring& folder, const wchar_t* name, std::vector<BYTE>& pixels) {
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromFilename((folder + L"\\resources\\" + name).c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, &decoder);
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, &frame);
    if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
    if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    if (FAILED(hr)) return false;
    pixels.resize(static_cast<size_t>(width) * height * 4);
    return SUCCEEDED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()));
}

std::wstring program_folder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\'));
}

}  // namespace
#endif

namespace {

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HMENU cascade(HMENU bar, const wchar_t* label, std::initializer_list<const wchar_t*> items) {
    HMENU menu = CreatePopupMenu();
    UINT id = 100;
    for (const wchar_t* item : items) {
        if (item)
            AppendMenuW(menu, MF_STRING, id++, item);
        else
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), label);
    return menu;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
#ifdef QM_FLOOR
    for (const void* volatile& linked : kLinked)
        if (!linked) return 1;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
#endif
#ifdef QM_FLOOR_PICTURES
    std::vector<BYTE> pictures[3];
    const std::wstring folder = program_folder();
    if (!decode_picture(folder, L"easy.png", pictures[0]) || !decode_picture(folder, L"doctor1.png", pictures[1]) ||
        !decode_picture(folder, L"settings1.png", pictures[2]))
        return 1;
#endif
    WNDCLASSEXW window_class{sizeof window_class};
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = L"QuillmereMinimalWindow";
    RegisterClassExW(&window_class);

    HMENU bar = CreateMenu();
    cascade(bar, L"ファイル(&F)", {L"環境設定(&E)", nullptr, L"終了(&X)"});
    cascade(bar, L"タスク(&T)",
            {L"タスクの作成（かんたんモード）(&S)", L"タスクの作成（エキスパートモード）(&P)", nullptr,
             L"作成したタスクの一覧(&L)"});
    cascade(bar, L"ツール(&L)", {L"タスクスケジューラを起動(&T)", L"既定のアプリの選択を起動(&D)"});
    cascade(bar, L"ヘルプ(&H)", {L"Webヘルプを開く(&W)", nullptr, L"バージョン情報(&V)"});

    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT frame{0, 0, 800, 600};
    AdjustWindowRectEx(&frame, style, TRUE, 0);
    HWND window =
        CreateWindowExW(0, window_class.lpszClassName, L"Quillmere 体験版", style, CW_USEDEFAULT, CW_USEDEFAULT,
                        frame.right - frame.left, frame.bottom - frame.top, nullptr, bar, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
#ifdef QM_FLOOR
    if (SUCCEEDED(com)) CoUninitialize();
#endif
    return 0;
}
