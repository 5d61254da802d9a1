#pragma once
// The page "作成したタスク": the tasks the program made, in a list of their
// name, action, trigger, next and last run, last result and state, read
// from the scheduler on every showing and on "最新の情報に更新" (or F5). The
// selected task can be run now, switched off or on, deleted (or Delete) and
// saved as XML, by the buttons below the list or the list's right-click
// menu; Enter or a double click shows its whole summary. An action runs
// one at a time, and after it, done or not, its task's row is read again:
// changed, it is shown anew; gone or no longer the program's own, it leaves
// the list.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scheduling/created_tasks.h"
#include "toolkit/controls_win.h"
#include "toolkit/list_view_win.h"
#include "toolkit/menu_win.h"
#include "widgets/page_win.h"

namespace qm {

class CreatedTasksPage : public Page {
public:
    explicit CreatedTasksPage(PageHost& host) : Page(host), request_(services()) {}

    // Builds the page anew and reads the list from the scheduler.
    void create_widgets() override;

    // Reads the list again, keeping the sort and, when it is still there,
    // the selected task.
    void refresh();
    // The handlers of the actions, with the selected task's values.
    void run_now(const std::string& taskname);
    void set_enabled(const std::string& taskname, bool enabled);
    void delete_task(const std::string& taskname);
    void export_xml(const std::string& taskname);
    void show_summary(const TaskRow& row);
    // Opens the task's form filled from the task, to change it in place
    // (copy false) or to register a copy; after the registration this page
    // is shown again with the registered task selected.
    void open_task(const std::string& taskname, bool copy);
    // Sorts by a column; a second click on the same column turns the order round.
    void sort_by(int column);

    // The list's right-click menu for the selected task; none without one.
    std::unique_ptr<Menu> context_menu();
    // The rows in the order shown.
    const std::vector<TaskRow>& rows() const { return rows_; }
    ListView* list() const { return fields_.list; }

private:
    // The widgets of the newest build.
    struct Fields {
        ListView* list = nullptr;
        std::vector<Button*> row_buttons;  // the buttons that act on the selected task
        Button* toggle_button = nullptr;
    };

    std::optional<TaskRow> selected_row() const;
    void show_rows(const std::optional<std::string>& select_name);
    // Shows the task's row as it is now: as the action read it, else read again.
    void update_row(const std::string& taskname, const std::optional<RowReadAgain>& read = std::nullopt);
    // Runs an action unless another one is running, then updates its row.
    // The action may give the row as it read it after acting.
    void act(const std::string& taskname, const std::function<void(std::optional<RowReadAgain>& row_after)>& action);
    void update_buttons();
    // The list read again with a task registered from a form opened here selected.
    void show_registered(const std::string& taskname);

    std::vector<TaskRow> rows_;
    int sort_column_ = -1;
    bool ascending_ = true;
    Fields fields_;
    CreatedTasksRequest request_;
    std::optional<std::string> select_on_show_;  // a task registered from a form opened here
};

}  // namespace qm
