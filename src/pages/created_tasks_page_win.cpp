#include "pages/created_tasks_page_win.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "pages/easy_forms_win.h"
#include "pages/expert_forms_win.h"
#include "pages/form_rows_win.h"
#include "scheduling/task_reading.h"

namespace qm {

namespace {

// Widths of the list's columns at 96 DPI, in the order of kTaskColumnTitles.
constexpr int kColumnWidths[kTaskColumnCount] = {105, 130, 140, 125, 125, 80, 45};
constexpr int kButtonWidth = 100;
constexpr int kButtonStep = 108;
constexpr int kButtonY = 500;

// Names what a click will do, not the present state: an enabled task gives "無効にする".
const char* toggle_text(const ListedTask& task) { return task.enabled ? "無効にする" : "有効にする"; }

}  // namespace

void CreatedTasksPage::create_widgets() {
    // Every showing reads a fresh list.
    fields_ = {};

    add_page_title(*this, " 作成したタスク", nullptr, {10, 10});

    ListView::Args list;
    list.name = "作成したタスクの一覧";
    for (size_t i = 0; i < kTaskColumnCount; ++i) list.columns.push_back({kTaskColumnTitles[i], kColumnWidths[i]});
    list.on_column_click = [this](int column) { sort_by(column); };
    list.on_selection_change = [this] { update_buttons(); };
    list.on_activate = [this] {
        if (const std::optional<TaskRow> row = selected_row()) show_summary(*row);
    };
    list.on_context_menu = [this](POINT at) {
        if (std::unique_ptr<Menu> menu = context_menu()) menu->popup(window(), at.x, at.y);
    };
    list.on_delete_key = [this] {
        if (const std::optional<TaskRow> row = selected_row()) delete_task(row->task.name);
    };
    list.on_refresh_key = [this] { refresh(); };
    fields_.list = &add<ListView>(std::move(list));
    fields_.list->place(10, 45, 780, 440);

    // Each button acts on the task selected at the moment of the click.
    const auto on_selected = [this](std::function<void(const TaskRow&)> action) {
        return [this, action] {
            if (const std::optional<TaskRow> row = selected_row()) action(*row);
        };
    };
    Button& run = add<Button>(Button::Args{
        .text = "今すぐ実行", .on_click = on_selected([this](const TaskRow& r) { run_now(r.task.name); })});
    Button& change = add<Button>(
        Button::Args{.text = "変更", .on_click = on_selected([this](const TaskRow& r) { open_task(r.task.name, false); })});
    Button& copy = add<Button>(
        Button::Args{.text = "複製", .on_click = on_selected([this](const TaskRow& r) { open_task(r.task.name, true); })});
    fields_.toggle_button = &add<Button>(
        Button::Args{.text = "無効にする",
                     .on_click = on_selected([this](const TaskRow& r) { set_enabled(r.task.name, !r.task.enabled); })});
    Button& remove = add<Button>(
        Button::Args{.text = "削除", .on_click = on_selected([this](const TaskRow& r) { delete_task(r.task.name); })});
    Button& save = add<Button>(Button::Args{
        .text = "XMLで保存", .on_click = on_selected([this](const TaskRow& r) { export_xml(r.task.name); })});
    fields_.row_buttons = {&run, &change, &copy, fields_.toggle_button, &remove, &save};
    for (size_t i = 0; i < fields_.row_buttons.size(); ++i)
        fields_.row_buttons[i]->place(10 + static_cast<int>(i) * kButtonStep, kButtonY, kButtonWidth);
    add<Button>(Button::Args{.text = "最新の情報に更新", .on_click = [this] { refresh(); }}).place(660, kButtonY, 130);

    rows_ = request_.list();
    show_rows(std::exchange(select_on_show_, std::nullopt));
}

void CreatedTasksPage::refresh() {
    // Taken before `rows_` is replaced, since the selected index is only meaningful for the old
    // rows. The task is then found again by name.
    const std::optional<TaskRow> kept = selected_row();
    rows_ = request_.list();
    show_rows(kept ? std::optional<std::string>(kept->task.name) : std::nullopt);
}

void CreatedTasksPage::show_rows(const std::optional<std::string>& select_name) {
    // Sorting comes before the search for the selected name, so the index found is the one in the
    // displayed order. With `sort_column_` at -1 the order from `request_` is kept.
    if (sort_column_ >= 0) sort_rows(rows_, static_cast<TaskColumn>(sort_column_), ascending_);
    std::vector<std::vector<std::string>> texts;
    // Stays -1 when no name was given or the task is gone, which `selected_row` reads as no
    // selection.
    int selected = -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        texts.emplace_back(rows_[i].texts.begin(), rows_[i].texts.end());
        if (select_name && rows_[i].task.name == *select_name) selected = static_cast<int>(i);
    }
    fields_.list->set_rows(texts);
    fields_.list->set_sort_mark(sort_column_, ascending_);
    fields_.list->select(selected);
    update_buttons();
}

