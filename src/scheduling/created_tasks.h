#pragma once
// The tasks the program made, as the page "作成したタスク" shows them, and
// what the page's buttons do with one: run it now, switch it off or on,
// delete it and save its document. Portable: the scheduler, the boxes, the
// save dialog and the file come through their ports.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/file_dialog_port.h"
#include "base/file_io.h"
#include "base/scheduler.h"
#include "base/services.h"

namespace qm {

// The list's columns, in their order.
enum class TaskColumn { name, action, trigger, next_run, last_run, last_result, state };
inline constexpr size_t kTaskColumnCount = 7;
// The headers of the columns.
extern const std::array<const char*, kTaskColumnCount> kTaskColumnTitles;

// One task of the list with the text of each column.
struct TaskRow {
    ListedTask task;
    std::array<std::string, kTaskColumnCount> texts;
    const std::string& text(TaskColumn column) const { return texts[static_cast<size_t>(column)]; }
};

// "2026/12/24 10:00"; "なし" for none.
std::string run_time_text(const std::optional<LocalDateTime>& moment);
// What the task starts, in the words of the confirmation summaries where the
// command line is one the program writes ("URL: ...", "ファイル: ...",
// "アプリ: ...", "シャットダウン", "再起動"), else the program and its arguments.
std::string action_text(const std::string& program, const std::string& arguments);
// "3日毎 09:00", "1回限り 2026/12/24 10:00", "ログオン時 5分後", each with
// "（有効期限 ...）" after it when the trigger has an end; several joined by "、".
std::string trigger_text(const std::vector<ListedTrigger>& triggers);
// The last result in words: "成功" for 0; the scheduler's documented status
// and error codes (and the few system errors a task commonly ends with) in
// the program's own words, the system's words (`system_text`) for another
// failure, each with the code after it ("まだ実行されていません
// (0x00041303)"); "終了コード N" for a program's own exit code.
std::string result_text(long code, const std::string& system_text);
// "実行中", "無効" or "有効".
std::string state_text(const ListedTask& task);

// The tasks whose registration author is the program's, in the service's order.
std::vector<TaskRow> own_task_rows(const std::vector<ListedTask>& tasks);
// Orders the rows by a column: times in time order (none last), results by
// their code, the other columns by their text; rows that compare equal keep
// their order.
void sort_rows(std::vector<TaskRow>& rows, TaskColumn column, bool ascending);
// Every line of the read-only summary box.
std::string task_summary(const TaskRow& row);
// The file name the save dialog offers: the task's name with the characters a
// file name cannot hold replaced by "_", and ".xml".
std::string suggested_file_name(const std::string& task_name);
// A document as the scheduler's console and schtasks /xml read it: UTF-16
// little-endian with a byte order mark.
std::string utf16_file_bytes(const std::string& utf8_text);

// What a task's run does to the computer itself: nothing, or it shuts the
// computer down or restarts it (the system's shutdown tool with its
// switch for either).
enum class PowerEffect { none, shutdown, restart };
PowerEffect power_effect(const std::string& program, const std::string& arguments);

// Deletes every task of the root folder whose author is the program's, and
// nothing else, reading no more of each task than its author; the number
// deleted. Throws at the first failure.
int delete_own_tasks(Scheduler& scheduler);
// How many tasks of the root folder the program made, read as delete_own_tasks reads them.
int count_own_tasks(Scheduler& scheduler);

// One task read again after an action.
struct RowReadAgain {
    bool read = false;          // false: it could not be read, nothing is known
    std::optional<TaskRow> row;  // none: gone, or no longer the program's own
};

// The handlers of the page's actions. Each reads the task again first and
// acts only when it is still the program's own, else says why not. A
// failure shows the error box "エラー" with the failure's own text (a bare
// code in the words of the list's results). Each gives true when it did
// what it was asked, false when it did not.
class CreatedTasksRequest {
public:
    explicit CreatedTasksRequest(const Services& services, ContentWriter writer = {})
        : services_(services), writer_(std::move(writer)) {}

    // The program's tasks; none, after the error box, when the service fails.
    std::vector<TaskRow> list();
    // The row of one task as the list would show it now; no box.
    RowReadAgain read_again(const std::string& name);
    // A task that shuts the computer down or restarts it asks first; no is
    // the default answer. Both act on the task as they find it, and give
    // its row as it is afterwards in `row_after` (when asked for) wherever
    // they read it: else it is left as it was.
    bool run_now(const std::string& name, std::optional<RowReadAgain>* row_after = nullptr);
    bool set_enabled(const std::string& name, bool enabled, std::optional<RowReadAgain>* row_after = nullptr);
    // Asks first, naming the task; no is the default answer.
    bool remove(const std::string& name);
    // Asks where to save, then saves the task's document there in one step:
    // a failed save leaves the file that was there as it was.
    bool export_xml(const std::string& name);
    void show_summary(const TaskRow& row);

private:
    bool fails(const std::function<void()>& action);
    // The task when it is still there and the program's own; else, after
    // the box that says why not, none.
    std::optional<ListedTask> own_task(const std::string& name);
    // The action on the task as it is found, when it is the program's own;
    // else the box that says why not. A failure shows its box.
    ActedTask act_on_own(const std::string& name, TaskAct act, const std::function<bool(const ListedTask&)>& may_act,
                         std::optional<RowReadAgain>* row_after);
    Services services_;
    ContentWriter writer_;
};

}  // namespace qm
