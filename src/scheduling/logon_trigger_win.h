#pragma once
// The logon trigger of Task Scheduler 2.0. MinGW's <taskschd.h> does not
// declare it, so it is declared here from its documented layout: the ITrigger
// methods, then Delay and UserId, each as a get/put pair.
#include <windows.h>
#include <taskschd.h>

namespace qm {

// {72DADE38-FAE4-4b3e-BAF4-5D009AF02B1C}
inline constexpr IID iid_logon_trigger = {0x72dade38, 0xfae4, 0x4b3e, {0xba, 0xf4, 0x5d, 0x00, 0x9a, 0xf0, 0x2b, 0x1c}};

struct ILogonTrigger : public ITrigger {
    virtual HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) = 0;
};

}  // namespace qm
