#include "pages/easy_chooser_win.h"

#include "pages/easy_forms_win.h"
#include "pages/form_rows_win.h"

namespace qm {

namespace {

// The radio buttons of the kinds 1 to 5. Each is 300 wide; a later one lies
// above an earlier one, so each shows and takes clicks from its own x up to
// the next one's.
struct Kind {
    int x;
    bool offers_logon;
};
constexpr Kind kKinds[] = {{50, true}, {150, true}, {250, true}, {380, false}, {490, false}};
constexpr int kRadioY = 80;
constexpr int kRadioWidth = 300;
constexpr int kRadioHeight = 40;
constexpr int kTriggerY = 190;

// Puts `upper` directly above `lower` among their siblings. Both then leave
// alone what a sibling above covers: the lower one would paint its whole
// width over the upper one otherwise.
void stack_above(Widget& upper, Widget& lower) {
    for (HWND hwnd : {upper.ensure_window(), lower.ensure_window()}) clip_siblings(hwnd);
    HWND above_lower = GetWindow(lower.ensure_window(), GW_HWNDPREV);
    SetWindowPos(upper.ensure_window(), above_lower ? above_lower : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

EasyChooser::EasyChooser(PageHost& host, ResourceResolver resolve)
    : Page(host), resolve_(resolve ? std::move(resolve) : ResourceResolver(resource_path)) {
    easy_img = Image::load_file(resolve_("easy.png"));
    doctor_img = Image::load_file(resolve_("doctor1.png"));
}

void EasyChooser::create_widgets() {
    fields_ = {};
    auto kind = std::make_shared<IntVar>(1);

    add_page_title(*this, " タスクの作成（かんたんモード）", easy_img, {10, 10});
    PageHost& h = host();
    add<Button>(Button::Args{.text = "エキスパートモードに切り替える",
                             .image = doctor_img,
                             .on_click = [&h] { h.show_page(h.permanent_page(PermanentPage::expert_chooser)); }})
        .place(350, 10);
    add<Label>(Label::Args{.text = "①設定するタスクを選択してください。", .fg = colors::red}).place(10, 50);

    RadioButton* below = nullptr;
    for (int i = 0; i < 5; ++i) {
        const Kind& k = kKinds[i];
        auto& radio = add<RadioButton>(
            RadioButton::Args{.text = kind_name(static_cast<EasyKind>(i + 1)),
                              .variable = kind,
                              .value = i + 1,
                              .on_select = k.offers_logon ? std::function<void()>([this] { enable_button(); })
                                                          : std::function<void()>([this] { disable_button(); })});
        radio.place(k.x, kRadioY, kRadioWidth, kRadioHeight);
        if (below) stack_above(radio, *below);
        below = &radio;
    }

    add<Label>(Label::Args{.text = "②タスクの種類を選択してください。", .fg = colors::red}).place(10, 150);
    fields_.daily =
        &add<Button>(Button::Args{.text = "日毎", .on_click = [this, kind] { open_daily_form(static_cast<EasyKind>(kind->get())); }});
    fields_.daily->place(20, kTriggerY);
    fields_.one_time =
        &add<Button>(Button::Args{.text = "1回限り", .on_click = [this, kind] { open_one_time_form(static_cast<EasyKind>(kind->get())); }});
    fields_.one_time->place(130, kTriggerY);
    fields_.logon = &add<Button>(
        Button::Args{.text = "ユーザーのログオン時", .on_click = [this, kind] { open_logon_form(static_cast<EasyKind>(kind->get())); }});
    fields_.logon->place(240, kTriggerY);
}

void EasyChooser::open_daily_form(EasyKind kind) {
    open_form<DailyEasyForm>(*this, kind, resolve_);
}

void EasyChooser::open_one_time_form(EasyKind kind) {
    open_form<OneTimeEasyForm>(*this, kind, resolve_);
}

void EasyChooser::open_logon_form(EasyKind kind) {
    open_form<LogonEasyForm>(*this, kind, resolve_);
}

void EasyChooser::enable_button() {
    if (fields_.logon) fields_.logon->set_enabled(true);
}

void EasyChooser::disable_button() {
    if (fields_.logon) fields_.logon->set_enabled(false);
}

}  // namespace qm