void CreatedTasksPage::update_buttons() {
    const std::optional<TaskRow> row = selected_row();
    for (Button* button : fields_.row_buttons) button->set_enabled(row.has_value());
    if (fields_.toggle_button) fields_.toggle_button->set_text(row ? toggle_text(row->task) : "無効にする");
}

// Returns a copy, so the name an action receives by reference stays valid while `refresh()`
// replaces `rows_`.
std::optional<TaskRow> CreatedTasksPage::selected_row() const {
    if (!fields_.list) return std::nullopt;
    const int index = fields_.list->selected();
    if (index < 0 || index >= static_cast<int>(rows_.size())) return std::nullopt;
    return rows_[static_cast<size_t>(index)];
}

void CreatedTasksPage::sort_by(int column) {
    if (column < 0 || column >= static_cast<int>(kTaskColumnCount)) return;
    // A first click on column 2 sorts ascending, a second descending; a click on column 0 then
    // starts ascending again.
    ascending_ = column == sort_column_ ? !ascending_ : true;
    sort_column_ = column;
    const std::optional<TaskRow> kept = selected_row();
    show_rows(kept ? std::optional<std::string>(kept->task.name) : std::nullopt);
}

void CreatedTasksPage::act(const std::string& taskname,
                           const std::function<void(std::optional<RowReadAgain>& row_after)>& action) {
    // One action at a time: a second click that arrives while the first
    // one's question is up is dropped.
    if (handler_running()) return;
    const HandlerScope running(*this);
    std::optional<RowReadAgain> row_after;
    action(row_after);
    update_row(taskname, row_after);
}

void CreatedTasksPage::update_row(const std::string& taskname, const std::optional<RowReadAgain>& read) {
    if (!fields_.list) return;
    const RowReadAgain again = read ? *read : request_.read_again(taskname);
    if (!again.read) return;
    const auto at = std::find_if(rows_.begin(), rows_.end(), [&](const TaskRow& r) { return r.task.name == taskname; });
    if (at == rows_.end()) return;
    const int index = static_cast<int>(at - rows_.begin());
    const std::optional<TaskRow> kept = selected_row();
    if (!again.row) {
        rows_.erase(at);
        fields_.list->remove_row(index);
        update_buttons();
        return;
    }
    *at = *again.row;
    // A row whose sorted place changed is shown in its new place.
    if (sort_column_ >= 0) {
        std::vector<TaskRow> sorted = rows_;
        sort_rows(sorted, static_cast<TaskColumn>(sort_column_), ascending_);
        if (sorted[static_cast<size_t>(index)].task.name != taskname) {
            show_rows(kept ? std::optional<std::string>(kept->task.name) : std::nullopt);
            return;
        }
    }
    fields_.list->set_row(index, std::vector<std::string>(at->texts.begin(), at->texts.end()));
    update_buttons();
}

void CreatedTasksPage::run_now(const std::string& taskname) {
    act(taskname, [&](std::optional<RowReadAgain>& row_after) { request_.run_now(taskname, &row_after); });
}

