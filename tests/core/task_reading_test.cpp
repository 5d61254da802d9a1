// Reading a registered task back: every road of both modes registered by
// its request, stored as the service stores it, read back into the same
// values and form, and rebuilt into the same definition; tasks changed from
// outside, and the start offered for a task being changed.
#include "scheduling/task_reading.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes.h"
#include "task_roads.h"
#include "scheduling/datetime_rules.h"

namespace qm {
namespace {

using fakes::FakeServices;
using fakes::moment;

using namespace task_roads;
using O = TaskObject;
using P = TaskProperty;

// A new definition as the service makes one (the Task Scheduler reference's
// defaults), with a trigger of the type and a program start.
std::vector<PropertyWrite> service_new_definition(TriggerType type) {
    std::vector<PropertyWrite> d;
    if (type == TriggerType::daily) d.push_back({O::trigger, P::DaysInterval, 1L});
    if (type == TriggerType::logon) d.push_back({O::trigger, P::Delay, std::string()});
    if (type != TriggerType::logon) d.push_back({O::trigger, P::RandomDelay, std::string()});
    const std::vector<PropertyWrite> rest = {
        {O::trigger, P::StartBoundary, std::string()},
        {O::trigger, P::EndBoundary, std::string()},
        {O::trigger, P::Enabled, true},
        {O::trigger, P::ExecutionTimeLimit, std::string()},
        {O::repetition, P::Interval, std::string()},
        {O::repetition, P::Duration, std::string()},
        {O::repetition, P::StopAtDurationEnd, false},
        {O::action, P::ID, std::string()},
        {O::action, P::Path, std::string()},
        {O::action, P::Arguments, std::string()},
        {O::action, P::WorkingDirectory, std::string()},
        {O::registration_info, P::Description, std::string()},
        {O::registration_info, P::Author, std::string()},
        {O::principal, P::RunLevel, 0L},
        {O::principal, P::LogonType, 3L},
        {O::settings, P::DisallowStartIfOnBatteries, true},
        {O::settings, P::Enabled, true},
        {O::settings, P::StopIfGoingOnBatteries, true},
        {O::settings, P::MultipleInstances, 2L},
        {O::settings, P::ExecutionTimeLimit, std::string("PT72H")},
        {O::settings, P::AllowDemandStart, true},
        {O::settings, P::AllowHardTerminate, true},
        {O::settings, P::StartWhenAvailable, false},
        {O::settings, P::RunOnlyIfNetworkAvailable, false},
        {O::settings, P::WakeToRun, false},
        {O::settings, P::RunOnlyIfIdle, false},
        {O::settings, P::Hidden, false},
        {O::settings, P::Priority, 7L},
        {O::settings, P::RestartCount, 0L},
        {O::settings, P::DeleteExpiredTaskAfter, std::string()},
        {O::idle_settings, P::StopOnIdleEnd, true},
    };
    d.insert(d.end(), rest.begin(), rest.end());
    return d;
}

// What the service gives back for a registration: the new definition with
// the writes made on it, the principal's logon type as registered.
StoredDefinition stored_of(const TaskRegistration& registration) {
    StoredDefinition stored;
    stored.trigger_types = {static_cast<int>(registration.definition.trigger_type)};
    stored.action_count = 1;
    stored.starts_program = true;
    stored.new_definition = service_new_definition(registration.definition.trigger_type);
    stored.properties = stored.new_definition;
    for (PropertyWrite& p : stored.properties) {
        for (const PropertyWrite& w : registration.definition.writes)
            if (w.object == p.object && w.property == p.property) p.value = w.value;
        if (p.property == P::LogonType) p.value = static_cast<long>(registration.logon_type);
    }
    return stored;
}

TEST(TaskReading, EveryRoadReadsBackAsItsValuesAndRebuildsTheStoredDefinition) {
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        FakeServices world;
        prepare(world);
        world.boxes.answers = {true, true, true};
        road.register_task(world.services());
        ASSERT_EQ(world.scheduler.registrations.size(), 1u) << testing::PrintToString(world.boxes.shown.size());
        const TaskRegistration& registered = world.scheduler.registrations[0];
        const StoredDefinition stored = stored_of(registered);

        const TaskReading reading = read_task(world.services(), registered.name, stored);
        ASSERT_EQ(reading.mode, road.mode) << testing::PrintToString(reading.differences);
        EXPECT_TRUE(reading.differences.empty()) << testing::PrintToString(reading.differences);
        ASSERT_TRUE(reading.expert.has_value());
        std::optional<TaskShape> shape;
        if (road.mode == TaskMode::easy) {
            ASSERT_TRUE(reading.easy.has_value());
            EXPECT_EQ(*reading.easy, *road.easy);
            shape = easy_task_shape(world.services(), *reading.easy);
        } else {
            EXPECT_EQ(reading.easy, std::nullopt);
            EXPECT_EQ(*reading.expert, *road.expert);
            shape = expert_task_shape(world.files, *reading.expert);
        }
        ASSERT_TRUE(shape.has_value());
        const TaskDefinition rebuilt = build_definition(*shape);
        EXPECT_EQ(rebuilt.trigger_type, registered.definition.trigger_type);
        EXPECT_EQ(fakes::task_holds(rebuilt.writes), fakes::task_holds(registered.definition.writes));
        EXPECT_EQ(registration_logon_type(shape->highest_privileges), registered.logon_type);
    }
}

// A task someone changed in the scheduler's console: no form rebuilds it, the
// page names what differs and offers the expert form; a task without a
// trigger of the forms or without a program start offers none.
TEST(TaskReading, ATaskChangedFromOutsideSaysWhatDiffers) {
    const auto set = [](StoredDefinition& s, TaskObject object, TaskProperty property, PropertyValue value) {
        for (PropertyWrite& p : s.properties)
            if (p.object == object && p.property == property) p.value = value;
    };
    const struct {
        const char* name;
        std::function<void(StoredDefinition&)> change;
        std::optional<TaskMode> mode;
        std::vector<std::string> differences;
        bool expert_offered;
    } cases[] = {
        {"unchanged", [](StoredDefinition&) {}, TaskMode::easy, {}, true},
        {"switched off in the list", [&](StoredDefinition& s) { set(s, O::settings, P::Enabled, false); },
         TaskMode::easy, {}, true},
        {"a second trigger", [](StoredDefinition& s) { s.trigger_types.push_back(9); }, std::nullopt,
         {"トリガーが複数あります"}, true},
        {"a second action", [](StoredDefinition& s) { s.action_count = 2; }, std::nullopt, {"操作が複数あります"}, true},
        {"a condition", [&](StoredDefinition& s) { set(s, O::settings, P::RunOnlyIfNetworkAvailable, true); },
         std::nullopt, {"RunOnlyIfNetworkAvailable"}, true},
        {"two other settings",
         [&](StoredDefinition& s) {
             set(s, O::settings, P::ExecutionTimeLimit, std::string("PT72H"));
             set(s, O::settings, P::WakeToRun, true);
         },
         std::nullopt, {"ExecutionTimeLimit", "WakeToRun"}, true},
        {"a working directory", [&](StoredDefinition& s) { set(s, O::action, P::WorkingDirectory, std::string("C:\\")); },
         std::nullopt, {"WorkingDirectory"}, true},
        {"another author", [&](StoredDefinition& s) { set(s, O::registration_info, P::Author, std::string("Someone")); },
         std::nullopt, {"Author"}, true},
        {"a start with a zone",
         [&](StoredDefinition& s) { set(s, O::trigger, P::StartBoundary, std::string("2021-03-05T09:07:00+09:00")); },
         std::nullopt, {"StartBoundary"}, true},
        {"a day interval the form does not offer", [&](StoredDefinition& s) { set(s, O::trigger, P::DaysInterval, 90L); },
         std::nullopt, {"DaysInterval"}, true},
        // Arguments easy mode never gives the application: the expert form's.
        {"the program's arguments", [&](StoredDefinition& s) { set(s, O::action, P::Arguments, std::string("-x")); },
         TaskMode::expert, {}, true},
        {"the repetition stops at its end",
         [&](StoredDefinition& s) { set(s, O::repetition, P::StopAtDurationEnd, true); }, std::nullopt,
         {"StopAtDurationEnd"}, true},
        {"a weekly trigger instead", [](StoredDefinition& s) { s.trigger_types = {3}; }, std::nullopt, {}, false},
        {"no trigger", [](StoredDefinition& s) { s.trigger_types.clear(); }, std::nullopt, {"トリガーがありません"},
         false},
        {"a mail instead of a program", [](StoredDefinition& s) { s.starts_program = false; }, std::nullopt,
         {"プログラムを起動しない操作です"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices world;
        prepare(world);
        world.boxes.answers = {true};
        EasyTaskRequest(world.services(), {}).set_task(easy_input(EasyKind::open_application, TriggerType::daily));
        ASSERT_EQ(world.scheduler.registrations.size(), 1u);
        StoredDefinition stored = stored_of(world.scheduler.registrations[0]);
        c.change(stored);
        const TaskReading reading = read_task(world.services(), "朝の作業", stored);
        EXPECT_EQ(reading.mode, c.mode);
        EXPECT_EQ(reading.expert.has_value(), c.expert_offered);
        if (!c.differences.empty()) {
            EXPECT_EQ(reading.differences, c.differences);
        }
        if (!c.mode) {
            EXPECT_FALSE(reading.differences.empty());
        } else {
            EXPECT_TRUE(reading.differences.empty()) << testing::PrintToString(reading.differences);
        }
        EXPECT_EQ(reading.easy.has_value(), c.mode == TaskMode::easy);
    }
}

// The file's program or the browser changed since: the easy form would now
// register another command line, so the task opens in the expert form with
// the command line it has.
TEST(TaskReading, AnEasyTaskWhoseLookupsChangedOpensInTheExpertForm) {
    FakeServices world;
    prepare(world);
    world.boxes.answers = {true};
    EasyTaskRequest(world.services(), {}).set_task(easy_input(EasyKind::open_file, TriggerType::one_time));
    ASSERT_EQ(world.scheduler.registrations.size(), 1u);
    const StoredDefinition stored = stored_of(world.scheduler.registrations[0]);
    world.associations.programs[".csv"] = "C:\\Other\\sheet.exe";
    TaskReading reading = read_task(world.services(), "朝の作業", stored);
    EXPECT_EQ(reading.mode, std::nullopt);  // the easy form's one-time trigger repeats, the expert one's does not
    ASSERT_TRUE(reading.expert.has_value());
    EXPECT_EQ(reading.expert->exe, kCalc);
    EXPECT_EQ(reading.expert->args, kReport);  // an existing file: the form quotes it again
    EXPECT_EQ(reading.differences, std::vector<std::string>{"Duration"});
}

TEST(TaskReading, APassedStartIsOfferedAsTheNextRunAtTheSameTime) {
    const LocalDateTime now = moment(2021, 3, 10, 12, 0, 30);
    const struct {
        LocalDateTime start;
        std::optional<int> days;
        LocalDateTime offered;
    } cases[] = {
        {moment(2021, 3, 20, 9, 7), 3, moment(2021, 3, 20, 9, 7)},      // ahead: kept
        {moment(2021, 3, 1, 9, 7), 3, moment(2021, 3, 13, 9, 7)},       // every third day from the 1st
        {moment(2021, 3, 1, 12, 1), 3, moment(2021, 3, 10, 12, 1)},     // later today
        {moment(2021, 2, 27, 8, 0), 1, moment(2021, 3, 11, 8, 0)},      // across a month's end
        {moment(2021, 3, 3, 12, 0), std::nullopt, moment(2021, 3, 11, 12, 0)},  // this minute has begun
        {moment(2021, 3, 3, 13, 0), std::nullopt, moment(2021, 3, 10, 13, 0)},
        {moment(2020, 12, 31, 23, 59), std::nullopt, moment(2021, 3, 10, 23, 59)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(datetime_text(c.start));
        EXPECT_EQ(next_start(c.start, now, c.days), c.offered);
    }
}

// Changing a task: its own name needs no question and replaces it in place;
// a new name is checked as for a new task, registered, and only then the old
// task deleted, while it is still the program's own and not the same task
// under another spelling; a failed registration keeps the old task.
TEST(ChangingATask, ReplacesInPlaceOrRegistersTheNewNameBeforeTheOldGoes) {
    const auto listed = [](const std::string& name, const std::string& author) {
        ListedTask t;
        t.name = name;
        t.author = author;
        return t;
    };
    const struct {
        const char* name;
        std::string old_name;
        std::string new_name;
        std::vector<ListedTask> after;  // what the service lists once the new task is registered
        std::optional<std::string> register_failure;
        std::vector<bool> answers;
        std::vector<std::string> calls;
        std::vector<fakes::Box> last_boxes;
    } cases[] = {
        {"the same name", "朝の作業", "朝の作業", {listed("朝の作業", "Quillmere")}, std::nullopt, {true},
         {"register 朝の作業"}, {{fakes::BoxKind::information, "", "設定しました。"}}},
        {"a new name", "朝の作業", "夕方の作業", {listed("朝の作業", "Quillmere"), listed("夕方の作業", "Quillmere")},
         std::nullopt, {true},
         {"exists 夕方の作業", "register 夕方の作業", "find 朝の作業", "delete 朝の作業"},
         {{fakes::BoxKind::information, "", "設定しました。"}}},
        {"a new name the service refuses", "朝の作業", "夕方の作業", {listed("朝の作業", "Quillmere")}, std::string("拒否されました。"),
         {true}, {"exists 夕方の作業", "register 夕方の作業"}, {{fakes::BoxKind::error, "エラー", "拒否されました。"}}},
        // The service names tasks ignoring case: the same task, now spelled anew.
        {"the same name in other letters", "asa", "ASA", {listed("ASA", "Quillmere")}, std::nullopt, {true},
         {"exists ASA", "register ASA", "find asa"}, {{fakes::BoxKind::information, "", "設定しました。"}}},
        {"an old task no longer the program's", "朝の作業", "夕方の作業", {listed("朝の作業", "Someone")}, std::nullopt, {true},
         {"exists 夕方の作業", "register 夕方の作業", "find 朝の作業"},
         {{fakes::BoxKind::information, "", "設定しました。"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices world;
        prepare(world);
        world.scheduler.tasks = {c.old_name};
        world.scheduler.listed = c.after;
        world.scheduler.register_failure = c.register_failure;
        world.boxes.answers = {c.answers.begin(), c.answers.end()};
        EasyTaskValues v = easy_input(EasyKind::open_application, TriggerType::daily);
        v.taskname = c.new_name;
        EasyTaskRequest request(world.services(), world.counted_cancel());
        request.change_task(c.old_name);
        request.set_task(v);
        EXPECT_EQ(world.scheduler.calls, c.calls);
        if (!c.register_failure) {
            ASSERT_EQ(world.scheduler.registrations.size(), 1u);
            EXPECT_EQ(fakes::written(world.scheduler.registrations[0].definition, O::settings, P::Enabled),
                      PropertyValue(true));
        }
        ASSERT_FALSE(world.boxes.shown.empty());
        EXPECT_EQ(world.boxes.shown.back(), c.last_boxes.back());
        EXPECT_EQ(world.cancels, c.register_failure ? 0 : 1);
    }
}

TEST(CopyingATask, TakesTheFirstFreeNumberedName) {
    const struct {
        std::string name;
        std::vector<std::string> taken;
        std::string copy;
    } cases[] = {
        {"名前", {"名前"}, "名前 (2)"},
        {"名前", {"名前", "名前 (2)", "名前 (3)"}, "名前 (4)"},
        {"名前", {"名前", "名前 (3)"}, "名前 (2)"},
        {"名前 (2)", {"名前", "名前 (2)"}, "名前 (3)"},  // a copy of a copy counts on
        {"Backup", {"backup", "BACKUP (2)"}, "Backup (3)"},  // names compared as the service does, ignoring case
        {"a (b)", {"a (b)"}, "a (b) (2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(first_free_copy_name(c.name, c.taken), c.copy);
    }
}

// What 変更 and 複製 open: the task read again, its passed start moved to the
// next run, a copy's free name; a task no longer the program's own, one no
// form holds, and one changed outside that the user keeps open nothing.
TEST(OpeningATask, ReadsTheTaskAgainAndOffersWhatTheFormShows) {
    const auto set = [](StoredDefinition& s, TaskObject object, TaskProperty property, PropertyValue value) {
        for (PropertyWrite& p : s.properties)
            if (p.object == object && p.property == property) p.value = value;
    };
    const struct {
        const char* name;
        bool copy;
        std::function<void(StoredDefinition&)> change;
        std::vector<bool> answers;
        std::optional<TaskMode> mode;
        std::string taskname;
        std::string start_date;  // as the form starts
        std::vector<fakes::BoxKind> boxes;
    } cases[] = {
        {"a change", false, [](StoredDefinition&) {}, {}, TaskMode::easy, "朝の作業", "2021/03/05", {}},
        {"a copy", true, [](StoredDefinition&) {}, {}, TaskMode::easy, "朝の作業 (3)", "2021/03/05", {}},
        // Every 3 days from 2021/02/20 9:07; the clock reads 2021/03/01 12:00.
        {"a passed start",
         false,
         [&](StoredDefinition& s) { set(s, O::trigger, P::StartBoundary, std::string("2021-02-20T09:07:00")); },
         {},
         TaskMode::easy,
         "朝の作業",
         "2021/03/04",
         {}},
        {"another author", false,
         [&](StoredDefinition& s) { set(s, O::registration_info, P::Author, std::string("Someone")); }, {},
         std::nullopt, "", "", {fakes::BoxKind::warning}},
        {"no form holds it", false, [](StoredDefinition& s) { s.trigger_types = {3}; }, {}, std::nullopt, "", "",
         {fakes::BoxKind::warning}},
        {"changed outside, kept", false,
         [&](StoredDefinition& s) { set(s, O::settings, P::WakeToRun, true); }, {false}, std::nullopt, "", "",
         {fakes::BoxKind::question_default_no}},
        {"changed outside, opened", false,
         [&](StoredDefinition& s) { set(s, O::settings, P::WakeToRun, true); }, {true}, TaskMode::expert, "朝の作業",
         "2021/03/05", {fakes::BoxKind::question_default_no}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices world;
        prepare(world);
        world.boxes.answers = {true};
        EasyTaskRequest(world.services(), {}).set_task(easy_input(EasyKind::open_application, TriggerType::daily));
        ASSERT_EQ(world.scheduler.registrations.size(), 1u);
        StoredDefinition stored = stored_of(world.scheduler.registrations[0]);
        c.change(stored);
        world.scheduler.definitions["朝の作業"] = stored;
        ListedTask own;
        own.author = kTaskAuthor;
        for (const char* name : {"朝の作業", "朝の作業 (2)"}) {
            own.name = name;
            world.scheduler.listed.push_back(own);
        }
        world.boxes.shown.clear();
        world.boxes.answers = {c.answers.begin(), c.answers.end()};
        const std::optional<TaskOpening> opening = open_registered_task(world.services(), "朝の作業", c.copy);
        std::vector<fakes::BoxKind> kinds;
        for (const fakes::Box& box : world.boxes.shown) kinds.push_back(box.kind);
        EXPECT_EQ(kinds, c.boxes);
        ASSERT_EQ(opening.has_value(), c.mode.has_value());
        if (!opening) continue;
        EXPECT_EQ(opening->mode, *c.mode);
        const std::string taskname = opening->easy ? opening->easy->taskname : opening->expert->taskname;
        const std::string start_date = opening->easy ? opening->easy->start_date : opening->expert->start_date;
        EXPECT_EQ(taskname, c.taskname);
        EXPECT_EQ(start_date, c.start_date);
    }
}

// A task switched off in the list and changed in place stays off: the
// opening reports its switch (the page hands it on only for a change, so a
// copy, a new task, is on), and the request registers it off.
TEST(ChangingATask, ASwitchedOffTaskStaysOff) {
    FakeServices world;
    prepare(world);
    world.scheduler.tasks = {"朝の作業"};
    world.boxes.answers = {true};
    EasyTaskRequest request(world.services(), {});
    request.change_task("朝の作業", false);
    request.set_task(easy_input(EasyKind::open_application, TriggerType::daily));
    ASSERT_EQ(world.scheduler.registrations.size(), 1u);
    EXPECT_EQ(fakes::written(world.scheduler.registrations[0].definition, O::settings, P::Enabled),
              PropertyValue(false));

    StoredDefinition stored = stored_of(world.scheduler.registrations[0]);
    world.scheduler.definitions["朝の作業"] = stored;
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "change");
        const std::optional<TaskOpening> opening = open_registered_task(world.services(), "朝の作業", copy);
        ASSERT_TRUE(opening.has_value());
        EXPECT_EQ(opening->mode, TaskMode::easy) << "the switch is no change from outside";
        EXPECT_FALSE(opening->enabled);
    }
}

}  // namespace
}  // namespace qm
