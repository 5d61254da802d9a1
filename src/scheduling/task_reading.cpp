/*
 * Finds the form that can show a stored task by a round trip: it fills a form's values from the
 * stored properties, builds the definition those values would register, and compares the two
 * property by property. The easy form is tried first, then the expert form, and what does not
 * match is collected as words for the user. open_registered_task puts this behind the boxes, moves
 * a start that has passed to the next run and gives a copy a free name. The comparison depends on
 * the files and programs present at that moment, so the same task can read differently later.
 */
#include "scheduling/task_reading.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "base/error.h"
#include "scheduling/datetime_rules.h"
#include "scheduling/text_rules.h"

namespace qm {

namespace {

using PropertyKey = std::pair<TaskObject, TaskProperty>;
using Properties = std::map<PropertyKey, PropertyValue>;

// The longest day interval and logon delay the forms offer.
constexpr int kLongestFormValue = 60;

// Keyed by object and property together, since the same property can occur on several objects. A
// later write to the same key replaces the earlier one.
Properties properties_of(const std::vector<PropertyWrite>& writes) {
    Properties out;
    for (const PropertyWrite& w : writes) out[{w.object, w.property}] = w.value;
    return out;
}

// What the program does not decide at all when it registers.
bool left_alone(const PropertyKey& key, const TaskDefinition& rebuilt) {
    if (key == PropertyKey{TaskObject::settings, TaskProperty::Enabled}) return true;  // the list's switch
    // The logon type is compared only when the rebuilt definition writes one; otherwise whatever
    // the task has is accepted.
    if (key == PropertyKey{TaskObject::principal, TaskProperty::LogonType}) {
        return std::none_of(rebuilt.writes.begin(), rebuilt.writes.end(),
                            [](const PropertyWrite& w) { return w.property == TaskProperty::LogonType; });
    }
    return false;
}

// Typed lookup in a stored definition's properties, of which it keeps its own copy. A property
// that is missing and one that holds another type look the same to the caller: an empty text, or
// no number.
class Stored {
public:
    explicit Stored(const StoredDefinition& stored) : properties_(properties_of(stored.properties)) {}
    std::string text(TaskObject object, TaskProperty property) const {
        const PropertyValue* value = find(object, property);
        const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
        return text ? *text : std::string();
    }
    std::optional<long> number(TaskObject object, TaskProperty property) const {
        const PropertyValue* value = find(object, property);
        const long* number = value ? std::get_if<long>(value) : nullptr;
        return number ? std::optional<long>(*number) : std::nullopt;
    }

private:
    // The pointer leads into properties_, which does not change after construction, so it holds as
    // long as this object does.
    const PropertyValue* find(TaskObject object, TaskProperty property) const {
        const auto found = properties_.find({object, property});
        return found == properties_.end() ? nullptr : &found->second;
    }
    Properties properties_;
};

// The minutes of a delay as the program writes it ("PT15M").
std::optional<int> delay_minutes_of(const std::string& delay) {
    const std::optional<long long> minutes = duration_minutes(delay);
    // The limit is tested before the cast to int. Writing the minutes back must give the very same
    // text, so another spelling of the same delay is refused rather than silently rewritten.
    if (!minutes || *minutes > std::numeric_limits<int>::max() || logon_delay_text(static_cast<int>(*minutes)) != delay)
        return std::nullopt;
    return static_cast<int>(*minutes);
}

// The fields both modes fill alike: the trigger, the start, the day interval
// and the delay; false when a value lies outside what the forms offer.
struct Schedule {
    TriggerType trigger;
    LocalDateTime start;
    std::optional<std::string> interval;
    std::optional<std::string> delay_num;
    bool held = true;
};

// Reads the first trigger only; further ones are reported by structural_differences. None when
// there is no trigger, its type is not one of the three handled here, or its start is no readable
// moment.
std::optional<Schedule> schedule_of(const StoredDefinition& definition, const Stored& stored) {
    if (definition.trigger_types.empty()) return std::nullopt;
    const int type = definition.trigger_types.front();
    if (type != static_cast<int>(TriggerType::one_time) && type != static_cast<int>(TriggerType::daily) &&
        type != static_cast<int>(TriggerType::logon))
        return std::nullopt;
    const std::optional<LocalDateTime> start =
        read_datetime_text(stored.text(TaskObject::trigger, TaskProperty::StartBoundary));
    if (!start) return std::nullopt;
    Schedule s{static_cast<TriggerType>(type), *start, std::nullopt, std::nullopt};
    if (s.trigger == TriggerType::daily) {
        // A missing interval counts as 0 and so falls outside the range. With 90 days, held
        // becomes false and the interval text is the one for 1 day.
        const long days = stored.number(TaskObject::trigger, TaskProperty::DaysInterval).value_or(0);
        s.held = days >= 1 && days <= kLongestFormValue;
        s.interval = day_interval_text(s.held ? static_cast<int>(days) : 1);
    } else if (s.trigger == TriggerType::logon) {
        const std::optional<int> minutes = delay_minutes_of(stored.text(TaskObject::trigger, TaskProperty::Delay));
        s.held = minutes && *minutes >= 1 && *minutes <= kLongestFormValue;
        s.delay_num = std::to_string(s.held ? *minutes : 1);
    }
    return s;
}

// The schedule's fields of either form's values, as the form shows them.
template <class Values>
void fill_schedule(const Schedule& s, Values& v) {
    v.trigger_type = s.trigger;
    v.interval = s.interval;
    v.start_date = date_text(s.start);
    // Hour and minute are written without a leading zero, 9 and 7 for 09:07. The texts have no
    // place for seconds, so a start read back from them has seconds 0.
    v.start_hour = std::to_string(s.start.hour);
    v.start_minute = std::to_string(s.start.minute);
    v.delay_num = s.delay_num;
}

EasyTaskValues easy_values(const std::string& name, const Schedule& s, const EasyAction& action, bool privileges) {
    EasyTaskValues v{.kind = action.kind, .taskname = name, .administrator_privileges = privileges};
    switch (action.kind) {
    case EasyKind::open_file: v.filename = action.target; break;
    case EasyKind::open_application: v.exe = action.target; break;
    case EasyKind::open_web_site: v.url = action.target; break;
    // Shutting down and restarting have no target to show.
    default: break;
    }
    fill_schedule(s, v);
    return v;
}

ExpertTaskValues expert_values(FileSystem& files, const std::string& name, const Schedule& s, const Stored& stored,
                               bool privileges) {
    ExpertTaskValues v;
    v.taskname = name;
    v.exe = stored.text(TaskObject::action, TaskProperty::Path);
    // An existing file in quotes is what the form makes of the bare name.
    const std::string arguments = stored.text(TaskObject::action, TaskProperty::Arguments);
    const std::optional<std::string> file = unquoted_argument(arguments);
    // Both outcomes lead expert_arguments back to the stored text: a bare name is quoted again
    // while the file exists, and a quoted name whose file is gone passes unchanged.
    v.args = file && !file->empty() && files.is_file(*file) ? *file : arguments;
    v.administrator_privileges = privileges;
    fill_schedule(s, v);
    // For a one-time trigger the expiration fields stay absent, and the shape built from these
    // values then has no end.
    if (s.trigger != TriggerType::one_time) {
        // The form's expiration row shows the stored end, or a year after
        // the start when there is none.
        const std::optional<LocalDateTime> end =
            read_datetime_text(stored.text(TaskObject::trigger, TaskProperty::EndBoundary));
        const LocalDateTime shown = end.value_or(add_one_year(s.start));
        // The box is ticked only for a stored end that could be read; the date a year after the
        // start is a mere proposal and is not registered while the box is off.
        v.expiration_on = end.has_value();
        v.end_date = date_text(shown);
        v.end_hour = std::to_string(shown.hour);
        v.end_minute = std::to_string(shown.minute);
    }
    if (s.trigger == TriggerType::daily) {
        const std::optional<RepetitionDuration> duration =
            duration_of_iso_text(stored.text(TaskObject::repetition, TaskProperty::Duration));
        // A duration without a label is also shown as unlimited; the comparison with the stored
        // definition has to bring out that difference.
        v.duration = duration ? duration_label(*duration) : shape_words::kUnlimited;
    }
    return v;
}

// What no form holds, in words, before the properties are compared.
std::vector<std::string> structural_differences(const StoredDefinition& stored) {
    // An empty result is what read_task requires before it lets either form match.
    std::vector<std::string> out;
    if (stored.trigger_types.empty()) out.push_back("トリガーがありません");
    if (stored.trigger_types.size() > 1) out.push_back("トリガーが複数あります");
    if (stored.action_count > 1) out.push_back("操作が複数あります");
    if (!stored.starts_program) out.push_back("プログラムを起動しない操作です");
    return out;
}

std::vector<std::string> names_of(const std::vector<TaskProperty>& properties) {
    std::vector<std::string> out;
    for (TaskProperty p : properties) out.push_back(property_name(p));
    return out;
}

}  // namespace

// Names the properties in which the stored task departs from what the program would register. The
// expected side starts from the properties of a new definition and is overlaid with the rebuilt
// writes, so an untouched default is no difference. A property present on one side only counts as
// one.
std::vector<TaskProperty> differing_properties(const StoredDefinition& stored, const TaskDefinition& rebuilt) {
    Properties expected = properties_of(stored.new_definition);
    for (const PropertyWrite& w : rebuilt.writes) expected[{w.object, w.property}] = w.value;
    const Properties actual = properties_of(stored.properties);
    std::vector<TaskProperty> out;
    const auto differs = [&](const PropertyKey& key) {
        if (left_alone(key, rebuilt)) return;
        const auto e = expected.find(key);
        const auto a = actual.find(key);
        const bool same = e != expected.end() && a != actual.end() ? e->second == a->second
                                                                   : e == expected.end() && a == actual.end();
        // A property that differs on two objects is named once, because only its name is reported.
        if (!same && std::find(out.begin(), out.end(), key.second) == out.end()) out.push_back(key.second);
    };
    for (const auto& [key, value] : expected) differs(key);
    // Keys known to the expected side were handled by the loop before; this one finds what only
    // the stored task has.
    for (const auto& [key, value] : actual)
        if (!expected.count(key)) differs(key);
    // The trigger type is not among the compared properties, so a different or missing one is
    // reported through the start, at the head of the list.
    if (stored.trigger_types.empty() || stored.trigger_types.front() != static_cast<int>(rebuilt.trigger_type))
        out.insert(out.begin(), TaskProperty::StartBoundary);
    return out;
}

// Leaves mode empty when no form matches exactly. The expert values may still be there, together
// with the differences, so that the caller can offer to open the task anyway; without a schedule
// there are no values at all.
TaskReading read_task(const Services& services, const std::string& name, const StoredDefinition& stored) {
    TaskReading reading;
    reading.differences = structural_differences(stored);
    const Stored values(stored);
    const std::optional<Schedule> schedule = stored.starts_program ? schedule_of(stored, values) : std::nullopt;
    if (!schedule) {
        // Reached when the trigger's type or start could not be read and nothing else was found,
        // so that the user still gets a reason.
        if (reading.differences.empty()) reading.differences.push_back("StartBoundary");
        return reading;
    }
    // A missing run level compares unequal to 1 and counts as no privileges.
    const bool privileges = values.number(TaskObject::principal, TaskProperty::RunLevel) == 1L;  // TASK_RUNLEVEL_HIGHEST
    const ProgramLine line{values.text(TaskObject::action, TaskProperty::Path),
                           values.text(TaskObject::action, TaskProperty::Arguments)};
    // Taken now, since differences grows further down and would no longer tell about the structure
    // alone.
    const bool one_of_each = reading.differences.empty();

    if (const std::optional<EasyAction> action = read_easy_action(line); action && one_of_each && schedule->held) {
        const EasyTaskValues easy = easy_values(name, *schedule, *action, privileges);
        // A command line that looks like an easy action is not enough: the action is worked out
        // anew with the present files and programs. If the file is gone or another program now
        // opens it, the task falls through to the expert form.
        if (const std::optional<TaskShape> shape = easy_task_shape(services, easy);
            shape && differing_properties(stored, build_definition(*shape)).empty()) {
            reading.mode = TaskMode::easy;
            reading.easy = easy;
        }
    }
    const ExpertTaskValues expert = expert_values(*services.files, name, *schedule, values, privileges);
    // Set before the match is decided, and also when the easy form has matched.
    reading.expert = expert;
    if (reading.mode) return reading;
    const std::optional<TaskShape> shape = expert_task_shape(*services.files, expert);
    // An empty list also stands for a refused shape, which is why the test below asks for the
    // shape as well.
    const std::vector<TaskProperty> differing =
        shape ? differing_properties(stored, build_definition(*shape)) : std::vector<TaskProperty>{};
    if (one_of_each && schedule->held && shape && differing.empty()) {
        reading.mode = TaskMode::expert;
        return reading;
    }
    if (!schedule->held) {
        // The forms offer 1 to 60: what else differs is measured against a
        // value the task does not have, and not named.
        reading.differences.push_back(property_name(schedule->trigger == TriggerType::daily ? TaskProperty::DaysInterval
                                                                                           : TaskProperty::Delay));
        return reading;
    }
    for (const std::string& word : names_of(differing)) reading.differences.push_back(word);
    // Only a refused shape arrives here with nothing named, for instance when the stored program
    // path is empty.
    if (reading.differences.empty()) reading.differences.push_back(property_name(TaskProperty::Path));
    return reading;
}

namespace {

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : "、") + word;
    return text;
}

