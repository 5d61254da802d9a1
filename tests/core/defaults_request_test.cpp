// The handler of "設定する": its checks, questions and summary in their order,
// the double quotes removed from the three paths, and the save.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "core/defaults_support.h"
#include "core/fakes.h"
#include "defaults/defaults_request.h"

namespace qm {
namespace {

using fakes::Box;
using fakes::BoxKind;
using fakes::FakeMessageBoxes;
using testing::bytes_of;
using testing::ScratchFolder;

// Paths that the fake file system reports as files. They carry no quotes, so a path typed in
// quotes is found here after the request has removed them. The folders C:\data, C:\apps and
// C:\tools are not entries, and folder_as_file, folder_as_app_asks and folder_as_program_asks rely
// on that.
const std::set<std::string> existing = {"C:\\data\\memo.txt", "C:\\data\\メモ 1.txt", "C:\\apps\\app.exe",
                                        "C:\\tools\\tool.exe"};

// The values typed into the form, filled by position. Members left out of an initializer stay
// empty or false, so {} is a form with nothing entered. The six texts share one type: exchanging
// two of them still compiles and quietly fills the wrong fields.
struct Fields {
    std::string taskname, filename, easy_exe, url, expert_exe, args;
    bool administrator_privileges = false;
};

// A missing file is refused with a warning, not a question. The request ends at this box, so the
// cases that expect it supply no answers.
const Box file_warning{BoxKind::warning, "警告", "指定のファイルが見つかりません。"};
const Box url_warning{BoxKind::warning, "警告", "URLを正しく入力してください。"};
// Unlike a missing file, a missing app can be accepted. Yes goes on to the next check with the
// path kept, no ends the request without a save.
const Box app_question{BoxKind::question, "アプリの確認",
                       "かんたんモードで指定のアプリが見つかりません。\nそのまま設定しますか？"};
const Box program_question{BoxKind::question, "プログラムの確認",
                           "エキスパートモードで指定のプログラムが見つかりません。\nそのまま設定しますか？"};
const Box saved{BoxKind::information, "", "設定しました。"};

// Adds the closing question to a summary. The line break before it comes from here, so a summary
// passed in must end with its last value, as in "管理者権限: False", without a break of its own.
Box confirmation(const std::string& summary) {
    return {BoxKind::question, "設定内容の確認", summary + "\nで設定しますか？"};
}

struct SettingsCase {
    const char* what;
    Fields fields;
    std::deque<bool> answers;
    std::vector<Box> boxes;                 // every box, in order
    std::optional<std::string> file_after;  // the file's bytes after a save; none: unchanged
    DefaultsField field = nullptr;          // the field the page puts the focus in
};

// What the file holds before each click.
const std::string previous_file =
    R"({"taskname": "old", "filename": "", "easy_exe": "", "url": "", "expert_exe": "", "args": "", "administrator_privileges": true})";

// The fixture holds no state. The test body makes its own folder and fakes for each parameter, so
// the cases do not depend on the order in which they run.
class SaveDefaults : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SaveDefaults, ChecksAsksAndSaves) {
    const SettingsCase& c = GetParam();
    ScratchFolder folder;
    const std::string defaults_file = folder.file("config_trial_version.json");
    testing::put_bytes(defaults_file, previous_file);

    FakeMessageBoxes boxes;
    boxes.answers = c.answers;
    fakes::FakeFileSystem files;
    files.files = existing;
    DefaultsRequest request(Services{.messages = &boxes, .files = &files});
    const Fields& f = c.fields;
    EXPECT_EQ(request.save_defaults(defaults_file, {f.taskname, f.filename, f.easy_exe, f.url, f.expert_exe, f.args,
                                                    f.administrator_privileges}),
              c.field);

