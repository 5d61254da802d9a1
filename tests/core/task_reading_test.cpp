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

}  // namespace
}  // namespace qm
