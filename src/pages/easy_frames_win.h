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

class EasyFrame : public TriggerForm {
public:
    // Loads the title picture; a picture that cannot be loaded throws
    // qm::Error naming it, and no form is made.
    EasyFrame(PageHost& host, int radiobutton_value, ResourceResolver resolve = {});

    // The handler of "タスクを設定する".
    void set_task(const EasyTaskValues& values);

    int radiobutton_value() const { return radiobutton_value_; }

protected:
    // What distinguishes the three forms.
    struct FormSpec {
        int trigger_type;
        std::string title_prefix;  // the title up to the full-width parenthesis
        StartRowSpec start_row;
    };
    // Builds the form: its three frames, and, when the defaults file gives a
    // record, the rows, the title and the buttons.
    void build(const FormSpec& spec);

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