    EXPECT_EQ(boxes.shown, c.boxes);
    EXPECT_TRUE(boxes.answers.empty()) << "questions left unasked";
    EXPECT_EQ(bytes_of(defaults_file), c.file_after.value_or(previous_file));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"config_trial_version.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, SaveDefaults,
    ::testing::Values(
        SettingsCase{
            "every_field_empty",
            {},
            {true},
            {confirmation("タスク名: \nファイル: \nアプリ: \nURL: \nプログラム: \n引数: \n管理者権限: なし"), saved},
            R"({"taskname": "", "filename": "", "easy_exe": "", "url": "", "expert_exe": "", "args": "", "administrator_privileges": false})"},
        SettingsCase{
            "every_field_valid",
            {"毎朝", "C:\\data\\memo.txt", "C:\\apps\\app.exe", "https://example.com/", "C:\\tools\\tool.exe", "/s 1",
             true},
            {true},
            {confirmation("タスク名: 毎朝\nファイル: C:\\data\\memo.txt\nアプリ: C:\\apps\\app.exe\n"
                          "URL: https://example.com/\nプログラム: C:\\tools\\tool.exe\n引数: /s 1\n管理者権限: あり"),
             saved},
            R"({"taskname": "\u6bce\u671d", "filename": "C:\\data\\memo.txt", "easy_exe": "C:\\apps\\app.exe", )"
            R"("url": "https://example.com/", "expert_exe": "C:\\tools\\tool.exe", "args": "/s 1", )"
            R"("administrator_privileges": true})"},
        SettingsCase{
            "quotes_around_and_inside_paths",
            {"\"t\"", "\"C:\\data\\メモ \"1.txt\"", "\"C:\\apps\\app.exe\"", "\"https://example.com/\"",
             "C:\\\"tools\"\\tool.exe", "\"a b\"", false},
            {true},
            {confirmation("タスク名: \"t\"\nファイル: C:\\data\\メモ 1.txt\nアプリ: C:\\apps\\app.exe\n"
                          "URL: \"https://example.com/\"\nプログラム: C:\\tools\\tool.exe\n引数: \"a b\"\n"
                          "管理者権限: なし"),
             saved},
            R"({"taskname": "\"t\"", "filename": "C:\\data\\\u30e1\u30e2 1.txt", "easy_exe": "C:\\apps\\app.exe", )"
            R"("url": "\"https://example.com/\"", "expert_exe": "C:\\tools\\tool.exe", "args": "\"a b\"", )"
            R"("administrator_privileges": false})"},
        SettingsCase{
            "spaces_of_name_and_arguments_kept",
            {"  名前 ", "", "", "", "", " -x  ", false},
            {true},
            {confirmation(
                 "タスク名:   名前 \nファイル: \nアプリ: \nURL: \nプログラム: \n引数:  -x  \n管理者権限: なし"),
             saved},
            R"({"taskname": "  \u540d\u524d ", "filename": "", "easy_exe": "", "url": "", "expert_exe": "", )"
            R"("args": " -x  ", "administrator_privileges": false})"},
        SettingsCase{"file_of_only_quotes",
                     {"", "\"\"", "", "", "", "", false},
                     {},
                     {file_warning},
                     std::nullopt,
                     &DefaultsRecord::filename},
        SettingsCase{"missing_file",
                     {"", "C:\\data\\none.txt", "", "", "", "", false},
                     {},
                     {file_warning},
                     std::nullopt,
                     &DefaultsRecord::filename},
        SettingsCase{"folder_as_file",
                     {"", "C:\\data", "", "", "", "", false},
                     {},
                     {file_warning},
                     std::nullopt,
                     &DefaultsRecord::filename},
        SettingsCase{"file_checked_before_the_rest",
                     {"", "C:\\none.txt", "C:\\none.exe", "bad", "C:\\none.exe", "", false},
                     {},
                     {file_warning},
                     std::nullopt,
                     &DefaultsRecord::filename},
        SettingsCase{"missing_app_no_ends_before_the_url",
                     {"", "", "C:\\none.exe", "not a url", "C:\\none.exe", "", false},
                     {false},
                     {app_question},
                     std::nullopt,
                     &DefaultsRecord::easy_exe},
        SettingsCase{"folder_as_app_asks",
                     {"", "", "C:\\apps", "", "", "", false},
                     {false},
                     {app_question},
                     std::nullopt,
                     &DefaultsRecord::easy_exe},
        SettingsCase{
            "missing_app_accepted_is_stored_without_quotes",
            {"", "", "\"C:\\new\\app.exe\"", "", "", "", false},
            {true, true},
            {app_question,
             confirmation(
                 "タスク名: \nファイル: \nアプリ: C:\\new\\app.exe\nURL: \nプログラム: \n引数: \n管理者権限: なし"),
             saved},
            R"({"taskname": "", "filename": "", "easy_exe": "C:\\new\\app.exe", "url": "", "expert_exe": "", )"
            R"("args": "", "administrator_privileges": false})"},
        SettingsCase{
            "url_with_words_around",
            {"", "", "", "see https://example.com/page now", "", "", false},
            {true},
            {confirmation(
                 "タスク名: \nファイル: \nアプリ: \nURL: see https://example.com/page now\nプログラム: \n引数: \n"
                 "管理者権限: なし"),
             saved},
            R"({"taskname": "", "filename": "", "easy_exe": "", "url": "see https://example.com/page now", )"
            R"("expert_exe": "", "args": "", "administrator_privileges": false})"},
        SettingsCase{"url_without_scheme",
                     {"", "", "", "www.example.com", "", "", false},
                     {},
                     {url_warning},
                     std::nullopt,
                     &DefaultsRecord::url},
        SettingsCase{"url_of_other_scheme",
                     {"", "", "", "ftp://example.com/", "", "", false},
                     {},
                     {url_warning},
                     std::nullopt,
                     &DefaultsRecord::url},
        SettingsCase{"url_scheme_alone",
                     {"", "", "", "https://", "", "", false},
                     {},
                     {url_warning},
                     std::nullopt,
                     &DefaultsRecord::url},
        SettingsCase{"url_refused_after_accepted_app",
                     {"", "", "C:\\none.exe", "example", "", "", false},
                     {true},
                     {app_question, url_warning},
                     std::nullopt,
                     &DefaultsRecord::url},
        SettingsCase{"missing_program_no",
                     {"", "", "", "", "C:\\none.exe", "", false},
                     {false},
                     {program_question},
                     std::nullopt,
                     &DefaultsRecord::expert_exe},
        SettingsCase{"folder_as_program_asks",
                     {"", "", "", "", "C:\\tools", "", false},
                     {false},
                     {program_question},
                     std::nullopt,
                     &DefaultsRecord::expert_exe},
        SettingsCase{
            "both_missing_accepted",
            {"", "", "C:\\a.exe", "", "\"C:\\b.exe\"", "", true},
            {true, true, true},
            {app_question, program_question,
             confirmation(
                 "タスク名: \nファイル: \nアプリ: C:\\a.exe\nURL: \nプログラム: C:\\b.exe\n引数: \n管理者権限: あり"),
             saved},
            R"({"taskname": "", "filename": "", "easy_exe": "C:\\a.exe", "url": "", "expert_exe": "C:\\b.exe", )"
            R"("args": "", "administrator_privileges": true})"},
        SettingsCase{
            "summary_answered_no",
            {"x", "C:\\data\\memo.txt", "", "", "", "", true},
            {false},
            {confirmation(
                "タスク名: x\nファイル: C:\\data\\memo.txt\nアプリ: \nURL: \nプログラム: \n引数: \n管理者権限: あり")},
            std::nullopt}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.what); });

