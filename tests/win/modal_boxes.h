#pragma once
// Scripted message boxes that behave as modal ones do: while one is up, its
// message loop dispatches whatever is queued for the program's windows
// (a second click posted behind the first, a page's deferred removal).
#include "core/fakes.h"
#include "toolkit/event_loop_win.h"

namespace qm::testing {

class ModalBoxes : public fakes::FakeMessageBoxes {
public:
    void show(MessageKind kind, const std::string& title, const std::string& text) override {
        FakeMessageBoxes::show(kind, title, text);
        pump_messages();
    }
    bool ask(const std::string& title, const std::string& text) override {
        const bool answer = FakeMessageBoxes::ask(title, text);
        pump_messages();
        return answer;
    }
};

}  // namespace qm::testing
