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

// The name of an easy-mode task kind, as the chooser and the form titles
// show it.
const char* kind_name(EasyKind kind);

class EasyForm : public TriggerForm {
public:
    // Loads the title picture; a picture that cannot be loaded throws
    // qm::Error naming it, and no form is made.
    EasyForm(PageHost& host, EasyKind kind, ResourceResolver resolve = {});

    // What the fields hold now, for the request.
    EasyTaskValues values() const;

    // The handler of "タスクを設定する": checks the texts, then hands the
    // values to set_task, one request at a time.
    void press_set();
    // Hands the values to the form's request; the focus goes to the field
    // that a warning or error was about.
    virtual void set_task(const EasyTaskValues& values);

    EasyKind kind() const { return kind_; }

    // Opens the form, from its next build on, with a registered task's
    // values instead of the defaults and the clock's, to change that task
    // or to copy it.
    void open_task(EasyTaskValues values, FormOpening opening);

protected:
    // What distinguishes the three forms.
    struct EasyFormLayout {
        TriggerType trigger_type;
        std::string title_prefix;  // the title up to the full-width parenthesis
        StartRowLayout start_row;
    };
    // Builds the form: its three frames, and, when the defaults file gives a
    // record, the rows, the title and the buttons.
    void build(const EasyFormLayout& layout);

private:
    // The widgets of the build and what it took from the defaults record.
    struct Fields {
        EntryPlus* taskname = nullptr;
        EntryPlus* target = nullptr;  // the file, application or web address of kinds 1 to 3
        StartRow start_row;
        bool administrator_privileges = false;
    };


    EasyKind kind_;
    TriggerType trigger_type_ = TriggerType::one_time;
    std::optional<EasyTaskValues> opened_values_;
    std::shared_ptr<Image> easy_img;
    Fields fields_;
    EasyTaskRequest request_;
};

class DailyEasyForm : public EasyForm {
public:
    using EasyForm::EasyForm;
    void create_widgets() override;
};

class OneTimeEasyForm : public EasyForm {
public:
    using EasyForm::EasyForm;
    void create_widgets() override;
};

// Offered for the kinds 1 to 3 only.
class LogonEasyForm : public EasyForm {
public:
    using EasyForm::EasyForm;
    void create_widgets() override;
};

}  // namespace qm