// Values the defaults file's reader would refuse are not saved: the warning
// names the field, nothing is asked and the file stays as it was. At the
// limit, the values are saved and read back.
TEST(SaveDefaultsChecks, ValuesTheReaderWouldRefuseAreNotSaved) {
    const std::string longest(max_text_units, 'a');
    const std::string too_long(40000, 'a');
    const std::string wide(max_text_units, '\x01');  // six bytes each in the file
    const struct {
        const char* what;
        Fields fields;
        std::optional<std::string> warning;
        DefaultsField field;
    } cases[] = {
        {"a task name of 40000 characters",
         {too_long, "", "", "", "", ""},
         "「既定のタスク名」が長すぎます（32767 文字まで）。",
         &DefaultsRecord::taskname},
        {"arguments one unit too long",
         {"", "", "", "", "", longest + "b"},
         "「エキスパートモードの既定の引数」が長すぎます（32767 文字まで）。",
         &DefaultsRecord::args},
        {"a URL with U+0000",
         {"", "", "", std::string("https://x/\0y", 12), "", ""},
         "「かんたんモードの既定のURL」に NUL 文字 (\\u0000) があります。",
         &DefaultsRecord::url},
        {"six long fields make too large a file",
         {wide.substr(1), wide, wide.substr(1), "https://x/" + wide.substr(10), wide.substr(1), wide.substr(1)},
         "設定の内容が大きすぎます（ファイル全体で 1048576 "
         "バイトまで）。\n「かんたんモードの既定のファイル」を短くしてください。",
         &DefaultsRecord::filename},
        {"the longest texts", {longest, "", "", "", "", longest}, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string defaults_file = folder.file("config_trial_version.json");
        testing::put_bytes(defaults_file, previous_file);
        FakeMessageBoxes boxes;
        boxes.answers = {true, true, true};
        fakes::FakeFileSystem files;
        DefaultsRequest request(Services{.messages = &boxes, .files = &files});
        const Fields& f = c.fields;
        EXPECT_EQ(request.save_defaults(defaults_file,
                                        {f.taskname, f.filename, f.easy_exe, f.url, f.expert_exe, f.args, false}),
                  c.field);
        if (c.warning) {
            EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::warning, "警告", *c.warning}}));
            EXPECT_EQ(bytes_of(defaults_file), previous_file);
        } else {
            ASSERT_FALSE(boxes.shown.empty());
            EXPECT_EQ(boxes.shown.back(), saved);
            FakeMessageBoxes read_boxes;
            EXPECT_EQ(read_defaults_or_report(defaults_file, read_boxes),
                      (DefaultsRecord{f.taskname, f.filename, f.easy_exe, f.url, f.expert_exe, f.args, false}));
        }
        EXPECT_EQ(folder.names(), std::vector<std::string>{"config_trial_version.json"});
    }
}

