/*
 * Turns the scheduler's listed tasks into rows of Japanese column texts and carries out what the
 * user asks of one task. A listed task passes the author check, then row_of builds its column
 * texts; sorting and the summary work on the finished rows. Running, switching, deleting and
 * exporting start from a task name, and the author is compared again before anything is done. The
 * request class makes its scheduler calls inside fails, which turns a thrown Error into an error
 * box, except in read_again, which stays silent. delete_own_tasks and count_own_tasks let errors
 * through to their caller.
 */
#include "scheduling/created_tasks.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "base/error.h"
#include "base/file_io.h"
#include "base/utf8.h"
#include "base/task_definition.h"
#include "scheduling/datetime_rules.h"
#include "scheduling/task_shape.h"
#include "scheduling/text_rules.h"

namespace qm {

// The order is that of TaskColumn and of the texts row_of fills in: task_summary pairs title and
// text by index, so a column moved in one place must move in all three.
const std::array<const char*, kTaskColumnCount> kTaskColumnTitles = {
    "名前", "実行する内容", "トリガー", "次回の実行", "前回の実行", "前回の結果", "状態"};

namespace {

std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string clock_text(const LocalDateTime& s) { return two_digits(s.hour) + ":" + two_digits(s.minute); }

std::string moment_text(const LocalDateTime& s) {
    return std::to_string(s.year) + "/" + two_digits(s.month) + "/" + two_digits(s.day) + " " + clock_text(s);
}

std::string one_trigger_text(const ListedTrigger& t) {
    using namespace shape_words;
    const std::optional<LocalDateTime> start = read_datetime_text(t.start_boundary);
    std::string text;
    // The numbers are the Task Scheduler's trigger types: 1 is a one-time start, 2 daily, 9 logon.
    // A start boundary that read_datetime_text cannot read leaves the time out of the text instead
    // of failing.
    switch (t.type) {
    case 1: text = kOneTime + (start ? " " + moment_text(*start) : std::string()); break;
    case 2:
        text = std::to_string(t.days_interval > 0 ? t.days_interval : 1) + kEveryDays +
               (start ? " " + clock_text(*start) : std::string());
        break;
    case 9: {
        text = kAtLogon;
        if (const std::optional<long long> minutes = duration_minutes(t.delay); minutes && *minutes > 0)
            text += " " + std::to_string(*minutes) + kMinutesLater;
        else if (!t.delay.empty() && !minutes)
            text += " " + t.delay;
        break;
    }
    default: text = kOtherTrigger; break;
    }
    if (const std::optional<LocalDateTime> end = read_datetime_text(t.end_boundary)) text += "（有効期限 " + moment_text(*end) + "）";
    return text;
}

// A key of a time column: none after every time.
int compare_times(const std::optional<LocalDateTime>& a, const std::optional<LocalDateTime>& b) {
    if (!a || !b) return a ? -1 : (b ? 1 : 0);
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

int compare_rows(const TaskRow& a, const TaskRow& b, TaskColumn column) {
    switch (column) {
    case TaskColumn::next_run: return compare_times(a.task.next_run, b.task.next_run);
    case TaskColumn::last_run: return compare_times(a.task.last_run, b.task.last_run);
    case TaskColumn::last_result: {
        // Results compare as unsigned 32-bit values, so failures with the top bit set come after
        // status codes and small exit codes: 0x80070002 sorts above 0x00041303, though as a 32-bit
        // long it is negative. The mask drops the sign extension where long has 64 bits.
        const auto ua = static_cast<unsigned long>(a.task.last_result) & 0xFFFFFFFFul;
        const auto ub = static_cast<unsigned long>(b.task.last_result) & 0xFFFFFFFFul;
        return ua < ub ? -1 : (ub < ua ? 1 : 0);
    }
    default: {
        const int c = a.text(column).compare(b.text(column));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

}  // namespace

std::string run_time_text(const std::optional<LocalDateTime>& moment) {
    if (!moment) return "なし";
    return moment_text(*moment);
}

std::string action_text(const std::string& program, const std::string& arguments) {
    const std::optional<EasyAction> easy = read_easy_action({program, arguments});
    if (!easy) return program + " " + arguments;
    std::string text = easy_action_line(easy->kind, easy->target);
    // A file opened by a program of its own, not by the shell: which one.
    if (easy->kind == EasyKind::open_file && !same_path(program, kShellProgram))
        text += "（" + std::string(shape_words::kProgram) + program + "）";
    return text;
}

std::string trigger_text(const std::vector<ListedTrigger>& triggers) {
    if (triggers.empty()) return "なし";
    std::string text;
    for (const ListedTrigger& t : triggers) {
        if (!text.empty()) text += "、";
        text += one_trigger_text(t);
    }
    return text;
}

namespace {

// The scheduler's documented status and error codes, and the system errors
// a task's start commonly fails with, in the program's words.
struct CodeWords {
    unsigned long code;
    const char* words;
};
constexpr CodeWords kCodeWords[] = {
    {0x00041300, "実行の準備ができています"},
    {0x00041301, "実行中です"},
    {0x00041302, "無効になっています"},
    {0x00041303, "まだ実行されていません"},
    {0x00041304, "予定された実行はもうありません"},
    {0x00041305, "スケジュールに必要な設定がありません"},
    {0x00041306, "ユーザーによって終了されました"},
    {0x00041307, "有効なトリガーがありません"},
    {0x00041308, "イベント トリガーには実行時刻がありません"},
    {0x0004131B, "登録されましたが、一部のトリガーはタスクを開始しません"},
    {0x0004131C, "登録されましたが、バッチ ジョブとしてのログオン権限がないため開始できないことがあります"},
    {0x00041325, "実行を要求しました"},
    {0x80041309, "トリガーが見つかりません"},
    {0x8004130A, "実行に必要な設定がありません"},
    {0x8004130B, "実行中のインスタンスがありません"},
    {0x8004130C, "タスク スケジューラ サービスがインストールされていません"},
    {0x8004130D, "タスクを開けません"},
    {0x8004130E, "タスクではないか、タスクが壊れています"},
    {0x8004130F, "アカウント情報が見つかりません"},
    {0x80041310, "指定されたアカウントを確認できません"},
    {0x80041311, "セキュリティ データベースの破損が見つかり、リセットされました"},
    {0x80041312, "タスク スケジューラのセキュリティ サービスを利用できません"},
    {0x80041313, "タスクのバージョンがサポートされていないか、正しくありません"},
    {0x80041314, "アカウントの設定と実行時のオプションの組み合わせがサポートされていません"},
    {0x80041315, "タスク スケジューラ サービスが実行されていません"},
    {0x80041316, "タスクの XML に予期しない要素があります"},
    {0x80041317, "タスクの XML に予期しない名前空間の要素または属性があります"},
    {0x80041318, "タスクの XML の値の形式が正しくないか、範囲外です"},
    {0x80041319, "タスクの XML に必要な要素または属性がありません"},
    {0x8004131A, "タスクの XML の形式が正しくありません"},
    {0x8004131D, "タスクの XML に同じ種類の要素が多すぎます"},
    {0x8004131E, "トリガーの有効期限を過ぎたため開始できません"},
    {0x8004131F, "このタスクはすでに実行中です"},
    {0x80041320, "ユーザーがログオンしていないため実行されません"},
    {0x80041321, "タスクのイメージが壊れているか、改ざんされています"},
    {0x80041322, "タスク スケジューラ サービスを利用できません"},
    {0x80041323, "タスク スケジューラ サービスが混み合っています。しばらくしてからやり直してください"},
    {0x80041324, "実行を試みましたが、タスクの条件により実行されませんでした"},
    {0x80041326, "タスクが無効になっているため開始されませんでした"},
    {0x80041327, "以前のバージョンの Windows と互換性のない設定があります"},
    {0x80041328, "タスクの設定により、要求時の開始は許可されていません"},
    {0x80041329, "設定の組み合わせがスケジュール エンジンと互換性がありません"},
    {0x80041330, "タスクの定義に廃止された機能が使われています"},
    {0x80070002, "プログラムまたはファイルが見つかりません"},
    {0x80070005, "アクセスが拒否されました"},
    {0x800710E0, "オペレーターまたは管理者が要求を拒否しました"},
};

std::string code_hex(unsigned long code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", code);
    return hex;
}

const char* code_words(unsigned long code) {
    for (const CodeWords& entry : kCodeWords)
        if (entry.code == code) return entry.words;
    return nullptr;
}

// "0x8004130F": the text of a failure that nobody could put into words.
std::optional<unsigned long> bare_code(const std::string& text) {
    // Accepts the exact form code_hex writes: ten characters, a small x and capital hex digits.
    // Longer text or small letters a to f give none, so fails shows such a message unchanged.
    // Eight digits fit in 32 bits, so the value cannot overflow.
    if (text.size() != 10 || text.compare(0, 2, "0x") != 0) return std::nullopt;
    unsigned long code = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        code = code * 16 + static_cast<unsigned long>(digit);
    }
    return code;
}

}  // namespace

std::string result_text(long code, const std::string& system_text) {
    // The order of the tests matters. Zero is success, then the table is asked, since it holds
    // both status codes without the severity bit and failures with it; what is left is split by
    // that bit. So 0x00041301 gets its words from the table, 0xC0000005 gets the system's text or
    // the general word for an error, and 5 is reported as exit code 5.
    const unsigned long bits = static_cast<unsigned long>(code) & 0xFFFFFFFFul;
    if (bits == 0) return "成功";
    if (const char* words = code_words(bits)) return std::string(words) + " (" + code_hex(bits) + ")";
    // A failure has the severity bit; any other number is the program's own.
    if (bits & 0x80000000ul)
        return (system_text.empty() ? std::string("エラー") : system_text) + " (" + code_hex(bits) + ")";
    return "終了コード " + std::to_string(bits);
}

std::string state_text(const ListedTask& task) {
    // Running is tested first, so a task that was disabled while an instance still runs shows as
    // running.
    if (task.state == TaskState::running) return "実行中";
    if (!task.enabled || task.state == TaskState::disabled) return "無効";
    return "有効";
}

namespace {

// A task this program registered: its registration names the program as
// its author.
bool is_own_author(const std::string& author) { return author == kTaskAuthor; }

TaskRow row_of(const ListedTask& task) {
    TaskRow row{task, {}};
    row.texts = {task.name,
                 action_text(task.program, task.arguments),
                 trigger_text(task.triggers),
                 run_time_text(task.next_run),
                 run_time_text(task.last_run),
                 result_text(task.last_result, task.last_result_text),
                 state_text(task)};
    return row;
}

}  // namespace

std::vector<TaskRow> own_task_rows(const std::vector<ListedTask>& tasks) {
    std::vector<TaskRow> rows;
    for (const ListedTask& task : tasks)
        if (is_own_author(task.author)) rows.push_back(row_of(task));
    return rows;
}

// Looks for the shutdown tool and its switches, so that run_now knows whether to ask first. For
// the arguments "/r /t 0" the words are /r, /t and 0: /r sets restart, /t matches no letter and 0
// is too short, so the effect is restart. When several switches match, the last one decides.
PowerEffect power_effect(const std::string& program, const std::string& arguments) {
    // The tool by its file name, wherever it lies.
    const std::size_t slash = program.find_last_of("\\/");
    if (!same_path(program.substr(slash == std::string::npos ? 0 : slash + 1), "shutdown.exe")) return PowerEffect::none;
    PowerEffect effect = PowerEffect::none;
    std::size_t at = 0;
    while (at < arguments.size()) {
        const std::size_t end = std::min(arguments.find(' ', at), arguments.size());
        const std::string word = arguments.substr(at, end - at);
        at = end + 1;
        if (word.size() != 2 || (word[0] != '-' && word[0] != '/')) continue;
        const char letter = static_cast<char>(word[1] | 0x20);
        if (letter == 's' || letter == 'p') effect = PowerEffect::shutdown;
        if (letter == 'r' || letter == 'g') effect = PowerEffect::restart;
    }
    return effect;
}

void sort_rows(std::vector<TaskRow>& rows, TaskColumn column, bool ascending) {
    // Descending order tests c > 0 rather than negating the ascending test. Negation would call
    // equal rows ordered both ways, which breaks the strict ordering stable_sort requires, and
    // reversing the sorted list would turn equal rows around.
    std::stable_sort(rows.begin(), rows.end(), [&](const TaskRow& a, const TaskRow& b) {
        const int c = compare_rows(a, b, column);
        return ascending ? c < 0 : c > 0;
    });
}

std::string task_summary(const TaskRow& row) {
    std::string summary;
    for (size_t i = 0; i < kTaskColumnCount; ++i) {
        if (i) summary += "\n";
        summary += std::string(kTaskColumnTitles[i]) + ": " + row.texts[i];
    }
    summary += "\n" + std::string(shape_words::kProgram) + row.task.program;
    summary += "\n" + std::string(shape_words::kArguments) + row.task.arguments;
    summary += "\n" + privileges_line(row.task.highest_privileges);
    return summary;
}

std::string suggested_file_name(const std::string& task_name) {
    std::string name;
    for (char c : task_name) {
        // The cast keeps the bytes of Japanese UTF-8 text, negative where char is signed, from
        // passing as control characters. Each refused byte becomes one underscore: "A/B: 1" gives
        // "A_B_ 1.xml".
        const bool refused =
            static_cast<unsigned char>(c) < 0x20 || std::string("\\/:*?\"<>|").find(c) != std::string::npos;
        name += refused ? '_' : c;
    }
    return name + ".xml";
}

std::string utf16_file_bytes(const std::string& utf8_text) {
    std::string bytes = "\xFF\xFE";
    const auto unit = [&bytes](unsigned u) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>((u >> 8) & 0xFF);
    };
    for (char32_t c : decode_utf8(utf8_text)) {
        if (c >= 0x10000) {
            // A code point above 0xFFFF takes two units, the high one first. For U+1F600, v is
            // 0xF600, its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00,
            // written as 3D D8 00 DE.
            const unsigned v = static_cast<unsigned>(c) - 0x10000;
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        } else {
            unit(static_cast<unsigned>(c));
        }
    }
    return bytes;
}

int delete_own_tasks(Scheduler& scheduler) {
    int deleted = 0;
    for (const TaskAuthor& task : scheduler.list_task_authors()) {
        if (!is_own_author(task.author)) continue;
        // The list is complete before the first deletion, so deleting does not disturb the walk.
        // An Error from here ends the loop: tasks already deleted stay deleted and the count is
        // lost.
        scheduler.delete_task(task.name);
        ++deleted;
    }
    return deleted;
}

int count_own_tasks(Scheduler& scheduler) {
    const std::vector<TaskAuthor> tasks = scheduler.list_task_authors();
    return static_cast<int>(
        std::count_if(tasks.begin(), tasks.end(), [](const TaskAuthor& t) { return is_own_author(t.author); }));
}

// Gives true when the action failed, after the box has been shown, so callers can simply stop.
// Exceptions other than Error pass through. A message that is nothing but a code, such as
// 0x8004130F, goes through result_text to gain words; other messages appear as they are.
bool CreatedTasksRequest::fails(const std::function<void()>& action) {
    try {
        action();
        return false;
    } catch (const Error& error) {
        const std::string text = error.what();
        const std::optional<unsigned long> code = bare_code(text);
        services_.messages->show_error(code ? result_text(static_cast<long>(*code), "") : text);
        return true;
    }
}

std::vector<TaskRow> CreatedTasksRequest::list() {
    std::vector<TaskRow> rows;
    fails([&] { rows = own_task_rows(services_.scheduler->list_tasks(is_own_author)); });
    return rows;
}

RowReadAgain CreatedTasksRequest::read_again(const std::string& name) {
    // Three answers leave here: a row for the program's own task, a successful reading without a
    // row for one that is gone or has another author, and the default value with read false when
    // the scheduler throws an Error. fails is not used because it would open a box.
    try {
        const std::optional<ListedTask> task = services_.scheduler->find_task(name);
        if (!task || !is_own_author(task->author)) return {true, std::nullopt};
        return {true, row_of(*task)};
    } catch (const Error&) {
        return {};
    }
}

namespace {

void say_gone(MessageBoxes& messages, const std::string& name) {
    messages.show_error("タスク「" + name + "」はもう登録されていません。");
}

void say_not_own(MessageBoxes& messages, const std::string& name) {
    messages.show_error("タスク「" + name + "」はこのアプリで作成したものではなくなったため、操作できません。");
}

}  // namespace

// Each way out with none has shown its box by then, so callers return without a message of their
// own.
std::optional<ListedTask> CreatedTasksRequest::own_task(const std::string& name) {
    std::optional<ListedTask> task;
    if (fails([&] { task = services_.scheduler->find_task(name); })) return std::nullopt;
    if (!task) {
        say_gone(*services_.messages, name);
        return std::nullopt;
    }
    if (!is_own_author(task->author)) {
        say_not_own(*services_.messages, name);
        return std::nullopt;
    }
    return task;
}

ActedTask CreatedTasksRequest::act_on_own(const std::string& name, TaskAct act,
                                          const std::function<bool(const ListedTask&)>& may_act,
                                          std::optional<RowReadAgain>* row_after) {
    ActedTask outcome;
    // A failure leaves nothing known: not even whether it acted.
    if (fails([&] { outcome = services_.scheduler->act_on_own_task(name, act, is_own_author, may_act); }))
        return {ActedTask::Found::held, std::nullopt};
    // Gone and not_own show their box and go on to row_after; held returns at once, because
    // may_act refused and the caller may still want to ask. The failure above also reports held,
    // but without a task, and that is how run_now tells the two apart.
    switch (outcome.found) {
    case ActedTask::Found::gone: say_gone(*services_.messages, name); break;
    case ActedTask::Found::not_own: say_not_own(*services_.messages, name); break;
    case ActedTask::Found::held: return outcome;
    case ActedTask::Found::acted:
        // It acted but there is no task read afterwards: row_after keeps its old value, since an
        // empty row would mean that the task is gone.
        if (!outcome.task) return outcome;
        break;
    }
    if (row_after)
        *row_after = outcome.task ? RowReadAgain{true, row_of(*outcome.task)} : RowReadAgain{true, std::nullopt};
    return outcome;
}

// May take two passes. The first runs the task unless no_question finds that it shuts down or
// restarts the computer; then the outcome is held, the question is asked, and only a yes leads to
// the second pass, which has no such condition. The callback fills in effect during the first
// pass, and that supplies the wording of the question.
bool CreatedTasksRequest::run_now(const std::string& name, std::optional<RowReadAgain>* row_after) {
    PowerEffect effect = PowerEffect::none;
    const auto no_question = [&](const ListedTask& task) {
        effect = power_effect(task.program, task.arguments);
        return effect == PowerEffect::none;
    };
    ActedTask outcome = act_on_own(name, TaskAct::run, no_question, row_after);
    if (outcome.found == ActedTask::Found::held && outcome.task) {
        const char* what = effect == PowerEffect::shutdown ? "シャットダウン" : "再起動";
        if (!services_.messages->ask_default_no(
                "タスクの実行", "タスク「" + name + "」を今すぐ実行すると、コンピューターが" + what +
                                    "されます。実行しますか？"))
            return false;
        // The answer may have taken a while: the task is found once more.
        outcome = act_on_own(name, TaskAct::run, {}, row_after);
    }
    return outcome.found == ActedTask::Found::acted;
}

bool CreatedTasksRequest::set_enabled(const std::string& name, bool enabled, std::optional<RowReadAgain>* row_after) {
    return act_on_own(name, enabled ? TaskAct::enable : TaskAct::disable, {}, row_after).found ==
           ActedTask::Found::acted;
}

bool CreatedTasksRequest::remove(const std::string& name) {
    if (!own_task(name)) return false;
    if (!services_.messages->ask_default_no("タスクの削除", "タスク「" + name + "」を削除しますか？")) return false;
    // The question may stay open for long; the task can vanish or be replaced under the same name
    // meanwhile, so existence and author are checked again before the deletion.
    if (!own_task(name)) return false;
    return !fails([&] { services_.scheduler->delete_task(name); });
}

bool CreatedTasksRequest::export_xml(const std::string& name) {
    if (!own_task(name)) return false;
    std::optional<std::string> path;
    std::string document;
    // The document is read first: a task that has gone is not offered for saving.
    if (fails([&] { document = services_.scheduler->task_xml(name); })) return false;
    if (fails([&] { path = services_.dialogs->save_file(FileFilter::task_xml, suggested_file_name(name)); }) || !path)
        return false;
    if (fails([&] { save_file_atomically(*path, utf16_file_bytes(document), writer_); })) return false;
    services_.messages->show(MessageKind::information, "", "保存しました。");
    return true;
}

void CreatedTasksRequest::show_summary(const TaskRow& row) {
    services_.messages->show(MessageKind::information, "タスクの内容", task_summary(row));
}

}  // namespace qm
