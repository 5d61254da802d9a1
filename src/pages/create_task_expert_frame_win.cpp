/*
 * Builds the expert-mode chooser page, whose buttons lead to the daily, one-time and logon forms
 * or over to the easy-mode chooser. The forms are created anew on each click through `open_form`,
 * while the easy chooser is a permanent page of the host. The images and the resolver are set up
 * once in the constructor and serve every later build of the widgets.
 */
#include "pages/create_task_expert_frame_win.h"

#include <utility>

#include "base/error.h"
#include "pages/expert_frame_win.h"
#include "toolkit/controls_win.h"
#include "toolkit/fonts_win.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

namespace {

// Returns the arguments rather than a button, so a caller can still add to them, as the easy-mode
// button does with its image.
Button::Args snow_button(std::string text, std::function<void()> on_click) {
    Button::Args args;
    args.text = std::move(text);
    args.bg = "snow";
    args.on_click = std::move(on_click);
    return args;
}

}  // namespace

CreateTaskExpertFrame::CreateTaskExpertFrame(PageHost& host, ResourceResolver resolve)
    : Page(host), resolve_(resolve ? std::move(resolve) : ResourceResolver(resource_path)) {
    // Goes through the member `resolve_`, because the parameter has been moved from by now and may
    // have been empty, in which case `resource_path` stands in.
    easy_img = Image::load_file(resolve_("easy.png"));
    doctor_img = Image::load_file(resolve_("doctor1.png"));
}

void CreateTaskExpertFrame::create_widgets() {
    clear();
    Label::Args title;
    title.text = " タスクの作成（エキスパートモード）";
    title.image = doctor_img;
    title.font = kTitleFont;
    add<Label>(std::move(title)).place(10, 10);

    Button::Args easy = snow_button("かんたんモードに切り替える", [this] {
        host().show_page(host().permanent_page(PermanentPage::easy_chooser));
    });
    easy.image = easy_img;
    add<Button>(std::move(easy)).place(350, 10);

    Label::Args instruction;
    instruction.text = "タスクの種類を選択してください。";
    instruction.fg = "red";
    add<Label>(std::move(instruction)).place(10, 50);

    add<Button>(snow_button("日毎", [this] { set_daily_frame(); })).place(20, 90);
    add<Button>(snow_button("1回限り", [this] { set_one_time_frame(); })).place(130, 90);
    add<Button>(snow_button("ユーザーのログオン時", [this] { set_logon_frame(); })).place(240, 90);
}

// The form gets the same resolver as this page. It is shown only once `create_page` has returned;
// if that throws an Error, the message box appears and this page stays in view.
template <class Form>
void CreateTaskExpertFrame::open_form() {
    Form* form = nullptr;
    try {
        form = &host().template create_page<Form>(resolve_);
    } catch (const Error& error) {
        services().messages->show(MessageKind::error, "エラー", error.what());
        return;
    }
    host().show_page(*form);
}

void CreateTaskExpertFrame::set_daily_frame() { open_form<DailyFrame>(); }
void CreateTaskExpertFrame::set_one_time_frame() { open_form<OneTimeFrame>(); }
void CreateTaskExpertFrame::set_logon_frame() { open_form<LogonFrame>(); }

}  // namespace qm