void CreatedTasksPage::set_enabled(const std::string& taskname, bool enabled) {
    act(taskname,
        [&](std::optional<RowReadAgain>& row_after) { request_.set_enabled(taskname, enabled, &row_after); });
}

void CreatedTasksPage::delete_task(const std::string& taskname) {
    act(taskname, [&](std::optional<RowReadAgain>&) { request_.remove(taskname); });
}

void CreatedTasksPage::export_xml(const std::string& taskname) {
    act(taskname, [&](std::optional<RowReadAgain>&) { request_.export_xml(taskname); });
}

void CreatedTasksPage::show_summary(const TaskRow& row) { request_.show_summary(row); }

namespace {

// Makes the form of the trigger, opened with the task's values, and shows it.
template <class Form, class Values, class... Args>
void show_opened_form(PageHost& host, const Values& values, const FormOpening& opening, Args&&... args) {
    Form& form = host.create_page<Form>(std::forward<Args>(args)...);
    form.open_task(values, opening);
    host.show_page(form);
}

}  // namespace

void CreatedTasksPage::show_registered(const std::string& taskname) {
    // Seen again when the form goes, read anew; built anew, it selects the task too.
    select_on_show_ = taskname;
    if (!fields_.list) return;
    rows_ = request_.list();
    show_rows(taskname);
}

void CreatedTasksPage::open_task(const std::string& taskname, bool copy) {
    if (handler_running()) return;
    std::optional<TaskOpening> opening;
    {
        const HandlerScope running(*this);
        opening = open_registered_task(services(), taskname, copy);
    }
    if (!opening) return;
    const FormOpening how{.changing = copy ? std::nullopt : std::optional<std::string>(taskname),
                          .enabled = opening->enabled,
                          .title_suffix = copy ? kCopyTitleSuffix : kChangeTitleSuffix,
                          .registered = [this](const std::string& name) { show_registered(name); }};
    PageHost& h = host();
    try {
        if (opening->mode == TaskMode::easy) {
            const EasyTaskValues& v = *opening->easy;
            switch (v.trigger_type) {
            case TriggerType::daily: show_opened_form<DailyEasyForm>(h, v, how, v.kind); break;
            case TriggerType::one_time: show_opened_form<OneTimeEasyForm>(h, v, how, v.kind); break;
            case TriggerType::logon: show_opened_form<LogonEasyForm>(h, v, how, v.kind); break;
            }
        } else {
            const ExpertTaskValues& v = *opening->expert;
            switch (v.trigger_type) {
            case TriggerType::daily: show_opened_form<DailyExpertForm>(h, v, how, ResourceResolver{}); break;
            case TriggerType::one_time: show_opened_form<OneTimeExpertForm>(h, v, how, ResourceResolver{}); break;
            case TriggerType::logon: show_opened_form<LogonExpertForm>(h, v, how, ResourceResolver{}); break;
            }
        }
    } catch (const Error& failure) {
        // A form whose picture is gone is not made; this page stays.
        services().messages->show_error(failure.what());
    }
}

std::unique_ptr<Menu> CreatedTasksPage::context_menu() {
    const std::optional<TaskRow> row = selected_row();
    if (!row) return nullptr;
    auto menu = std::make_unique<Menu>(Menu::Kind::popup);
    const std::string name = row->task.name;
    const bool enabled = row->task.enabled;
    menu->add_command("今すぐ実行(R)", [this, name] { run_now(name); });
    menu->add_command("変更(M)", [this, name] { open_task(name, false); });
    menu->add_command("複製(C)", [this, name] { open_task(name, true); });
    if (enabled)
        menu->add_command("無効にする(I)", [this, name] { set_enabled(name, false); });
    else
        menu->add_command("有効にする(E)", [this, name] { set_enabled(name, true); });
    menu->add_command("削除(D)", [this, name] { delete_task(name); });
    menu->add_command("XMLで保存(X)", [this, name] { export_xml(name); });
    menu->add_separator();
    menu->add_command("詳細を表示(V)", [this, row] { show_summary(*row); });
    menu->add_command("最新の情報に更新(F)", [this] { refresh(); });
    return menu;
}

}  // namespace qm
