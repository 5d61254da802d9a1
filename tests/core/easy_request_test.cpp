// The easy-mode request: every box in the order it can come, the program and
// arguments by task kind, the summary byte for byte, and the definition that
// the easy variant registers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes.h"
#include "scheduling/easy_request.h"

namespace qm {
namespace {

using fakes::Box;
using fakes::BoxKind;
using fakes::FakeServices;
using fakes::moment;
using fakes::written;

// The three programs that requests are expected to resolve to. They are present on disk in prepare
// and reappear as expected paths, so a case can remove one from the world and still expect its
// path. The explorer path is what a file without an associated program is opened with, and the
// shutdown program serves both the shut-down and the restart kind.
const std::string shell_exe = "C:\\Windows\\explorer.exe";
const std::string shutdown_exe = "C:\\Windows\\System32\\shutdown.exe";
const std::string browser_exe = "C:\\Program Files\\Browser\\browser.exe";

// The twelve values a form hands to set_task; by default a valid daily
// request to open an application.
struct EasyInput {
    // The kind decides which of filename, exe and url is read as the target. A case that changes
    // it also resets exe and fills the matching field, so that the default application is not left
    // behind in the request.
    EasyKind kind = EasyKind::open_application;
    std::string taskname = "Backup";
    std::optional<std::string> filename;
    std::optional<std::string> exe = "C:\\Tools\\backup.exe";
    std::optional<std::string> url;
    bool administrator_privileges = false;
    TriggerType trigger_type = TriggerType::daily;
    std::optional<std::string> interval = "P3D";
    std::string start_date = "2021/03/05";
    // Hour and minute are single digits on purpose: the summary and the start boundary must pad
    // them, so 9 and 7 come out as 09:07.
    std::string start_hour = "9";
    std::string start_minute = "7";
    // Minutes to wait after a logon, filled in by the logon case alone.
    std::optional<std::string> delay_num;
};

// The form's fields are copied across by name. Designated initializers must follow the declaration
// order of EasyTaskValues, so a field added there goes in at the same place here.
EasyTaskValues values_of(const EasyInput& in) {
    return EasyTaskValues{.kind = in.kind,
                          .taskname = in.taskname,
                          .filename = in.filename,
                          .exe = in.exe,
                          .url = in.url,
                          .administrator_privileges = in.administrator_privileges,
                          .trigger_type = in.trigger_type,
                          .interval = in.interval,
                          .start_date = in.start_date,
                          .start_hour = in.start_hour,
                          .start_minute = in.start_minute,
                          .delay_num = in.delay_num};
}

// The request lives for this one call. What it did is read afterwards from the world, which
// outlives it, and the returned field tells where the form would put the focus.
TaskField run(FakeServices& world, const EasyInput& in) {
    EasyTaskRequest request(world.services(), world.counted_cancel());
    return request.set_task(values_of(in));
}

// A world in which the default input registers: the clock well before the
// start, the programs present.
void prepare(FakeServices& world) {
    // Four days before the default start of 2021/03/05 09:07, so the test for a future start
    // passes unless a case moves the clock or the start.
    world.clock.time = moment(2021, 3, 1, 12, 0, 0, 0);
    // Files count as existing when they are in this set. The gone.txt and gone.exe of the cases
    // are left out of it, and a case that names another program has to insert it, or the request
    // asks the program question first.
    world.files.files = {"C:\\Tools\\backup.exe", shell_exe,         shutdown_exe, browser_exe,
                         "C:\\data\\report.txt",  "C:\\data\\README"};
    // A single association: .txt leads to Notepad, and README, which has no extension, finds no
    // program and falls back to the shell.
    world.associations.programs = {{".txt", "C:\\Windows\\notepad.exe"}};
    // Both schemes use the same program with different argument templates, so the registered
    // arguments show which scheme was looked up. The http template quotes its %1 and the https one
    // does not, and the typed text is put in its place as it stands.
    world.associations.browsers = {{"http", {browser_exe, "-url \"%1\""}},
                                   {"https", {browser_exe, "--single-argument %1"}}};
}

Box warning(const std::string& text) { return {BoxKind::warning, "警告", text}; }
Box error(const std::string& text) { return {BoxKind::error, "エラー", text}; }
Box question(const std::string& title, const std::string& text) { return {BoxKind::question, title, text}; }
// This question has a box kind of its own, with no as the default button, so that a hasty Enter
// does not replace an existing task. The other questions use the plain kind.
const Box overwrite_question = {BoxKind::question_default_no, "タスク名の確認",
                                "同じ名前のタスクが存在します。上書きしますか？"};
const Box program_question = {BoxKind::question, "プログラムの確認",
                              "指定のプログラムが見つかりません。\nそのまま設定しますか？"};
const Box done = {BoxKind::information, "", "設定しました。"};
// The summary goes into the question unchanged, followed by a fixed last line. Cases therefore
// give the bare summary and leave the closing words to this function.
Box confirmation(const std::string& summary) { return question("設定内容の確認", summary + "\nで設定しますか？"); }
// The summary for an unchanged EasyInput: start hour 9 and minute 7 are padded to 09:07, P3D reads
// as 3日毎, and the last line names the target as it was typed.
const std::string default_summary =
    "タスク名: Backup\n開始日時: 2021/03/05 09:07\n3日毎\nアプリ: C:\\Tools\\backup.exe";

// One run of set_task from input to outcome. The boxes and scheduler calls are compared as whole
// ordered lists, so an extra, missing or misplaced step fails the case.
struct BoxCase {
    const char* name;
    // Runs after prepare and may change both the input and the world, for instance to remove a
    // browser or make a lookup fail.
    std::function<void(EasyInput&, FakeServices&)> arrange;
    // Answers to the questions in the order they are asked. Warnings, errors and the final
    // information box use none, so an overwrite followed by a confirmation takes two answers
    // although three boxes appear.
    std::vector<bool> answers;
    std::vector<Box> boxes;
    // Each entry is the call, a space and the task name. For the name made of one blank this gives
    // two spaces at the end, which shows that the name is not trimmed.
    std::vector<std::string> scheduler_calls;
    // True when the task ended up registered. A registration that was tried and failed has a
    // register entry in scheduler_calls but is false here.
    bool registered;
    TaskField field = TaskField::none;  // where the form puts the focus
};

// The cases walk through the steps in turn: the name, the query for an existing task, the target,
// the date and time, the program question, the confirmation, the clock and the registration. Each
// stops at one step, and its expected lists show that no later step ran. When a step is moved, the
// cases with two faults are the ones that notice.
TEST(EasyRequest, EveryBoxInOrder) {
    // Fills the arrange slot of cases that use the defaults. The slot cannot stay empty, because
    // calling an empty std::function throws.
    const auto nothing = [](EasyInput&, FakeServices&) {};
    const BoxCase cases[] = {
        {"empty name",
         [](EasyInput& in, FakeServices&) { in.taskname = ""; },
         {},
         {warning("タスクの名前を入力してください。")},
         {},
         false,
         TaskField::taskname},
        {"name of blanks only passes",
         [](EasyInput& in, FakeServices&) { in.taskname = " "; },
         {true},
         {confirmation("タスク名:  \n開始日時: 2021/03/05 09:07\n3日毎\nアプリ: C:\\Tools\\backup.exe"), done},
         {"exists  ", "register  "},
         true},
        {"existing name, no overwrite",
         [](EasyInput&, FakeServices& w) { w.scheduler.tasks = {"Backup"}; },
         {false},
         {overwrite_question},
         {"exists Backup"},
         false,
         TaskField::taskname},
        {"existing name, overwritten",
         [](EasyInput&, FakeServices& w) { w.scheduler.tasks = {"Backup"}; },
         {true, true},
         {overwrite_question,
          confirmation("タスク名: Backup\n開始日時: 2021/03/05 09:07\n3日毎\nアプリ: C:\\Tools\\backup.exe"), done},
         {"exists Backup", "register Backup"},
         true},
        {"failed existence query",
         [](EasyInput&, FakeServices& w) {
             // A scheduler failure is shown as an error box with its own text and ends the request
             // before the target is looked at. No input is at fault, so the expected field stays
             // none.
             w.scheduler.exists_failure = "サービスが実行されていません。 (0x80041315)";
         },
         {},
         {error("サービスが実行されていません。 (0x80041315)")},
         {"exists Backup"},
         false},
        {"kind 1, empty file name",
         [](EasyInput& in, FakeServices&) {
             in.kind = EasyKind::open_file;
             in.exe.reset();
             in.filename = "";
         },
         {},
         {warning("ファイルを入力してください。")},
         {"exists Backup"},
         false,
         TaskField::target},
        {"kind 1, missing file",
         [](EasyInput& in, FakeServices&) {
             in.kind = EasyKind::open_file;
             in.exe.reset();
             // This path is missing from the prepared files with or without its quotes, so the
             // warning appears either way. That the quotes are dropped for the lookup is shown by
             // the file queries in ProgramAndArgumentsByKind.
             in.filename = "\"C:\\data\\gone.txt\"";
         },
         {},
         {warning("指定のファイルが見つかりません。")},
         {"exists Backup"},
         false,
         TaskField::target},
        {"kind 1, failed association lookup",
         [](EasyInput& in, FakeServices& w) {
             in.kind = EasyKind::open_file;
             in.exe.reset();
             in.filename = "C:\\data\\report.txt";
             // The file itself exists here, so the request gets past the file check and fails in
             // the association lookup. The failure text reaches the user unchanged.
             w.associations.failure = "指定されたファイルが見つかりません。 (0x80070002)";
         },
         {},
         {error("指定されたファイルが見つかりません。 (0x80070002)")},
         {"exists Backup"},
         false},
        {"kind 3, empty URL",
         [](EasyInput& in, FakeServices&) {
             in.kind = EasyKind::open_web_site;
             in.exe.reset();
             in.url = "";
         },
         {},
         {warning("URLを入力してください。")},
         {"exists Backup"},
         false,
         TaskField::target},
        {"kind 3, no URL in the text",
         [](EasyInput& in, FakeServices&) {
             in.kind = EasyKind::open_web_site;
             in.exe.reset();
             // A host name without a scheme is not taken as a URL. The text has to contain one,
             // though words may stand around it, as a registration case below shows.
             in.url = "example.com";
         },
         {},
         {warning("URLを正しく入力してください。")},
         {"exists Backup"},
         false,
         TaskField::target},
        {"kind 3, URL with a double quote",
         [](EasyInput& in, FakeServices&) {
             in.kind = EasyKind::open_web_site;
             in.exe.reset();
             // A double quote would end the quoted argument that a template such as -url "%1" puts
             // the URL in, and the rest would be read as further arguments. Such text is refused
             // before a browser is looked up.
             in.url = "https://example.com/\" & calc & \"";
         },
         {},
         {warning("URLを正しく入力してください。")},
         {"exists Backup"},
         false,
         TaskField::target},
        {"kind 3 without a default browser for the URL's scheme",
         [](EasyInput& in, FakeServices& w) {
             in.kind = EasyKind::open_web_site;
             in.exe.reset();
             in.url = "https://example.com/";
             // Only the https entry goes and the http one stays, so the case also shows that the
             // browser of another scheme is not used instead.
             w.associations.browsers.erase("https");
         },
         {},
         {warning("既定のブラウザが見つかりません。\n既定のブラウザを設定してください。")},
         {"exists Backup"},
         false},
        {"kind 3, the browser lookup fails",
         [](EasyInput& in, FakeServices& w) {
             in.kind = EasyKind::open_web_site;
             in.exe.reset();
             in.url = "https://example.com/";
             // A lookup that fails is an error box with the failure's text, unlike a lookup that
             // finds no browser, which is a warning asking the user to set one.
             w.associations.browser_failure = "アクセスが拒否されました。 (0x80070005)";
         },
         {},
         {error("アクセスが拒否されました。 (0x80070005)")},
         {"exists Backup"},
         false},
        // Two faults in one request: the earlier step's box is the one shown.
        {"kind 1, empty file name and an invalid date",
         [](EasyInput& in, FakeServices&) {
             in.kind = EasyKind::open_file;
             in.exe.reset();
             in.filename = "";
             // 2021 is not a leap year, so this date does not exist. The expected box is still the
             // one about the file, because the target is checked before the time.
             in.start_date = "2021/02/29";
         },
         {},
         {warning("ファイルを入力してください。")},
         {"exists Backup"},
         false,
         TaskField::target},
        {"kind 1, missing file and an invalid hour",
         [](EasyInput& in, FakeServices&) {
             in.kind = EasyKind::open_file;
             in.exe.reset();
             in.filename = "C:\\data\\gone.txt";
             // Hours end at 23, so this is a second fault next to the missing file. The time error
             // must not appear.
             in.start_hour = "24";
         },
         {},
         {warning("指定のファイルが見つかりません。")},
         {"exists Backup"},
         false,
         TaskField::target},
        {"kind 3, empty URL and an invalid date",
         [](EasyInput& in, FakeServices&) {
             in.kind = EasyKind::open_web_site;
             in.exe.reset();
             in.url = "";
             in.start_date = "2021/02/29";
         },
         {},
         {warning("URLを入力してください。")},
         {"exists Backup"},
         false,
         TaskField::target},
        {"kind 3, no URL in the text and an empty minute",
         [](EasyInput& in, FakeServices&) {
             in.kind = EasyKind::open_web_site;
             in.exe.reset();
             in.url = "example.com";
             // An empty minute is a fault on its own, as a later case shows. Here the URL warning
             // comes first and is the sole box.
             in.start_minute = "";
         },
         {},
         {warning("URLを正しく入力してください。")},
         {"exists Backup"},
         false,
         TaskField::target},
        {"invalid date 2021/02/29",
         [](EasyInput& in, FakeServices&) { in.start_date = "2021/02/29"; },
         {},
         {error("時間を正しく設定してください。")},
         {"exists Backup"},
         false,
         TaskField::start_date},
        {"hour 24",
         [](EasyInput& in, FakeServices&) { in.start_hour = "24"; },
         {},
         {error("時間を正しく設定してください。")},
         {"exists Backup"},
         false,
         TaskField::start_hour},
        // The first part at fault in the form's order takes the focus.
        {"hour 99 and an invalid date",
         [](EasyInput& in, FakeServices&) {
             // The form's order is date, hour, minute. The hour is also wrong, but the focus goes
             // to the date, whatever order the values are set in here.
             in.start_hour = "99";
             in.start_date = "2021/02/29";
         },
         {},
         {error("時間を正しく設定してください。")},
         {"exists Backup"},
         false,
         TaskField::start_date},
        {"hour 99 and an empty minute",
         [](EasyInput& in, FakeServices&) {
             // With the date valid, the hour is the first part at fault and takes the focus ahead
             // of the empty minute.
             in.start_hour = "99";
             in.start_minute = "";
         },
         {},
         {error("時間を正しく設定してください。")},
         {"exists Backup"},
         false,
         TaskField::start_hour},
        {"empty minute",
         [](EasyInput& in, FakeServices&) { in.start_minute = ""; },
         {},
         {error("時間を正しく設定してください。")},
         {"exists Backup"},
         false,
         TaskField::start_minute},
        {"missing application, not set",
         [](EasyInput& in, FakeServices&) { in.exe = "C:\\Tools\\gone.exe"; },
         {false},
         {program_question},
         {"exists Backup"},
         false,
         TaskField::target},
        {"missing application, set anyway",
         [](EasyInput& in, FakeServices&) { in.exe = "C:\\Tools\\gone.exe"; },
         {true, true},
         {program_question,
          confirmation("タスク名: Backup\n開始日時: 2021/03/05 09:07\n3日毎\nアプリ: C:\\Tools\\gone.exe"), done},
         {"exists Backup", "register Backup"},
         true},
        {"summary declined", nothing, {false}, {confirmation(default_summary)}, {"exists Backup"}, false},
        {"start passed while the question was open",
         [](EasyInput&, FakeServices& w) { w.clock.time = moment(2021, 3, 5, 9, 8); },
         {true},
         {confirmation(default_summary), warning("開始日時は未来の日時を入力してください。")},
         {"exists Backup"},
         false,
         TaskField::start_hour},
        {"failed registration",
         [](EasyInput&, FakeServices& w) { w.scheduler.register_failure = "アクセスが拒否されました。 (0x80070005)"; },
         {true},
         {confirmation(default_summary), error("アクセスが拒否されました。 (0x80070005)")},
         {"exists Backup", "register Backup"},
         false},
        {"registered",
         nothing,
         {true},
         {confirmation(default_summary), done},
         {"exists Backup", "register Backup"},
         true},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices world;
        // The order matters: prepare fills the world first, and arrange then changes it. The other
        // way round, prepare would overwrite the clock, files and browsers that a case had set.
        prepare(world);
        EasyInput in;
        c.arrange(in, world);
        world.boxes.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(run(world, in), c.field);
        EXPECT_EQ(world.boxes.shown, c.boxes);
        // A leftover answer means that an expected question was never asked, even if the rest of
        // the outcome happens to match.
        EXPECT_TRUE(world.boxes.answers.empty()) << "unasked answers left";
        EXPECT_EQ(world.scheduler.calls, c.scheduler_calls);
        // Counts successful registrations. In the failed registration case the call is logged
        // above, yet nothing may be recorded here.
        EXPECT_EQ(world.scheduler.registrations.size(), c.registered ? 1u : 0u);
        // The form closes only after a registration.
        EXPECT_EQ(world.cancels, c.registered ? 1 : 0);
    }
}

// What a successful request registers, for one kind of input.
struct RegistrationCase {
    const char* name;
    std::function<void(EasyInput&, FakeServices&)> arrange;
    std::string summary;
    // The program as registered, with the quotes around it removed. The summary, by contrast,
    // keeps the target exactly as typed.
    std::string path;
    // The complete argument text. A file is wrapped in one pair of quotes however it was typed:
    // two quotes before the path and one after it still give a single pair.
    std::string arguments;
    bool privileges;
    // The paths checked for existence, in order. Opening a file checks that file and not its
    // associated program, opening an application or a site checks the program, and shutting down
    // or restarting checks nothing.
    std::vector<std::string> file_queries;
    // The extensions looked up for an associated program, with their dot. Looking up a browser is
    // not listed here, so the web site cases expect an empty list.
    std::vector<std::string> association_queries;
    // Whether the user is first asked to go on with a program that was not found. The case then
    // answers yes, and the path is registered as it is.
    bool program_question;
};

// Each case succeeds and compares what the user sees with what is registered. The two differ on
// purpose: the summary repeats the typed text, while the path and arguments are worked out from
// it.
TEST(EasyRequest, ProgramAndArgumentsByKind) {
    const auto open_file = [](const std::string& typed) {
        // The text is captured by value because the returned function runs later, in the loop,
        // when the string passed to open_file is gone. A capture by reference would dangle.
        return [typed](EasyInput& in, FakeServices&) {
            in.kind = EasyKind::open_file;
            in.exe.reset();
            in.filename = typed;
        };
    };
    const auto open_url = [](const std::string& typed) {
        return [typed](EasyInput& in, FakeServices&) {
            in.kind = EasyKind::open_web_site;
            in.exe.reset();
            in.url = typed;
        };
    };
    // The first three summary lines are the same for all kinds, since the cases change only the
    // target. Each case adds its own last line.
    const std::string head = "タスク名: Backup\n開始日時: 2021/03/05 09:07\n3日毎\n";
    const RegistrationCase cases[] = {
        {"kind 1 with its associated program",
         open_file("C:\\data\\report.txt"),
         head + "ファイル: C:\\data\\report.txt",
         "C:\\Windows\\notepad.exe",
         "\"C:\\data\\report.txt\"",
         false,
         {"C:\\data\\report.txt"},
         {".txt"},
         false},
        {"kind 1 typed in quotes",
         open_file("\"\"C:\\data\\report.txt\""),
         head + "ファイル: \"\"C:\\data\\report.txt\"",
         "C:\\Windows\\notepad.exe",
         "\"C:\\data\\report.txt\"",
         false,
         {"C:\\data\\report.txt"},
         {".txt"},
         false},
        {"kind 1 without an associated program",
         [open_file](EasyInput& in, FakeServices& w) {
             // Builds the usual arrangement and applies it at once, so that the case can then
             // change the world on top of it.
             open_file("C:\\data\\report.txt")(in, w);
             w.associations.programs.clear();
         },
         head + "ファイル: C:\\data\\report.txt",
         shell_exe,
         "\"C:\\data\\report.txt\"",
         false,
         {"C:\\data\\report.txt"},
         {".txt"},
         false},
        {"kind 1 typed in quotes without an associated program",
         [open_file](EasyInput& in, FakeServices& w) {
             // The typed quotes must not be doubled when the path becomes the shell's argument:
             // the expected text has one pair.
             open_file("\"C:\\data\\report.txt\"")(in, w);
             w.associations.programs.clear();
         },
         head + "ファイル: \"C:\\data\\report.txt\"",
         shell_exe,
         "\"C:\\data\\report.txt\"",
         false,
         {"C:\\data\\report.txt"},
         {".txt"},
         false},
        {"kind 1 without an extension",
         open_file("C:\\data\\README"),
         head + "ファイル: C:\\data\\README",
         shell_exe,
         "\"C:\\data\\README\"",
         false,
         {"C:\\data\\README"},
         {""},
         false},
        {"kind 1 with an associated program path in quotes",
         [open_file](EasyInput& in, FakeServices& w) {
             open_file("C:\\data\\report.txt")(in, w);
             // An association may name its program in quotes because of the blank in the path. The
             // task's path property takes the bare path, so they are removed.
             w.associations.programs[".txt"] = "\"C:\\Program Files\\Editor\\edit.exe\"";
         },
         head + "ファイル: C:\\data\\report.txt",
         "C:\\Program Files\\Editor\\edit.exe",
         "\"C:\\data\\report.txt\"",
         false,
         {"C:\\data\\report.txt"},
         {".txt"},
         false},
        {"kind 2 typed in quotes",
         [](EasyInput& in, FakeServices&) { in.exe = "\"C:\\Tools\\backup.exe\""; },
         head + "アプリ: \"C:\\Tools\\backup.exe\"",
         "C:\\Tools\\backup.exe",
         "",
         false,
         {"C:\\Tools\\backup.exe"},
         {},
         false},
        {"kind 2 empty",
         [](EasyInput& in, FakeServices&) { in.exe = ""; },
         head + "アプリ: ",
         "",
         "",
         false,
         {""},
         {},
         true},
        {"kind 3 with words around the URL, through the browser of its scheme",
         open_url("毎朝 https://example.com/news を見る"),
         head + "URL: 毎朝 https://example.com/news を見る",
         browser_exe,
         "--single-argument 毎朝 https://example.com/news を見る",
         false,
         {browser_exe},
         {},
         false},
        {"kind 3, the first URL's scheme chooses the browser",
         [open_url](EasyInput& in, FakeServices& w) {
             // The text holds an http and an https URL, and the first one decides. The whole text,
             // blank included, is still passed on as one argument.
             open_url("http://a.example/?q=1 https://b.example/")(in, w);
             // A template that is nothing but %1 yields the text in quotes, whereas the longer
             // https template without quotes leaves it bare.
             w.associations.browsers["http"] = {"C:\\Other\\other.exe", "%1"};
             w.files.files.insert("C:\\Other\\other.exe");
         },
         head + "URL: http://a.example/?q=1 https://b.example/",
         "C:\\Other\\other.exe",
         "\"http://a.example/?q=1 https://b.example/\"",
         false,
         {"C:\\Other\\other.exe"},
         {},
         false},
        {"kind 3 with a browser path in quotes",
         [open_url](EasyInput& in, FakeServices& w) {
             // Ends in a backslash on purpose. Before a closing quote, a single backslash would
             // escape that quote on a Windows command line, so the expected argument doubles it.
             open_url("http://example.com/a\\")(in, w);
             w.associations.browsers["http"] = {"\"C:\\Browser\\browser.exe\"", ""};
             // Inserted without quotes, because the file check must use the path after they are
             // stripped. If the quoted form were looked up, the program question would appear and
             // the case would fail.
             w.files.files.insert("C:\\Browser\\browser.exe");
         },
         head + "URL: http://example.com/a\\",
         "C:\\Browser\\browser.exe",
         "\"http://example.com/a\\\\\"",
         false,
         {"C:\\Browser\\browser.exe"},
         {},
         false},
        {"kind 3 without the browser's program",
         [open_url](EasyInput& in, FakeServices& w) {
             open_url("http://example.com")(in, w);
             // The browser is still the default one but its program is gone. After a yes to the
             // question, its path and arguments are registered as usual.
             w.files.files.erase(browser_exe);
         },
         head + "URL: http://example.com",
         browser_exe,
         "-url \"http://example.com\"",
         false,
         {browser_exe},
         {},
         true},
        {"kind 4 forces privileges",
         [](EasyInput& in, FakeServices& w) {
             in.kind = EasyKind::shut_down;
             in.exe.reset();
             // With no files at all, a check for the shutdown program would bring up the program
             // question. The case expects none, so the path is used without a check.
             w.files.files.clear();
         },
         head + "シャットダウン",
         shutdown_exe,
         "-s -f",
         true,
         {},
         {},
         false},
        {"kind 5 forces privileges",
         [](EasyInput& in, FakeServices& w) {
             in.kind = EasyKind::restart;
             in.exe.reset();
             w.files.files.clear();
         },
         head + "再起動",
         shutdown_exe,
         "-r -f",
         true,
         {},
         {},
         false},
        {"kind 2 with privileges from the defaults",
         [](EasyInput& in, FakeServices&) { in.administrator_privileges = true; },
         head + "アプリ: C:\\Tools\\backup.exe",
         "C:\\Tools\\backup.exe",
         "",
         true,
         {"C:\\Tools\\backup.exe"},
         {},
         false},
    };
    for (const RegistrationCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices world;
        prepare(world);
        EasyInput in;
        c.arrange(in, world);
        // The program question comes before the confirmation, so its answer must be queued first.
        if (c.program_question) world.boxes.answers.push_back(true);
        world.boxes.answers.push_back(true);
        run(world, in);

        std::vector<Box> expected;
        if (c.program_question) expected.push_back(program_question);
        expected.push_back(confirmation(c.summary));
        expected.push_back(done);
        EXPECT_EQ(world.boxes.shown, expected);
        EXPECT_EQ(world.files.queries, c.file_queries);
        EXPECT_EQ(world.associations.queries, c.association_queries);
        // The rest of the loop reads the first registration, so an empty list must stop here.
        // ASSERT leaves the whole test, and later cases then do not run.
        ASSERT_EQ(world.scheduler.registrations.size(), 1u);
        const TaskRegistration& r = world.scheduler.registrations[0];
        EXPECT_EQ(r.name, "Backup");
        EXPECT_EQ(written(r.definition, TaskObject::action, TaskProperty::Path), PropertyValue(c.path));
        EXPECT_EQ(written(r.definition, TaskObject::action, TaskProperty::Arguments), PropertyValue(c.arguments));
        // Privileges show up in two places that must agree: the logon type passed with the
        // registration and the RunLevel written to the definition. Without them RunLevel is not
        // written at all, rather than written with a lower value.
        EXPECT_EQ(r.logon_type, c.privileges ? LogonType::interactive_token : LogonType::none);
        EXPECT_EQ(written(r.definition, TaskObject::principal, TaskProperty::RunLevel),
                  c.privileges ? std::optional<PropertyValue>(1L) : std::nullopt);
    }
}

// Follows the schedule from the typed texts to both the summary and the stored values. The summary
// prints the day count as a number, so P07D reads 7日毎, and the start boundary is built from the
// parsed date and time with seconds of 00.
TEST(EasyRequest, TriggerLinesAndStartTexts) {
    const struct {
        const char* name;
        std::function<void(EasyInput&)> arrange;
        std::string summary;
        std::string start_boundary;
        // No value means that the Delay property must not be written.
        std::optional<PropertyValue> delay;
    } cases[] = {
        {"daily every 12 days", [](EasyInput& in) { in.interval = "P12D"; },
         "タスク名: Backup\n開始日時: 2021/03/05 09:07\n12日毎\nアプリ: C:\\Tools\\backup.exe", "2021-03-05T09:07:00",
         std::nullopt},
        {"day count without leading zeros", [](EasyInput& in) { in.interval = "P07D"; },
         "タスク名: Backup\n開始日時: 2021/03/05 09:07\n7日毎\nアプリ: C:\\Tools\\backup.exe", "2021-03-05T09:07:00",
         std::nullopt},
        {"one time",
         [](EasyInput& in) {
             in.trigger_type = TriggerType::one_time;
             in.interval.reset();
         },
         "タスク名: Backup\n開始日時: 2021/03/05 09:07\n1回限り\nアプリ: C:\\Tools\\backup.exe", "2021-03-05T09:07:00",
         std::nullopt},
        {"at logon after 15 minutes",
         [](EasyInput& in) {
             in.trigger_type = TriggerType::logon;
             in.interval.reset();
             // The same number appears as 15分後 in the summary and as PT15M in the trigger. The
             // start date and time are still shown and written for a logon trigger.
             in.delay_num = "15";
         },
         "タスク名: Backup\n開始日時: 2021/03/05 09:07\nユーザーのログオン時: 15分後\nアプリ: C:\\Tools\\backup.exe",
         "2021-03-05T09:07:00", PropertyValue(std::string("PT15M"))},
        {"hour 7 and minute 5",
         [](EasyInput& in) {
             in.start_hour = "7";
             in.start_minute = "5";
         },
         "タスク名: Backup\n開始日時: 2021/03/05 07:05\n3日毎\nアプリ: C:\\Tools\\backup.exe", "2021-03-05T07:05:00",
         std::nullopt},
        {"hour 07 stays",
         [](EasyInput& in) {
             // Two characters are already the full width, so no zero is added and the result
             // equals that of 7 and 5.
             in.start_hour = "07";
             in.start_minute = "05";
         },
         "タスク名: Backup\n開始日時: 2021/03/05 07:05\n3日毎\nアプリ: C:\\Tools\\backup.exe", "2021-03-05T07:05:00",
         std::nullopt},
        {"full-width digits and ideographic spaces",
         [](EasyInput& in) {
             // The summary pads by character count and keeps what was typed: the ideographic space
             // and ９ make two characters and stay, while the single ７ becomes 0７. The start
             // boundary uses the parsed numbers and reads 09:07 in plain digits.
             in.start_hour = "\u3000９";
             in.start_minute = "７";
         },
         "タスク名: Backup\n開始日時: 2021/03/05 \u3000９:0７\n3日毎\nアプリ: C:\\Tools\\backup.exe",
         "2021-03-05T09:07:00", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices world;
        prepare(world);
        EasyInput in;
        c.arrange(in);
        world.boxes.answers = {true};
        run(world, in);
        EXPECT_EQ(world.boxes.shown, (std::vector<Box>{confirmation(c.summary), done}));
        ASSERT_EQ(world.scheduler.registrations.size(), 1u);
        const TaskDefinition& d = world.scheduler.registrations[0].definition;
        EXPECT_EQ(d.trigger_type, in.trigger_type);
        EXPECT_EQ(written(d, TaskObject::trigger, TaskProperty::StartBoundary), PropertyValue(c.start_boundary));
        // Compares against no value in all cases but the logon one, so a delay written for a daily
        // or one-time trigger fails here.
        EXPECT_EQ(written(d, TaskObject::trigger, TaskProperty::Delay), c.delay);
    }
}

// The start test compares with the clock read after the confirmation, to
// the fraction of a second.
TEST(EasyRequest, StartTestAgainstTheClock) {
    // The start is 10:05:00 sharp. A clock equal to it is accepted and one microsecond later is
    // refused. The last case is the next day at midnight, where the time of day alone would look
    // earlier than the start, so the date has to count as well.
    const struct {
        LocalDateTime now;
        bool accepted;
    } cases[] = {
        {moment(2021, 3, 5, 10, 4, 59, 999999), true}, {moment(2021, 3, 5, 10, 5, 0, 0), true},
        {moment(2021, 3, 5, 10, 5, 0, 400000), false}, {moment(2021, 3, 5, 10, 5, 0, 1), false},
        {moment(2021, 3, 6, 0, 0, 0, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.now.second) + "." + std::to_string(c.now.microsecond));
        FakeServices world;
        prepare(world);
        // Set after prepare, which puts the clock at its own moment.
        world.clock.time = c.now;
        EasyTaskRequest request(world.services(), world.counted_cancel());
        // Calls create_task directly, without the questions of set_task. A start in the past gives
        // the warning and false, and not an exception.
        EXPECT_EQ(request.create_task("Backup", TaskShape{.exe = "C:\\Tools\\backup.exe",
                                                          .trigger = TriggerType::one_time,
                                                          .start = moment(2021, 3, 5, 10, 5)}),
                  c.accepted);
        // The start is judged by a single reading of the clock. Date and time taken from two
        // readings could belong to different moments.
        EXPECT_EQ(world.clock.reads, 1);
        EXPECT_EQ(world.scheduler.registrations.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(world.boxes.shown, c.accepted
                                         ? std::vector<Box>{}
                                         : std::vector<Box>{warning("開始日時は未来の日時を入力してください。")});
    }
}

// create_task passes a scheduler failure on as an exception and shows no box. Turning it into the
// error box is left to set_task, as the failed registration case above expects.
TEST(EasyRequest, CreateTaskLetsSchedulerFailuresThrough) {
    FakeServices world;
    prepare(world);
    world.scheduler.register_failure = "指定されたサービスは存在しません。";
    EasyTaskRequest request(world.services(), world.counted_cancel());
    EXPECT_THROW(request.create_task("Backup", TaskShape{.exe = "C:\\Tools\\backup.exe",
                                                         .trigger = TriggerType::daily,
                                                         .start = moment(2021, 3, 5, 9, 7),
                                                         .days_interval = 3}),
                 Error);
    EXPECT_TRUE(world.boxes.shown.empty());
}

// The form's cancel destroys the form and the request it owns while
// set_task is still on the stack; nothing of the request may be used after
// it (the sanitizer build reports any use of the freed request).
TEST(EasyRequest, CancelMayDestroyTheRequest) {
    FakeServices world;
    prepare(world);
    world.boxes.answers = {true};
    // Declared before it is filled, because the callback given to the new request refers to this
    // very pointer.
    std::unique_ptr<EasyTaskRequest> form_request;
    form_request = std::make_unique<EasyTaskRequest>(world.services(), [&] {
        form_request.reset();
        // Uses a captured reference after the reset, so the callback being run must itself outlive
        // the request. Calling it from inside an object that the reset destroys would read freed
        // memory.
        ++world.cancels;
    });
    const EasyInput in;
    form_request->set_task(values_of(in));
    EXPECT_EQ(form_request, nullptr);
    EXPECT_EQ(world.cancels, 1);
    EXPECT_EQ(world.boxes.shown, (std::vector<Box>{confirmation(default_summary), done}));
}

TEST(EasyDefinition, DailyTriggerHoldsItsValues) {
    // Calls build_definition alone, with no request, boxes or scheduler. The shape leaves out the
    // arguments and the privileges to show what is written without them.
    const TaskDefinition d = build_definition(TaskShape{.exe = "C:\\Tools\\backup.exe",
                                                          .trigger = TriggerType::daily,
                                                          .start = moment(2021, 3, 5, 9, 7),
                                                          .days_interval = 7});
    // The interval of 7 days is written twice, as the number 7 for the trigger and as P7D for the
    // repetition. RunLevel and LogonType are missing because no privileges were asked for, while
    // the empty arguments are still written.
    const std::vector<PropertyWrite> expected = {
        {TaskObject::trigger, TaskProperty::DaysInterval, 7L},
        {TaskObject::repetition, TaskProperty::Interval, std::string("P7D")},
        {TaskObject::trigger, TaskProperty::StartBoundary, std::string("2021-03-05T09:07:00")},
        {TaskObject::repetition, TaskProperty::Duration, std::string("P3650D")},
        {TaskObject::action, TaskProperty::ID, std::string("")},
        {TaskObject::action, TaskProperty::Path, std::string("C:\\Tools\\backup.exe")},
        {TaskObject::action, TaskProperty::Arguments, std::string("")},
        {TaskObject::registration_info, TaskProperty::Description, std::string("")},
        {TaskObject::registration_info, TaskProperty::Author, std::string("Quillmere")},
        {TaskObject::settings, TaskProperty::DisallowStartIfOnBatteries, false},
        {TaskObject::settings, TaskProperty::Enabled, true},
        {TaskObject::idle_settings, TaskProperty::StopOnIdleEnd, false},
        {TaskObject::settings, TaskProperty::StopIfGoingOnBatteries, false},
        {TaskObject::settings, TaskProperty::MultipleInstances, 2L},
        {TaskObject::settings, TaskProperty::ExecutionTimeLimit, std::string("PT0S")},
    };
    EXPECT_EQ(d.trigger_type, TriggerType::daily);
    EXPECT_EQ(fakes::task_holds(d.writes), fakes::task_holds(expected));
}

TEST(EasyDefinition, OneTimeWithPrivileges) {
    const TaskDefinition d = build_definition(TaskShape{.exe = shutdown_exe,
                                                          .arguments = "-s -f",
                                                          .trigger = TriggerType::one_time,
                                                          .highest_privileges = true,
                                                          .start = moment(2021, 12, 31, 23, 59)});
    // Compared with the daily definition, the interval writes are gone and the privileges add
    // RunLevel and LogonType on the principal. The settings are the same for both.
    const std::vector<PropertyWrite> expected = {
        {TaskObject::trigger, TaskProperty::StartBoundary, std::string("2021-12-31T23:59:00")},
        {TaskObject::repetition, TaskProperty::Duration, std::string("P3650D")},
        {TaskObject::action, TaskProperty::ID, std::string("")},
        {TaskObject::action, TaskProperty::Path, shutdown_exe},
        {TaskObject::action, TaskProperty::Arguments, std::string("-s -f")},
        {TaskObject::registration_info, TaskProperty::Description, std::string("")},
        {TaskObject::registration_info, TaskProperty::Author, std::string("Quillmere")},
        {TaskObject::principal, TaskProperty::RunLevel, 1L},
        {TaskObject::principal, TaskProperty::LogonType, 3L},
        {TaskObject::settings, TaskProperty::DisallowStartIfOnBatteries, false},
        {TaskObject::settings, TaskProperty::Enabled, true},
        {TaskObject::idle_settings, TaskProperty::StopOnIdleEnd, false},
        {TaskObject::settings, TaskProperty::StopIfGoingOnBatteries, false},
        {TaskObject::settings, TaskProperty::MultipleInstances, 2L},
        {TaskObject::settings, TaskProperty::ExecutionTimeLimit, std::string("PT0S")},
    };
    EXPECT_EQ(d.trigger_type, TriggerType::one_time);
    EXPECT_EQ(fakes::task_holds(d.writes), fakes::task_holds(expected));
}

// Checks the writes that depend on the trigger type and their order at the front of the
// definition. A daily trigger uses the day interval, a logon trigger the delay and a one-time
// trigger neither, even when both are given.
TEST(EasyDefinition, ScheduleWritesByTriggerType) {
    const struct {
        const char* name;
        TriggerType trigger_type;
        std::optional<int> days_interval;
        std::optional<int> delay_minutes;
        std::vector<PropertyWrite> schedule;  // the writes before StartBoundary
    } cases[] = {
        {"logon",
         TriggerType::logon,
         std::nullopt,
         15,
         {{TaskObject::trigger, TaskProperty::Delay, std::string("PT15M")}}},
        {"daily every day",
         TriggerType::daily,
         1,
         std::nullopt,
         {{TaskObject::trigger, TaskProperty::DaysInterval, 1L},
          {TaskObject::repetition, TaskProperty::Interval, std::string("P1D")}}},
        // A repetition interval ends at P31D; beyond it the day interval alone.
        {"daily every 31 days",
         TriggerType::daily,
         31,
         std::nullopt,
         {{TaskObject::trigger, TaskProperty::DaysInterval, 31L},
          {TaskObject::repetition, TaskProperty::Interval, std::string("P31D")}}},
        {"daily every 32 days",
         TriggerType::daily,
         32,
         std::nullopt,
         {{TaskObject::trigger, TaskProperty::DaysInterval, 32L}}},
        {"daily every 60 days",
         TriggerType::daily,
         60,
         std::nullopt,
         {{TaskObject::trigger, TaskProperty::DaysInterval, 60L}}},
        {"daily without a day interval", TriggerType::daily, std::nullopt, std::nullopt, {}},
        {"one time ignores an interval and a delay", TriggerType::one_time, 3, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TaskDefinition d = build_definition(TaskShape{.exe = "a.exe",
                                                            .arguments = "x",
                                                            .trigger = c.trigger_type,
                                                            .start = moment(2021, 3, 5, 9, 7),
                                                            .days_interval = c.days_interval,
                                                            .delay_minutes = c.delay_minutes});
        // Makes sure that the slice and the index below stay inside the list. The extra one is the
        // StartBoundary write that has to follow the schedule.
        ASSERT_GE(d.writes.size(), c.schedule.size() + 1);
        const std::vector<PropertyWrite> head(d.writes.begin(), d.writes.begin() + c.schedule.size());
        EXPECT_EQ(head, c.schedule);
        // StartBoundary directly after the expected writes also rules out an extra one. For 32
        // days the list has one entry, so a repetition interval written by mistake would stand at
        // index 1 and fail here.
        EXPECT_EQ(d.writes[c.schedule.size()].property, TaskProperty::StartBoundary);
        // The repetition's duration is written even where no repetition interval is, as with 32
        // days or a one-time trigger.
        EXPECT_EQ(written(d, TaskObject::repetition, TaskProperty::Duration), PropertyValue(std::string("P3650D")));
    }
}

}  // namespace
}  // namespace qm
