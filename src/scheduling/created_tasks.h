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
// "成功" for 0, else the code in hex and the system's words for it.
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

// Writes a whole file; throws qm::Error with the system's text when it cannot.
using FileWriter = std::function<void(const std::string& path, const std::string& bytes)>;
// The writer of the real file system.
void write_whole_file(const std::string& path, const std::string& bytes);

// Deletes every task of the root folder whose author is the program's, and
// nothing else; the number deleted. Throws at the first failure.
int delete_own_tasks(Scheduler& scheduler);
// How many tasks of the root folder the program made.
int count_own_tasks(Scheduler& scheduler);

// The handlers of the page's actions. Each shows a failure in the error box
// "エラー" with the failure's own text and gives false, having changed
// nothing; true when the task changed and the list must be read again.
class CreatedTasksRequest {
public:
    explicit CreatedTasksRequest(const Services& services, FileWriter writer = {})
        : services_(services), writer_(writer ? writer : write_whole_file) {}

    // The program's tasks; none, after the error box, when the service fails.
    std::vector<TaskRow> list();
    bool run_now(const std::string& name);
    bool set_enabled(const std::string& name, bool enabled);
    // Asks first, naming the task; no is the default answer.
    bool remove(const std::string& name);
    // Asks where to save, then writes the task's document there.
    bool export_xml(const std::string& name);
    void show_summary(const TaskRow& row);

private:
    bool fails(const std::function<void()>& action);
    Services services_;
    FileWriter writer_;
};

}  // namespace qm
