#include "toolkit/accessible_win.h"

#include <oleacc.h>
#include <wrl/client.h>

#include <string>

#include "base/text_win.h"

namespace qm {

namespace {

using Microsoft::WRL::ComPtr;

// The system's own accessible object of a window, with the name the
// program gives it. Its value, where the system's object has none (a label
// of the project's own class), is the window's text: a date label says its
// caption as its name and the date as its value.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the reference held by `inner`, which must not be null: the forwarding methods
    // call through it without a check.
    NamedAccessible(HWND hwnd, ComPtr<IAccessible> inner, std::wstring name)
        : hwnd_(hwnd), inner_(std::move(inner)), name_(std::move(name)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all
        // three. Any other interface is refused here and not asked of the inner object, whose
        // pointer would lead past the wrapper.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            // The caller gets a reference of its own and must release it.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is taken from the decrement itself. Reading refs_ again could see another
        // thread's change, or a member of an object already deleted.
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
        return inner_->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* bad_argument) override {
        return inner_->Invoke(id, riid, lcid, flags, params, result, exception, bad_argument);
    }

    // IAccessible: the name and the value are the program's, the rest the system's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        // A simple child, say VT_I4 with the value 3, keeps the name the system gives it; the
        // program's name is for the window itself.
        if (!is_self(child)) return inner_->get_accName(child, name);
        *name = SysAllocString(name_.c_str());
        // The source string is never null, so a null result can only mean that memory ran out. The
        // caller frees the string.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    // Asks the inner object first and falls back to the window's text only for the window itself,
    // and only when the inner call fails or gives a null or empty string.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (!value) return E_POINTER;
        const HRESULT hr = inner_->get_accValue(child, value);
        if (!is_self(child) || (hr == S_OK && *value && **value)) return hr;
        // An empty string from a successful call is still an allocation, so it is freed before the
        // pointer is overwritten. After a failed call the pointer is not read.
        if (hr == S_OK && *value) SysFreeString(*value);
        *value = nullptr;
        const int length = GetWindowTextLengthW(hwnd_);
        // Without text, a success becomes S_FALSE, which tells the client that there is no value;
        // a failure of the inner object keeps its own code.
        if (length <= 0) return hr == S_OK ? S_FALSE : hr;
        // One more than the length, for the terminator: a text of 10 characters takes a buffer of
        // 11, and the count that GetWindowTextW returns cuts it back to 10. That count also covers
        // a text that came out shorter than the length announced.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), length + 1)));
        *value = SysAllocString(text.c_str());
        return *value ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return inner_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override {
        return inner_->get_accChild(child, dispatch);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return inner_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return inner_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return inner_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return inner_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    // Private, so that the object can only live on the heap and go through Release.
    ~NamedAccessible() = default;
    static bool is_self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

    // Starts at 1 for the code that makes the object, which must give that reference up with
    // Release.
    LONG refs_ = 1;
    HWND hwnd_;
    ComPtr<IAccessible> inner_;
    std::wstring name_;
};

// The accessibility library, loaded when a client first asks a window for its
// object (a screen reader, an automation tool): a start that nobody reads
// does not pay for it. Null functions when the system has none.
struct Oleacc {
    decltype(&CreateStdAccessibleObject) create_std_accessible_object = nullptr;
    decltype(&LresultFromObject) lresult_from_object = nullptr;
};

template <typename Function>
Function library_function(HMODULE module, const char* name) {
    // Through void (*)(), the one function type every function pointer converts to and back from.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const Oleacc& oleacc() {
    static const Oleacc loaded = [] {
        Oleacc functions;
        if (HMODULE module = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            functions.create_std_accessible_object =
                library_function<decltype(&CreateStdAccessibleObject)>(module, "CreateStdAccessibleObject");
            functions.lresult_from_object = library_function<decltype(&LresultFromObject)>(module, "LresultFromObject");
        }
        return functions;
    }();
    return loaded;
}

}  // namespace

bool answer_accessible_object(HWND hwnd, WPARAM wp, LPARAM lp, const std::string& name, LRESULT& result) {
    if (static_cast<LONG>(lp) != static_cast<LONG>(OBJID_CLIENT) || name.empty()) return false;
    const Oleacc& library = oleacc();
    if (!library.create_std_accessible_object || !library.lresult_from_object) return false;
    ComPtr<IAccessible> inner;
    if (FAILED(library.create_std_accessible_object(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                                    reinterpret_cast<void**>(inner.GetAddressOf()))))
        return false;
    auto* named = new NamedAccessible(hwnd, std::move(inner), widen(name));
    result = library.lresult_from_object(__uuidof(IAccessible), wp, static_cast<IAccessible*>(named));
    named->Release();
    return true;
}

}  // namespace qm
