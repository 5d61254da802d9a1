#pragma once
// The easy-mode trigger forms: every N days, once, and at logon after a
// delay. Each is built once, from the defaults file and the clock, for the
// task kind chosen on the chooser; its set button hands the values to the
// easy request, its cancel button destroys the form.
#include <memory>
#include <optional>
#include <string>

#include "pages/form_rows_win.h"
#include "scheduling/easy_request.h"
#include "toolkit/image_win.h"

namespace qm {

// The name of an easy-mode task kind (1 to 5), as the chooser and the form
// titles show it.
const char* kind_name(int task_type);

class EasyFrame : public TriggerForm {
public:
    // Loads the title picture; a picture that cannot be loaded throws
    // qm::Error naming it, and no form is made.
    EasyFrame(PageHost& host, int radiobutton_value, ResourceResolver resolve = {});

    // The handler of "タスクを設定する": hands the values to the form's
    // request, one request for the form's life.
    virtual void set_task(const EasyTaskValues& values);

    int radiobutton_value() const { return radiobutton_value_; }

protected:
    // What distinguishes the three forms.
    struct EasyFormLayout {
        int trigger_type;
        std::string title_prefix;  // the title up to the full-width parenthesis
        StartRowLayout start_row;
    };
    // Builds the form: its three frames, and, when the defaults file gives a
    // record, the rows, the title and the buttons.
    void build(const EasyFormLayout& layout);

private:
    int radiobutton_value_;
    std::shared_ptr<Image> easy_img;
    std::unique_ptr<EasyTaskRequest> request_;  // made at the first click, one per form
};

class DailyEasyFrame : public EasyFrame {
public:
    using EasyFrame::EasyFrame;
    void create_widgets() override;
};

class OneTimeEasyFrame : public EasyFrame {
public:
    using EasyFrame::EasyFrame;
    void create_widgets() override;
};

// Offered for the kinds 1 to 3 only.
class LogonEasyFrame : public EasyFrame {
public:
    using EasyFrame::EasyFrame;
    void create_widgets() override;
};

}  // namespace qm
