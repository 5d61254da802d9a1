// The expert-mode request: every box in the order it can come, the
// arguments rule, the duration labels, the summary byte for byte, and the
// definition that the expert variant registers.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes.h"
#include "scheduling/expert_request.h"

namespace qm {
namespace {

using fakes::Box;
using fakes::BoxKind;
using fakes::FakeServices;
using fakes::moment;
using fakes::written;

// The fifteen values a form hands to set_task; by default a valid daily
// request every two days without end of repetition, with an expiration.
struct ExpertInput : ExpertTaskValues {
    ExpertInput() {
        taskname = "Sync";
        exe = "C:\\Tools\\sync.exe";
        args = "-q";
        administrator_privileges = false;
        trigger_type = TriggerType::daily;
        interval = "P2D";
        start_date = "2021/03/05";
        start_hour = "9";
        start_minute = "7";
        expiration_on = true;
        end_date = "2021/12/31";
        end_hour = "9";
        end_minute = "7";
        duration = "無期限";
    }
};

TaskField run(FakeServices& world, const ExpertInput& in) {
    ExpertTaskRequest request(world.services(), world.counted_cancel());
    return request.set_task(in);
}

// Call this before a case's own changes, because it overwrites both the clock and the file list.
// The clock stands four days before the default start, so that start lies in the future. C:\data
// is not listed itself, which is what lets the arguments test use it as a folder that fails the
// file test.
void prepare(FakeServices& world) {
    world.clock.time = moment(2021, 3, 1, 12, 0, 0, 0);
    world.files.files = {"C:\\Tools\\sync.exe", "C:\\data\\report.txt"};
}

Box warning(const std::string& text) { return {BoxKind::warning, "警告", text}; }
Box error(const std::string& text) { return {BoxKind::error, "エラー", text}; }
// The kind is part of the comparison, so this question must open with "no" as its default, unlike
// the program question and the confirmation, which use the plain kind.
const Box overwrite_question = {BoxKind::question_default_no, "タスク名の確認",
                                "同じ名前のタスクが存在します。上書きしますか？"};
const Box program_question = {BoxKind::question, "プログラムの確認",
                              "指定のプログラムが見つかりません。\nそのまま設定しますか？"};
const Box done = {BoxKind::information, "", "設定しました。"};
// Pass the summary without a trailing newline; the line break before the closing question is added
// here.
Box confirmation(const std::string& summary) {
    return {BoxKind::question, "設定内容の確認", summary + "\nで設定しますか？"};
}
// Expected for an unchanged ExpertInput. The expiration line is there because expiration_on is
// true, and no privileges line follows because administrator_privileges is false.
const std::string default_summary =
    "タスク名: Sync\n開始日時: 2021/03/05 09:07\n2日毎\n繰り返しの継続期間: 無期限\n"
    "プログラム: C:\\Tools\\sync.exe\n引数: -q\n有効期限: 2021/12/31 09:07";

struct BoxCase {
    const char* name;
    std::function<void(ExpertInput&, FakeServices&)> arrange;
    std::vector<bool> answers;
    std::vector<Box> boxes;
    std::vector<std::string> scheduler_calls;
    bool registered;
    TaskField field = TaskField::none;  // where the form puts the focus
};

TEST(ExpertRequest, EveryBoxInOrder) {
    const auto nothing = [](ExpertInput&, FakeServices&) {};
    const auto invalid_start = [](ExpertInput& in, FakeServices&) { in.start_date = "2021/02/29"; };
    const auto invalid_end = [](ExpertInput& in, FakeServices&) { in.end_hour = "24"; };
    const BoxCase cases[] = {
        {"empty name",
         [](ExpertInput& in, FakeServices&) { in.taskname = ""; },
         {},
         {warning("タスクの名前を入力してください。")},
         {},
         false,
         TaskField::taskname},
        {"existing name, no overwrite",
         [](ExpertInput&, FakeServices& w) { w.scheduler.tasks = {"Sync"}; },
         {false},
         {overwrite_question},
         {"exists Sync"},
         false,
         TaskField::taskname},
        {"existing name, overwritten",
         [](ExpertInput&, FakeServices& w) { w.scheduler.tasks = {"Sync"}; },
         {true, true},
         {overwrite_question, confirmation(default_summary), done},
         {"exists Sync", "register Sync"},
         true},
        {"failed existence query",
         [](ExpertInput&, FakeServices& w) { w.scheduler.exists_failure = "クラスが登録されていません (0x80040154)"; },
         {},
         {error("クラスが登録されていません (0x80040154)")},
         {"exists Sync"},
         false},
        {"empty program",
         [](ExpertInput& in, FakeServices&) { in.exe = ""; },
         {},
         {warning("プログラムを入力してください。")},
         {"exists Sync"},
         false,
         TaskField::target},
        {"empty program and an invalid start",
         [&](ExpertInput& in, FakeServices& w) {
             in.exe = "";
             invalid_start(in, w);
         },
         {},
         {warning("プログラムを入力してください。")},
         {"exists Sync"},
         false,
         TaskField::target},
        {"invalid start",
         invalid_start,
         {},
         {error("開始時間を正しく設定してください。")},
         {"exists Sync"},
         false,
         TaskField::start_date},
        {"start and expiration invalid",
         [&](ExpertInput& in, FakeServices& w) {
             invalid_start(in, w);
             invalid_end(in, w);
         },
         {},
         {error("開始時間を正しく設定してください。")},
         {"exists Sync"},
         false,
         TaskField::start_date},
        {"invalid expiration",
         invalid_end,
         {},
         {error("有効期限を正しく設定してください。")},
         {"exists Sync"},
         false,
         TaskField::end_hour},
        {"invalid expiration comes before the program question",
         [&](ExpertInput& in, FakeServices& w) {
             invalid_end(in, w);
             in.exe = "C:\\Tools\\gone.exe";
         },
         {},
         {error("有効期限を正しく設定してください。")},
         {"exists Sync"},
         false,
         TaskField::end_hour},
        {"expiration hour 99 and an empty minute",
         [](ExpertInput& in, FakeServices&) {
             in.end_hour = "99";
             in.end_minute = "";
         },
         {},
         {error("有効期限を正しく設定してください。")},
         {"exists Sync"},
         false,
         TaskField::end_hour},
        {"expiration on 31 April",
         [](ExpertInput& in, FakeServices&) { in.end_date = "2021/04/31"; },
         {},
         {error("有効期限を正しく設定してください。")},
         {"exists Sync"},
         false,
         TaskField::end_date},
        {"empty expiration minute",
         [](ExpertInput& in, FakeServices&) { in.end_minute = ""; },
         {},
         {error("有効期限を正しく設定してください。")},
         {"exists Sync"},
         false,
         TaskField::end_minute},
        {"expiration not ticked is not read",
         [](ExpertInput& in, FakeServices&) {
             in.expiration_on = false;
             in.end_date = "2021/02/30";
             in.end_hour = "99";
         },
         {true},
         {confirmation("タスク名: Sync\n開始日時: 2021/03/05 09:07\n2日毎\n繰り返しの継続期間: 無期限\n"
                       "プログラム: C:\\Tools\\sync.exe\n引数: -q"),
          done},
         {"exists Sync", "register Sync"},
         true},
        {"missing program, not set",
         [](ExpertInput& in, FakeServices&) { in.exe = "C:\\Tools\\gone.exe"; },
         {false},
         {program_question},
         {"exists Sync"},
         false,
         TaskField::target},
        {"summary declined", nothing, {false}, {confirmation(default_summary)}, {"exists Sync"}, false},
        {"start passed while the question was open",
         [](ExpertInput&, FakeServices& w) { w.clock.time = moment(2021, 3, 5, 9, 7, 0, 400000); },
         {true},
         {confirmation(default_summary), warning("開始日時は未来の日時を入力してください。")},
         {"exists Sync"},
         false,
         TaskField::start_hour},
        {"expiration equal to the start",
         [](ExpertInput& in, FakeServices&) { in.end_date = "2021/03/05"; },
         {true},
         {confirmation("タスク名: Sync\n開始日時: 2021/03/05 09:07\n2日毎\n繰り返しの継続期間: 無期限\n"
                       "プログラム: C:\\Tools\\sync.exe\n引数: -q\n有効期限: 2021/03/05 09:07"),
          warning("有効期限は開始日時より先の日時を入力してください。")},
         {"exists Sync"},
         false,
         TaskField::end_date},
        {"start in the past and expiration before it: only the first warning",
         [](ExpertInput& in, FakeServices& w) {
             in.end_date = "2021/03/01";
             w.clock.time = moment(2021, 3, 6, 0, 0);
         },
         {true},
         {confirmation("タスク名: Sync\n開始日時: 2021/03/05 09:07\n2日毎\n繰り返しの継続期間: 無期限\n"
                       "プログラム: C:\\Tools\\sync.exe\n引数: -q\n有効期限: 2021/03/01 09:07"),
          warning("開始日時は未来の日時を入力してください。")},
         {"exists Sync"},
         false,
         TaskField::start_hour},
        {"failed registration",
         [](ExpertInput&, FakeServices& w) {
             w.scheduler.register_failure = "パラメーターが間違っています。 (0x80070057)";
         },
         {true},
         {confirmation(default_summary), error("パラメーターが間違っています。 (0x80070057)")},
         {"exists Sync", "register Sync"},
         false},
        {"registered", nothing, {true}, {confirmation(default_summary), done}, {"exists Sync", "register Sync"}, true},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices world;
        prepare(world);
        ExpertInput in;
        c.arrange(in, world);
        world.boxes.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(run(world, in), c.field);
        EXPECT_EQ(world.boxes.shown, c.boxes);
        EXPECT_TRUE(world.boxes.answers.empty()) << "unasked answers left";
        EXPECT_EQ(world.scheduler.calls, c.scheduler_calls);
        EXPECT_EQ(world.scheduler.registrations.size(), c.registered ? 1u : 0u);
        EXPECT_EQ(world.cancels, c.registered ? 1 : 0);
    }
}

// A request that goes through; gives the registration and checks that the
// summary was the one asked about.
TaskRegistration register_expert(FakeServices& world, const ExpertInput& in, const std::string& summary,
                                 bool program_question_expected = false) {
    // The order of these two answers follows the order of the boxes: the program question comes
    // before the confirmation. The expected boxes below are built in the same order.
    if (program_question_expected) world.boxes.answers.push_back(true);
    world.boxes.answers.push_back(true);
    run(world, in);
    std::vector<Box> expected;
    if (program_question_expected) expected.push_back(program_question);
    expected.push_back(confirmation(summary));
    expected.push_back(done);
    EXPECT_EQ(world.boxes.shown, expected);
    // An ASSERT macro can't be used here because it returns void from a function that returns a
    // value. The failure is recorded by hand and an empty registration returned, which also avoids
    // reading element 0 of an empty vector.
    if (world.scheduler.registrations.size() != 1) {
        ADD_FAILURE() << "registrations: " << world.scheduler.registrations.size();
        return {};
    }
    // Returned by value, so the caller can go on reading it independently of the world's list.
    return world.scheduler.registrations[0];
}

TEST(ExpertRequest, ArgumentsRule) {
    const struct {
        const char* name;
        std::string args;
        std::string arguments;
    } cases[] = {
        {"empty", "", ""},
        {"an existing file", "C:\\data\\report.txt", "\"C:\\data\\report.txt\""},
        {"an existing file in quotes", "\"C:\\data\\report.txt\"", "\"C:\\data\\report.txt\""},
        {"several arguments", "-a C:\\data\\report.txt", "-a C:\\data\\report.txt"},
        {"a folder", "C:\\data", "C:\\data"},
        {"a missing file", "C:\\data\\gone.txt", "C:\\data\\gone.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices world;
        prepare(world);
        ExpertInput in;
        in.trigger_type = TriggerType::one_time;
        in.interval.reset();
        in.expiration_on.reset();
        in.end_date.reset();
        in.end_hour.reset();
        in.end_minute.reset();
        in.duration.reset();
        in.args = c.args;
        const TaskRegistration r = register_expert(
            world, in,
            "タスク名: Sync\n開始日時: 2021/03/05 09:07\n1回限り\nプログラム: C:\\Tools\\sync.exe\n引数: " + c.args);
        EXPECT_EQ(written(r.definition, TaskObject::action, TaskProperty::Arguments), PropertyValue(c.arguments));
        // The file test sees the text exactly as typed, the program after it.
        std::vector<std::string> queries;
        if (!c.args.empty()) queries.push_back(c.args);
        queries.push_back("C:\\Tools\\sync.exe");
        EXPECT_EQ(world.files.queries, queries);
    }
}

// Hour labels become PT..H and day labels P..D, for example 12時間 to PT12H and 15日間 to P15D. The
// label for no limit, an empty label and an absent one all have to leave Duration unwritten
// instead of writing an empty string.
TEST(ExpertRequest, DurationLabels) {
    const struct {
        // Absent and empty are separate inputs here, though both must give the same result.
        std::optional<std::string> label;
        std::optional<std::string> duration;
    } cases[] = {
        {"1時間", "PT1H"},    {"12時間", "PT12H"},          {"1日間", "P1D"},
        {"15日間", "P15D"},   {"30日間", "P30D"},           {"180日間", "P180D"},
        {"365日間", "P365D"}, {"3650日間", "P3650D"},       {"無期限", std::nullopt},
        {"", std::nullopt},   {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.value_or("(absent)"));
        FakeServices world;
        prepare(world);
        ExpertInput in;
        // Leaves the expiration line out, so the expected summary can end with the arguments for
        // every label.
        in.expiration_on = false;
        in.duration = c.label;
        // The duration line stays in the summary even when the label is absent; only the text
        // after the colon is empty.
        const TaskRegistration r = register_expert(
            world, in,
            "タスク名: Sync\n開始日時: 2021/03/05 09:07\n2日毎\n繰り返しの継続期間: " + c.label.value_or("") +
                "\nプログラム: C:\\Tools\\sync.exe\n引数: -q");
        // The branches need the explicit optional type, as a string and nullopt have no common
        // type. An empty optional stands for a property that was never written.
        EXPECT_EQ(written(r.definition, TaskObject::repetition, TaskProperty::Duration),
                  c.duration ? std::optional<PropertyValue>(*c.duration) : std::nullopt);
        // The daily trigger keeps its repetition interval either way.
        EXPECT_EQ(written(r.definition, TaskObject::repetition, TaskProperty::Interval),
                  PropertyValue(std::string("P2D")));
        // The same "P2D" feeds two properties: the text goes to the repetition interval and its
        // number, as a long, to DaysInterval.
        EXPECT_EQ(written(r.definition, TaskObject::trigger, TaskProperty::DaysInterval), PropertyValue(2L));
    }
}

TEST(ExpertRequest, SummariesAndValuesByTrigger) {
    const struct {
        const char* name;
        std::function<void(ExpertInput&, FakeServices&)> arrange;
        std::string summary;
        bool program_question;
        std::string path;
        int logon_type;
        std::optional<PropertyValue> end_boundary;
        std::optional<PropertyValue> delay;
    } cases[] = {
        {"daily with expiration and privileges",
         [](ExpertInput& in, FakeServices&) { in.administrator_privileges = true; },
         "タスク名: Sync\n開始日時: 2021/03/05 09:07\n2日毎\n繰り返しの継続期間: 無期限\n"
         "プログラム: C:\\Tools\\sync.exe\n引数: -q\n有効期限: 2021/12/31 09:07\n管理者権限: あり",
         false, "C:\\Tools\\sync.exe", 3, PropertyValue(std::string("2021-12-31T09:07:00")), std::nullopt},
        {"expiration one minute after the start",
         [](ExpertInput& in, FakeServices&) {
             in.end_date = "2021/03/05";
             in.end_minute = "8";
         },
         "タスク名: Sync\n開始日時: 2021/03/05 09:07\n2日毎\n繰り返しの継続期間: 無期限\n"
         "プログラム: C:\\Tools\\sync.exe\n引数: -q\n有効期限: 2021/03/05 09:08",
         false, "C:\\Tools\\sync.exe", 0, PropertyValue(std::string("2021-03-05T09:08:00")), std::nullopt},
        {"one time",
         [](ExpertInput& in, FakeServices&) {
             in.trigger_type = TriggerType::one_time;
             in.interval.reset();
             in.expiration_on.reset();
             in.end_date.reset();
             in.end_hour.reset();
             in.end_minute.reset();
             in.duration.reset();
         },
         "タスク名: Sync\n開始日時: 2021/03/05 09:07\n1回限り\nプログラム: C:\\Tools\\sync.exe\n引数: -q", false,
         "C:\\Tools\\sync.exe", 0, std::nullopt, std::nullopt},
        {"at logon after 30 minutes",
         [](ExpertInput& in, FakeServices&) {
             in.trigger_type = TriggerType::logon;
             in.interval.reset();
             in.duration.reset();
             in.delay_num = "30";
             in.start_hour = "17";
             in.start_minute = "0";
         },
         "タスク名: Sync\n開始日時: 2021/03/05 17:00\nユーザーのログオン時: 30分後\n"
         "プログラム: C:\\Tools\\sync.exe\n引数: -q\n有効期限: 2021/12/31 09:07",
         false, "C:\\Tools\\sync.exe", 0, PropertyValue(std::string("2021-12-31T09:07:00")),
         PropertyValue(std::string("PT30M"))},
        {"program typed in quotes",
         [](ExpertInput& in, FakeServices&) {
             in.exe = "\"C:\\Tools\\sync.exe\"";
             in.expiration_on = false;
         },
         "タスク名: Sync\n開始日時: 2021/03/05 09:07\n2日毎\n繰り返しの継続期間: 無期限\n"
         "プログラム: \"C:\\Tools\\sync.exe\"\n引数: -q",
         false, "C:\\Tools\\sync.exe", 0, std::nullopt, std::nullopt},
        {"missing program set anyway",
         [](ExpertInput& in, FakeServices&) {
             in.exe = "D:\\later\\tool.exe";
             in.expiration_on = false;
         },
         "タスク名: Sync\n開始日時: 2021/03/05 09:07\n2日毎\n繰り返しの継続期間: 無期限\n"
         "プログラム: D:\\later\\tool.exe\n引数: -q",
         true, "D:\\later\\tool.exe", 0, std::nullopt, std::nullopt},
        {"argument file shown without the added quotes",
         [](ExpertInput& in, FakeServices&) {
             in.args = "C:\\data\\report.txt";
             in.expiration_on = false;
             in.interval = "P12D";
             in.duration = "3650日間";
         },
         "タスク名: Sync\n開始日時: 2021/03/05 09:07\n12日毎\n繰り返しの継続期間: 3650日間\n"
         "プログラム: C:\\Tools\\sync.exe\n引数: C:\\data\\report.txt",
         false, "C:\\Tools\\sync.exe", 0, std::nullopt, std::nullopt},
        {"empty arguments",
         [](ExpertInput& in, FakeServices&) {
             in.args = "";
             in.expiration_on = false;
         },
         "タスク名: Sync\n開始日時: 2021/03/05 09:07\n2日毎\n繰り返しの継続期間: 無期限\n"
         "プログラム: C:\\Tools\\sync.exe\n引数: ",
         false, "C:\\Tools\\sync.exe", 0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices world;
        prepare(world);
        ExpertInput in;
        c.arrange(in, world);
        const TaskRegistration r = register_expert(world, in, c.summary, c.program_question);
        EXPECT_EQ(r.name, "Sync");
        EXPECT_EQ(r.definition.trigger_type, in.trigger_type);
        EXPECT_EQ(written(r.definition, TaskObject::action, TaskProperty::Path), PropertyValue(c.path));
        EXPECT_EQ(static_cast<int>(r.logon_type), c.logon_type);
        EXPECT_EQ(written(r.definition, TaskObject::principal, TaskProperty::LogonType),
                  c.logon_type == 3 ? std::optional<PropertyValue>(3L) : std::nullopt);
        EXPECT_EQ(written(r.definition, TaskObject::trigger, TaskProperty::EndBoundary), c.end_boundary);
        EXPECT_EQ(written(r.definition, TaskObject::trigger, TaskProperty::Delay), c.delay);
    }
}

TEST(ExpertRequest, CreateTaskRefusalsBeforeTheScheduler) {
    const LocalDateTime start = moment(2021, 3, 5, 10, 5);
    const struct {
        const char* name;
        LocalDateTime now;
        std::optional<LocalDateTime> end;
        std::vector<Box> boxes;
    } cases[] = {
        {"accepted at 10:04:59", moment(2021, 3, 5, 10, 4, 59), moment(2021, 3, 5, 10, 6), {}},
        {"refused at 10:05:00.4",
         moment(2021, 3, 5, 10, 5, 0, 400000),
         std::nullopt,
         {warning("開始日時は未来の日時を入力してください。")}},
        {"expiration equal to the start",
         moment(2021, 3, 5, 10, 0),
         start,
         {warning("有効期限は開始日時より先の日時を入力してください。")}},
        {"expiration before the start",
         moment(2021, 3, 5, 10, 0),
         moment(2021, 3, 4, 10, 5),
         {warning("有効期限は開始日時より先の日時を入力してください。")}},
        {"no expiration is not compared", moment(2021, 3, 5, 10, 0), std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices world;
        prepare(world);
        world.clock.time = c.now;
        ExpertTaskRequest request(world.services(), world.counted_cancel());
        const bool accepted = request.create_task("Sync", TaskShape{.mode = TaskMode::expert,
                                                                    .exe = "C:\\Tools\\sync.exe",
                                                                    .trigger = TriggerType::logon,
                                                                    .start = start,
                                                                    .end = c.end,
                                                                    .delay_minutes = 5});
        EXPECT_EQ(accepted, c.boxes.empty());
        EXPECT_EQ(world.boxes.shown, c.boxes);
        EXPECT_EQ(world.scheduler.calls.size(), accepted ? 1u : 0u);
    }
}

TEST(ExpertDefinition, DailyWithEverythingHoldsItsValues) {
    const TaskDefinition d =
        build_definition(TaskShape{.mode = TaskMode::expert,
                                   .exe = "C:\\Tools\\sync.exe",
                                   .arguments = "-q",
                                   .trigger = TriggerType::daily,
                                   .highest_privileges = true,
                                   .start = moment(2021, 3, 5, 9, 7),
                                   .end = moment(2021, 12, 31, 9, 7),
                                   .days_interval = 2,
                                   .duration = RepetitionDuration::thirty_days});
    const std::vector<PropertyWrite> expected = {
        {TaskObject::trigger, TaskProperty::DaysInterval, 2L},
        {TaskObject::repetition, TaskProperty::Interval, std::string("P2D")},
        {TaskObject::trigger, TaskProperty::StartBoundary, std::string("2021-03-05T09:07:00")},
        {TaskObject::trigger, TaskProperty::EndBoundary, std::string("2021-12-31T09:07:00")},
        {TaskObject::action, TaskProperty::ID, std::string("")},
        {TaskObject::action, TaskProperty::Path, std::string("C:\\Tools\\sync.exe")},
        {TaskObject::action, TaskProperty::Arguments, std::string("-q")},
        {TaskObject::registration_info, TaskProperty::Description, std::string("")},
        {TaskObject::registration_info, TaskProperty::Author, std::string("Quillmere")},
        {TaskObject::repetition, TaskProperty::Duration, std::string("P30D")},
        {TaskObject::principal, TaskProperty::RunLevel, 1L},
        {TaskObject::principal, TaskProperty::LogonType, 3L},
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

TEST(ExpertDefinition, LogonWithoutExpirationOrDuration) {
    const TaskDefinition d =
        build_definition(TaskShape{.mode = TaskMode::expert,
                                   .exe = "C:\\Tools\\sync.exe",
                                   .trigger = TriggerType::logon,
                                   .start = moment(2021, 3, 5, 9, 7),
                                   .delay_minutes = 30});
    const std::vector<PropertyWrite> expected = {
        {TaskObject::trigger, TaskProperty::Delay, std::string("PT30M")},
        {TaskObject::trigger, TaskProperty::StartBoundary, std::string("2021-03-05T09:07:00")},
        {TaskObject::action, TaskProperty::ID, std::string("")},
        {TaskObject::action, TaskProperty::Path, std::string("C:\\Tools\\sync.exe")},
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
    EXPECT_EQ(d.trigger_type, TriggerType::logon);
    EXPECT_EQ(fakes::task_holds(d.writes), fakes::task_holds(expected));
}

// Past 31 days the day interval stands alone: no repetition interval, and
// the rest of the definition unchanged.
TEST(ExpertDefinition, LongDayIntervalsKeepOnlyTheDayInterval) {
    const struct {
        const char* interval;
        long days;
        bool repetition_interval;
    } cases[] = {{"P30D", 30, true}, {"P31D", 31, true}, {"P32D", 32, false}, {"P60D", 60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        const TaskDefinition d = build_definition(TaskShape{.mode = TaskMode::expert,
                                                            .exe = "C:\\Tools\\sync.exe",
                                                            .arguments = "-q",
                                                            .trigger = TriggerType::daily,
                                                            .start = moment(2021, 3, 5, 9, 7),
                                                            .end = moment(2021, 12, 31, 9, 7),
                                                            .days_interval = static_cast<int>(c.days),
                                                            .duration = RepetitionDuration::year});
        std::vector<PropertyWrite> expected = {
            {TaskObject::trigger, TaskProperty::DaysInterval, c.days},
            {TaskObject::repetition, TaskProperty::Interval, std::string(c.interval)},
            {TaskObject::trigger, TaskProperty::StartBoundary, std::string("2021-03-05T09:07:00")},
            {TaskObject::trigger, TaskProperty::EndBoundary, std::string("2021-12-31T09:07:00")},
            {TaskObject::action, TaskProperty::ID, std::string("")},
            {TaskObject::action, TaskProperty::Path, std::string("C:\\Tools\\sync.exe")},
            {TaskObject::action, TaskProperty::Arguments, std::string("-q")},
            {TaskObject::registration_info, TaskProperty::Description, std::string("")},
            {TaskObject::registration_info, TaskProperty::Author, std::string("Quillmere")},
            {TaskObject::repetition, TaskProperty::Duration, std::string("P365D")},
            {TaskObject::settings, TaskProperty::DisallowStartIfOnBatteries, false},
            {TaskObject::settings, TaskProperty::Enabled, true},
            {TaskObject::idle_settings, TaskProperty::StopOnIdleEnd, false},
            {TaskObject::settings, TaskProperty::StopIfGoingOnBatteries, false},
            {TaskObject::settings, TaskProperty::MultipleInstances, 2L},
            {TaskObject::settings, TaskProperty::ExecutionTimeLimit, std::string("PT0S")},
        };
        if (!c.repetition_interval) expected.erase(expected.begin() + 1);
        EXPECT_EQ(fakes::task_holds(d.writes), fakes::task_holds(expected));
    }
}

}  // namespace
}  // namespace qm