// A write that breaks off midway must leave the old defaults complete. The test replaces the write
// step by one that fails after a few bytes, then checks the boxes, the old bytes and the folder.
TEST(SaveDefaultsSave, FailedWriteShowsTheFailureAndKeepsTheFile) {
    ScratchFolder folder;
    const std::string defaults_file = folder.file("config_trial_version.json");
    testing::put_bytes(defaults_file, previous_file);

    FakeMessageBoxes boxes;
    boxes.answers = {true};
    fakes::FakeFileSystem files;
    DefaultsRequest request(Services{.messages = &boxes, .files = &files},
                            [](OutputFile& file, std::string_view content) {
                                // Some content is really written before the failure. If the save
                                // wrote straight into the defaults file, that file would now hold
                                // just these ten bytes and the comparison with previous_file would
                                // fail.
                                file.write(content.substr(0, 10));
                                throw Error("ディスクがいっぱいです。");
                            });
    request.save_defaults(defaults_file, {"new", "", "", "", "", "", false});

    // Exactly two boxes, the summary and the error: the message that the settings were saved must
    // not follow a failure. The assertion also guards the indexing below.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].title, "設定内容の確認");
    EXPECT_EQ(boxes.shown[1].kind, BoxKind::error);
    EXPECT_EQ(boxes.shown[1].title, "エラー");
    // Searches for the reason inside the text, so the error box may add words of its own around
    // it.
    EXPECT_NE(boxes.shown[1].text.find("ディスクがいっぱいです。"), std::string::npos) << boxes.shown[1].text;
    EXPECT_EQ(bytes_of(defaults_file), previous_file);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"config_trial_version.json"});
}

TEST(SaveDefaultsSave, FolderThatCannotBeWrittenNamesThePath) {
    ScratchFolder folder;
    // The folder "gone" is never created; file() just joins the names. The request must report
    // that instead of saving.
    const std::string defaults_file = folder.file("gone/config_trial_version.json");
    FakeMessageBoxes boxes;
    boxes.answers = {true};
    fakes::FakeFileSystem files;
    DefaultsRequest request(Services{.messages = &boxes, .files = &files});
    request.save_defaults(defaults_file, {"", "", "", "", "", "", false});

    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].kind, BoxKind::error);
    EXPECT_EQ(boxes.shown[1].title, "エラー");
    EXPECT_NE(boxes.shown[1].text.find(defaults_file), std::string::npos) << boxes.shown[1].text;
}

TEST(SaveDefaultsChecks, PathsAreCheckedWithoutTheirQuotesAndTheUrlIsNotAPath) {
    ScratchFolder folder;
    FakeMessageBoxes boxes;
    boxes.answers = {true, true, false};
    fakes::FakeFileSystem files;
    files.files = {"C:\\data\\memo.txt"};
    DefaultsRequest request(Services{.messages = &boxes, .files = &files});
    request.save_defaults(folder.file("config_trial_version.json"),
                          {"\"n\"", "\"C:\\data\\memo.txt\"", "\"C:\\a\"b.exe",
                           "https://x/\"", "C:\\\"c\".exe", "\"-a\"", false});
    EXPECT_EQ(files.queries, (std::vector<std::string>{"C:\\data\\memo.txt", "C:\\ab.exe", "C:\\c.exe"}));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back(),
              confirmation("タスク名: \"n\"\nファイル: C:\\data\\memo.txt\nアプリ: C:\\ab.exe\nURL: https://x/\"\n"
                           "プログラム: C:\\c.exe\n引数: \"-a\"\n管理者権限: なし"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{}) << "no is answered: nothing is written";
}

// Covers quotes at the ends, inside and alone: C:\"x"\"y.txt becomes C:\x\y.txt, and a text of
// three quotes becomes empty. The full-width marks “ ” are other characters and stay.
TEST(WithoutDoubleQuotes, RemovesEveryQuote) {
    const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                         {"\"", ""},
                                                         {"\"\"\"", ""},
                                                         {"\"C:\\a b\\c.exe\"", "C:\\a b\\c.exe"},
                                                         {"C:\\\"x\"\\\"y.txt", "C:\\x\\y.txt"},
                                                         {"no quotes", "no quotes"},
                                                         {"“全角”", "“全角”"}};
    for (const auto& [typed, stored] : cases) EXPECT_EQ(without_double_quotes(typed), stored) << typed;
}

}  // namespace
}  // namespace qm
