#include "pages/expert_chooser_win.h"

#include <utility>

#include "pages/expert_forms_win.h"
#include "toolkit/controls_win.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

// An empty resolver is replaced by resource_path before the body runs, so resolve_ can be called
// at once.
ExpertChooser::ExpertChooser(PageHost& host, ResourceResolver resolve)
    : Page(host), resolve_(resolve ? std::move(resolve) : ResourceResolver(resource_path)) {
    easy_img = Image::load_file(resolve_("easy.png"));
    doctor_img = Image::load_file(resolve_("doctor1.png"));
}

void ExpertChooser::create_widgets() {
    add_page_title(*this, " タスクの作成（エキスパートモード）", doctor_img, {10, 10});

    add<Button>(
        Button::Args{.text = "かんたんモードに切り替える",
                     .image = easy_img,
                     .on_click = [this] { host().show_page(host().permanent_page(PermanentPage::easy_chooser)); }})
        .place(350, 10);

    add<Label>(Label::Args{.text = "タスクの種類を選択してください。", .fg = colors::red}).place(10, 50);

    // The trigger buttons stand 110 pixels apart and are always enabled.
    add<Button>(Button::Args{.text = "日毎", .on_click = [this] { open_daily_form(); }}).place(20, 90);
    add<Button>(Button::Args{.text = "1回限り", .on_click = [this] { open_one_time_form(); }}).place(130, 90);
    add<Button>(Button::Args{.text = "ユーザーのログオン時", .on_click = [this] { open_logon_form(); }}).place(240, 90);
}

void ExpertChooser::open_daily_form() { open_form<DailyExpertForm>(*this, resolve_); }
void ExpertChooser::open_one_time_form() { open_form<OneTimeExpertForm>(*this, resolve_); }
void ExpertChooser::open_logon_form() { open_form<LogonExpertForm>(*this, resolve_); }

}  // namespace qm