// The start texts moved to the next run when the start has passed.
template <class Values>
void offer_next_start(Values& v, const LocalDateTime& now) {
    const std::optional<LocalDateTime> start = parse_date_and_time(v.start_date, v.start_hour, v.start_minute);
    // Texts that are no real moment stay as they are.
    if (!start) return;
    // Without an interval, as for one-time and logon triggers, next_start moves by whole days from
    // today.
    const std::optional<int> days =
        v.trigger_type == TriggerType::daily && v.interval ? find_day_interval(*v.interval) : std::nullopt;
    const LocalDateTime next = next_start(*start, now, days);
    v.start_date = date_text(next);
    v.start_hour = std::to_string(next.hour);
    v.start_minute = std::to_string(next.minute);
}

}  // namespace

// Reads the task afresh and returns what a form needs to open it, or none once the user has seen a
// box about the reason or has declined. The list of tasks is fetched only for a copy, which needs
// the names in use.
std::optional<TaskOpening> open_registered_task(const Services& services, const std::string& name, bool copy) {
    MessageBoxes& boxes = *services.messages;
    const char* title = copy ? "タスクの複製" : "タスクの変更";
    StoredDefinition stored;
    std::vector<TaskAuthor> tasks;
    try {
        stored = services.scheduler->read_definition(name);
        if (copy) tasks = services.scheduler->list_task_authors();
    } catch (const Error& failure) {
        boxes.show_error(failure.what());
        return std::nullopt;
    }
    // Tested on the definition just read, because the task may have been replaced since the user
    // saw it listed.
    if (Stored(stored).text(TaskObject::registration_info, TaskProperty::Author) != kTaskAuthor) {
        boxes.show_warning("タスク「" + name + "」は、このアプリで作成したタスクではなくなりました。");
        return std::nullopt;
    }
    const TaskReading reading = read_task(services, name, stored);
    TaskOpening opening;
    // The comparison leaves the enabled switch out, so its state is carried to the form here;
    // opening.enabled keeps its initial value when none is stored.
    for (const PropertyWrite& p : stored.properties)
        if (p.object == TaskObject::settings && p.property == TaskProperty::Enabled)
            if (const bool* on = std::get_if<bool>(&p.value)) opening.enabled = *on;
    if (reading.mode) {
        opening.mode = *reading.mode;
    } else if (!reading.expert) {
        boxes.show_warning("タスク「" + name + "」は、このアプリのフォームでは開けません（" +
                           joined(reading.differences) + "）。");
        return std::nullopt;
    } else {
        // Registering from the form replaces what it does not show.
        if (!boxes.ask_default_no(title, "タスク「" + name + "」は、このアプリの外で変更されています（" +
                                             joined(reading.differences) +
                                             "）。\nここで設定すると、それらの設定は置き換えられます。\n"
                                             "エキスパートモードで開きますか？"))
            return std::nullopt;
        opening.mode = TaskMode::expert;
    }
    std::vector<std::string> taken;
    for (const TaskAuthor& task : tasks) taken.push_back(task.name);
    // Read after the question above has been answered, so that time spent at the box cannot leave
    // the offered start in the past.
    const LocalDateTime now = services.clock->now();
    if (opening.mode == TaskMode::easy) {
        opening.easy = reading.easy;
        offer_next_start(*opening.easy, now);
        if (copy) opening.easy->taskname = first_free_copy_name(name, taken);
    } else {
        opening.expert = reading.expert;
        offer_next_start(*opening.expert, now);
        if (copy) opening.expert->taskname = first_free_copy_name(name, taken);
    }
    return opening;
}

