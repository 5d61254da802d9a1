#pragma once
// The shape of a task: its mode, easy kind, trigger and values, in one typed
// vocabulary that writes the task definition and reads a registered task back.
// The words the summaries, the list and the details box use for a shape are
// defined here once.
#include <optional>
#include <string>
#include <string_view>

#include "base/associations.h"
#include "base/datetime.h"
#include "base/task_definition.h"

namespace qm {

// The five ready-made actions of easy mode, with the numbers the forms and
// the defaults know them by.
enum class EasyKind { open_file = 1, open_application = 2, open_web_site = 3, shut_down = 4, restart = 5 };

// The forms that make a task.
enum class TaskMode { easy, expert };

// The repetition durations the expert daily form offers; absent is "無期限".
enum class RepetitionDuration { hour, twelve_hours, day, fifteen_days, thirty_days, half_year, year, ten_years };

// The label of a duration in the form's list ("1時間", ... "3650日間") and the
// ISO 8601 text the definition holds ("PT1H", ... "P3650D").
const char* duration_label(RepetitionDuration duration);
const char* duration_iso_text(RepetitionDuration duration);
// The duration of a label, and of an ISO text as the program writes it;
// none for "無期限" and every other text.
std::optional<RepetitionDuration> duration_of_label(std::string_view label);
std::optional<RepetitionDuration> duration_of_iso_text(std::string_view text);
// Every duration, in the order of the form's list.
inline constexpr RepetitionDuration kRepetitionDurations[] = {
    RepetitionDuration::hour,        RepetitionDuration::twelve_hours, RepetitionDuration::day,
    RepetitionDuration::fifteen_days, RepetitionDuration::thirty_days, RepetitionDuration::half_year,
    RepetitionDuration::year,        RepetitionDuration::ten_years};

// The words of a task's shape, as the summaries, the list and the details box
// show them.
namespace shape_words {
inline constexpr char kTaskName[] = "タスク名: ";
inline constexpr char kStart[] = "開始日時: ";
inline constexpr char kFile[] = "ファイル: ";
inline constexpr char kApplication[] = "アプリ: ";
inline constexpr char kUrl[] = "URL: ";
inline constexpr char kShutDown[] = "シャットダウン";
inline constexpr char kRestart[] = "再起動";
inline constexpr char kProgram[] = "プログラム: ";
inline constexpr char kArguments[] = "引数: ";
inline constexpr char kOneTime[] = "1回限り";
inline constexpr char kEveryDays[] = "日毎";
inline constexpr char kAtLogonSummary[] = "ユーザーのログオン時: ";
inline constexpr char kAtLogon[] = "ログオン時";
inline constexpr char kMinutesLater[] = "分後";
inline constexpr char kDuration[] = "繰り返しの継続期間: ";
inline constexpr char kUnlimited[] = "無期限";
inline constexpr char kExpiration[] = "有効期限: ";
inline constexpr char kPrivileges[] = "管理者権限: ";
inline constexpr char kWith[] = "あり";
inline constexpr char kWithout[] = "なし";
inline constexpr char kOtherTrigger[] = "その他のトリガー";
}  // namespace shape_words

// "管理者権限: あり" or "管理者権限: なし".
inline std::string privileges_line(bool highest) {
    return std::string(shape_words::kPrivileges) + (highest ? shape_words::kWith : shape_words::kWithout);
}

// The fixed programs of the easy kinds.
inline constexpr char kShellProgram[] = "C:\\Windows\\explorer.exe";
inline constexpr char kShutdownProgram[] = "C:\\Windows\\System32\\shutdown.exe";

// Paths compared as Windows compares them for ASCII letters: ignoring case.
bool same_path(std::string_view a, std::string_view b);

// The program a task starts and its arguments.
struct ProgramLine {
    std::string path;
    std::string arguments;
    friend bool operator==(const ProgramLine&, const ProgramLine&) = default;
};

// What each easy kind writes. A file goes in one pair of double quotes to
// the program associated with it, or to the shell when none is (`associated`
// empty); a web site to the user's browser where its registered command puts
// it; shut down and restart run the system's tool.
ProgramLine file_program(const std::string& associated, const std::string& file);
ProgramLine application_program(const std::string& exe);
ProgramLine web_site_program(const RegisteredCommand& browser, const std::string& url);
ProgramLine shut_down_program();
ProgramLine restart_program();
// Kinds whose tool needs the highest privileges whatever the form says.
bool forces_privileges(EasyKind kind);

// An easy kind read back from a program and its arguments by their shape,
// with the file, application or URL it opens; none when no easy kind writes
// such a line. The reading asks nothing of the system: which of the
// candidates the program really wrote is decided by writing it again.
struct EasyAction {
    EasyKind kind;
    std::string target;  // the file, the application or the URL; empty for 4 and 5
    friend bool operator==(const EasyAction&, const EasyAction&) = default;
};
std::optional<EasyAction> read_easy_action(const ProgramLine& line);

// The text of one double-quoted argument as the program receives it: the
// run of backslashes before the closing quote halved. None when the text is
// not exactly one quoted argument (a quote inside, an odd run of
// backslashes, which escapes the closing quote).
std::optional<std::string> unquoted_argument(std::string_view arguments);

// The summary line of an easy kind ("ファイル: ...", "シャットダウン").
std::string easy_action_line(EasyKind kind, const std::string& target);
// The third summary line: "1回限り", "3日毎", "ユーザーのログオン時: 15分後".
std::string trigger_summary_line(TriggerType trigger, std::optional<int> days_interval,
                                 std::optional<int> delay_minutes);

// The ISO texts of a day interval ("P3D") and of a logon delay ("PT15M").
std::string day_interval_text(int days);
std::string logon_delay_text(int minutes);
// The whole minutes of an ISO 8601 duration of days, hours, minutes and
// seconds ("PT5M", "PT1H30M"); none for other forms.
std::optional<long long> duration_minutes(const std::string& text);

// A checked task: everything the definition is built from, typed. Easy mode
// always repeats for ten years; expert mode repeats as long as `duration`
// says, and only when one is given.
struct TaskShape {
    TaskMode mode = TaskMode::easy;
    std::string exe;
    std::string arguments;
    TriggerType trigger = TriggerType::one_time;
    bool highest_privileges = false;
    LocalDateTime start;
    std::optional<LocalDateTime> end;             // expert only
    std::optional<int> days_interval;             // daily only
    std::optional<int> delay_minutes;             // logon only
    std::optional<RepetitionDuration> duration;  // expert only
    bool enabled = true;  // off only for a switched-off task changed in place
    friend bool operator==(const TaskShape&, const TaskShape&) = default;
};

// The definition registered for a shape, every write in registration order.
TaskDefinition build_definition(const TaskShape& shape);
// The logon type passed at registration.
LogonType registration_logon_type(bool highest_privileges);

}  // namespace qm
