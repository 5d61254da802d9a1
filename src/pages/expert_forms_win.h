#pragma once
// The expert-mode trigger forms: any program with its arguments, the
// trigger, an expiration switched on by its check button (daily and logon),
// a repetition duration (daily) and the highest privileges. The set button
// hands what the form holds to ExpertTaskRequest; a form serves one request
// and goes with its cancel or after a registration.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "base/datetime.h"
#include "pages/form_rows_win.h"
#include "scheduling/expert_request.h"
#include "toolkit/controls_win.h"
#include "toolkit/image_win.h"
#include "widgets/entry_plus_win.h"

namespace qm {

// How one of the three forms differs from the others.
struct ExpertFormLayout {
    const char* title;
    TriggerType trigger_type;
    StartRowLayout start_row;
    int details_height;  // of the group frame "詳細設定"
    int buttons_height;  // of the button frame
    bool duration_row;
    // The expiration row: the y of its check button (the other five controls
    // stand 2 pixels lower) and the date picker's offset from the main
    // window. Absent in the one-time form.
    std::optional<int> expiration_y;
    int expiration_picker_y = 0;
    int privileges_y = 0;
};

class ExpertForm : public TriggerForm {
public:
    // Loads the title image; a picture that cannot be loaded throws
    // qm::Error naming it, and no form comes about. `resolve` is
    // resource_path unless a test gives its own folder.
    ExpertForm(PageHost& host, ResourceResolver resolve);

    // Switches the six expiration controls on or off with the check button;
    // their texts stay as they are.
    void apply_expiration_check();
    // What the fields hold now, for the request.
    ExpertTaskValues values() const;
    // The handler of "タスクを設定する": checks the texts, then hands the
    // values to set_task, one request at a time.
    void press_set();
    // Hands the values to the form's request; the focus goes to the field
    // that a warning or error was about.
    void set_task(const ExpertTaskValues& values);

    // Opens the form, from its next build on, with a registered task's
    // values instead of the defaults and the clock's, to change that task
    // or to copy it.
    void open_task(ExpertTaskValues values, FormOpening opening);

protected:
    // The whole build of a form, from its layout.
    void build(const ExpertFormLayout& layout);

private:
    // The widgets of the build; absent before it, in a form whose defaults
    // could not be read, and where the form lacks them.
    struct Fields {
        EntryPlus* taskname = nullptr;
        EntryPlus* exe = nullptr;
        EntryPlus* args = nullptr;
        StartRow start_row;
        ComboBox* duration = nullptr;
        std::shared_ptr<BoolVar> expiration_on;
        Label* expiration_date_label = nullptr;
        Button* expiration_date_button = nullptr;
        SpinBox* expiration_hour_spinbox = nullptr;
        Label* expiration_hour_label = nullptr;
        SpinBox* expiration_min_spinbox = nullptr;
        Label* expiration_min_label = nullptr;
        std::shared_ptr<BoolVar> administrator_privileges;
    };

    void add_expiration_row(GroupFrame& details, int check_y, int picker_y, const LocalDateTime& expiration);
    // The opened task's values in the built fields.
    void fill_opened(const ExpertTaskValues& v);
    // Date label, date button, hour spin box, "時", minute spin box, "分".
    std::array<Widget*, 6> expiration_controls() const;

    std::shared_ptr<Image> doctor_img;
    TriggerType trigger_type_ = TriggerType::one_time;
    std::optional<ExpertTaskValues> opened_values_;
    Fields fields_;
    ExpertTaskRequest request_;
};

class DailyExpertForm : public ExpertForm {
public:
    explicit DailyExpertForm(PageHost& host, ResourceResolver resolve = {}) : ExpertForm(host, std::move(resolve)) {}
    void create_widgets() override;
};

class OneTimeExpertForm : public ExpertForm {
public:
    explicit OneTimeExpertForm(PageHost& host, ResourceResolver resolve = {}) : ExpertForm(host, std::move(resolve)) {}
    void create_widgets() override;
};

class LogonExpertForm : public ExpertForm {
public:
    explicit LogonExpertForm(PageHost& host, ResourceResolver resolve = {}) : ExpertForm(host, std::move(resolve)) {}
    void create_widgets() override;
};

}  // namespace qm