// Gives "Backup (2)" for "Backup" and "Backup (4)" for "Backup (3)", counting on until a number is
// free.
std::string first_free_copy_name(const std::string& name, const std::vector<std::string>& taken) {
    // "name (n)": the base and the number it counts on from.
    std::string base = name;
    int next = 2;
    if (name.size() > 4 && name.back() == ')') {
        const std::size_t open = name.rfind(" (");
        // Takes what stands between " (" and the final bracket: in "Backup (3)" the blank is at 6,
        // so one character is taken from position 8.
        const std::string digits =
            open == std::string::npos ? std::string() : name.substr(open + 2, name.size() - open - 3);
        // Six digits at most keep std::stoi and the added 1 within int. A number with a leading
        // zero is part of the name: "Report (007)" becomes "Report (007) (2)".
        if (!digits.empty() && digits.size() <= 6 && digits.find_first_not_of("0123456789") == std::string::npos &&
            digits.front() != '0') {
            base = name.substr(0, open);
            next = std::stoi(digits) + 1;
        }
    }
    const auto is_taken = [&](const std::string& candidate) {
        return std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return same_path(t, candidate); });
    };
    // Ends because each number gives a new candidate and the list of taken names is finite.
    for (;; ++next) {
        const std::string candidate = base + " (" + std::to_string(next) + ")";
        if (!is_taken(candidate)) return candidate;
    }
}

LocalDateTime next_start(const LocalDateTime& start, const LocalDateTime& now, std::optional<int> days) {
    // A start equal to now has not passed and is kept.
    if (!(start < now)) return start;
    constexpr long long day = 24 * 60;
    // An interval below 1 is sent this way too, since the loop further down would never get past
    // now with it.
    if (!days || *days < 1) {
        // Today at that time, or tomorrow when it has passed today.
        const LocalDateTime today{now.year, now.month, now.day, start.hour, start.minute, 0, 0};
        // With a start on 1 March at 09:07 and now 5 March 10:00, today's 09:07 has passed and the
        // result is 6 March 09:07.
        return today < now ? add_minutes(today, day) : today;
    }
    // Steps from the original start to keep the task's rhythm: every 3 days from 1 March 09:07,
    // with now 5 March 10:00, goes over 4 March to 7 March.
    LocalDateTime next = start;
    while (next < now) next = add_minutes(next, *days * day);
    return next;
}

}  // namespace qm
