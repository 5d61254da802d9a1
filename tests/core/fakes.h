#pragma once
// Scripted stand-ins for the effects the program reaches through its ports,
// one per port, for the core's tests and the Windows tests alike. Each
// records what it was asked, in order, so that a test can compare the whole
// conversation.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/associations.h"
#include "base/error.h"
#include "base/file_dialog_port.h"
#include "base/scheduler.h"
#include "base/services.h"
#include "base/task_definition.h"
#include "scheduling/task_request.h"

namespace qm::fakes {

// question_default_no: a question whose first default button is no.
enum class BoxKind { error, warning, information, question, question_default_no };

// One box as the user saw it.
struct Box {
    BoxKind kind;
    std::string title;
    std::string text;
    friend bool operator==(const Box&, const Box&) = default;
};

inline void PrintTo(const Box& box, std::ostream* out) {
    static const char* const names[] = {"error", "warning", "information", "question", "question (default no)"};
    *out << names[static_cast<int>(box.kind)] << " [" << box.title << "] \"" << box.text << "\"";
}

// Records every box; questions take their answers from `answers`, in order.
// A question beyond the script fails the test and answers no.
class FakeMessageBoxes : public MessageBoxes {
public:
    std::vector<Box> shown;
    std::deque<bool> answers;

    void show(MessageKind kind, const std::string& title, const std::string& text) override {
        const BoxKind box_kind = kind == MessageKind::error     ? BoxKind::error
                                 : kind == MessageKind::warning ? BoxKind::warning
                                                                : BoxKind::information;
        shown.push_back({box_kind, title, text});
    }

    bool ask(const std::string& title, const std::string& text) override {
        return answer({BoxKind::question, title, text});
    }
    bool ask_default_no(const std::string& title, const std::string& text) override {
        return answer({BoxKind::question_default_no, title, text});
    }

private:
    bool answer(const Box& box) {
        shown.push_back(box);
        const std::string& title = box.title;
        const std::string& text = box.text;
        if (answers.empty()) {
            ADD_FAILURE() << "question without a scripted answer: " << title << ": " << text;
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The scheduler service: a root folder of task names, compared exactly. How
// the real service compares names is its own rule, tested against the
// stand-in service (tests/win/scheduler_com_test.cpp), not modelled here.
// Either call can be made to fail.
class FakeScheduler : public Scheduler {
public:
    std::vector<std::string> tasks;               // names in the root folder
    std::vector<std::string> calls;               // "exists NAME" / "register NAME", in order
    std::vector<TaskRegistration> registrations;  // every accepted registration
    std::optional<std::string> exists_failure;    // text of a failing existence query
    std::optional<std::string> register_failure;  // text of a failing registration

    bool task_exists(const std::string& name) override {
        calls.push_back("exists " + name);
        if (exists_failure) throw Error(*exists_failure);
        return std::find(tasks.begin(), tasks.end(), name) != tasks.end();
    }

    void register_task(const TaskRegistration& registration) override {
        calls.push_back("register " + registration.name);
        if (register_failure) throw Error(*register_failure);
        registrations.push_back(registration);
        if (std::find(tasks.begin(), tasks.end(), registration.name) == tasks.end()) tasks.push_back(registration.name);
    }

    // The registered tasks as the service lists them, and their documents.
    std::vector<ListedTask> listed;
    std::map<std::string, std::string> documents;
    std::optional<std::string> list_failure;    // text of a failing listing
    std::optional<std::string> action_failure;  // text of a failing run, switch, delete or export

    std::vector<ListedTask> list_tasks(const AuthorFilter& wanted = {}) override {
        calls.push_back("list");
        if (list_failure) throw Error(*list_failure);
        std::vector<ListedTask> kept;
        for (const ListedTask& t : listed)
            if (!wanted || wanted(t.author)) kept.push_back(t);
        return kept;
    }
    // The text of a failing re-read of one task (it is there but cannot be read).
    std::optional<std::string> find_failure;
    std::optional<ListedTask> find_task(const std::string& name) override {
        calls.push_back("find " + name);
        if (find_failure) throw Error(*find_failure);
        for (const ListedTask& t : listed)
            if (t.name == name) return t;
        return std::nullopt;
    }
    std::vector<TaskAuthor> list_task_authors() override {
        calls.push_back("authors");
        if (list_failure) throw Error(*list_failure);
        std::vector<TaskAuthor> authors;
        for (const ListedTask& t : listed) authors.push_back({t.name, t.author});
        return authors;
    }
    void run_task(const std::string& name) override {
        act("run " + name);
        find(name).state = TaskState::running;
    }
    void set_task_enabled(const std::string& name, bool enabled) override {
        act(std::string(enabled ? "enable " : "disable ") + name);
        find(name).enabled = enabled;
        find(name).state = enabled ? TaskState::ready : TaskState::disabled;
    }
    // Looks the task up as find_task does and acts as run_task and
    // set_task_enabled do, each recorded as those record it.
    ActedTask act_on_own_task(const std::string& name, TaskAct how, const AuthorFilter& own,
                              const std::function<bool(const ListedTask&)>& may_act = {}) override {
        std::optional<ListedTask> found = find_task(name);
        if (!found) return {};
        if (!own(found->author)) return {ActedTask::Found::not_own, std::nullopt};
        if (may_act && !may_act(*found)) return {ActedTask::Found::held, found};
        if (how == TaskAct::run)
            run_task(name);
        else
            set_task_enabled(name, how == TaskAct::enable);
        return {ActedTask::Found::acted, find(name)};
    }
    void delete_task(const std::string& name) override {
        act("delete " + name);
        find(name);
        listed.erase(std::remove_if(listed.begin(), listed.end(), [&](const ListedTask& t) { return t.name == name; }),
                     listed.end());
    }
    std::string task_xml(const std::string& name) override {
        act("xml " + name);
        return documents.at(name);
    }

    // The registered definitions as the service gives them back.
    std::map<std::string, StoredDefinition> definitions;
    StoredDefinition read_definition(const std::string& name) override {
        act("definition " + name);
        const auto found = definitions.find(name);
        if (found == definitions.end()) throw Error("no task " + name);
        return found->second;
    }

private:
    void act(const std::string& call) {
        calls.push_back(call);
        if (action_failure) throw Error(*action_failure);
    }
    ListedTask& find(const std::string& name) {
        for (ListedTask& t : listed)
            if (t.name == name) return t;
        throw Error("no task " + name);
    }
};

class FakeClock : public Clock {
public:
    LocalDateTime time;
    int reads = 0;

    LocalDateTime now() override {
        ++reads;
        return time;
    }
};

// Existing files by exact path; folders are simply not listed.
class FakeFileSystem : public FileSystem {
public:
    std::set<std::string> files;
    std::vector<std::string> queries;

    bool is_file(const std::string& path) override {
        queries.push_back(path);
        return files.count(path) != 0;
    }
};

// Programs by extension; an extension not listed has no associated program.
class FakeAssociations : public Associations {
public:
    std::map<std::string, std::string> programs;
    std::optional<std::string> failure;
    std::vector<std::string> queries;

    std::string find_executable(const std::string& extension) override {
        queries.push_back(extension);
        if (failure) throw Error(*failure);
        const auto it = programs.find(extension);
        return it == programs.end() ? std::string() : it->second;
    }

    // The default browser's command by URL scheme.
    std::map<std::string, RegisteredCommand> browsers;
    std::optional<std::string> browser_failure;
    std::vector<std::string> browser_queries;

    std::optional<RegisteredCommand> default_browser_command(const std::string& scheme) override {
        browser_queries.push_back(scheme);
        if (browser_failure) throw Error(*browser_failure);
        const auto it = browsers.find(scheme);
        if (it == browsers.end()) return std::nullopt;
        return it->second;
    }
};

// Records the command lines started and the addresses opened, in order. A
// start can be made to fail with a text, after it is recorded.
class FakeLauncher : public ProcessLauncher {
public:
    std::vector<std::string> started;
    std::vector<std::string> opened;
    std::optional<std::string> fail_with;

    void start(const std::string& command_line) override {
        started.push_back(command_line);
        if (fail_with) throw Error(*fail_with);
    }
    void open_url(const std::string& url) override { opened.push_back(url); }
};

// Whether the process counts as elevated, and the shell calls it was asked for.
class FakeElevation : public Elevation {
public:
    struct Call {
        std::string verb, file, parameters, directory;
    };
    bool admin = true;
    std::vector<Call> calls;

    bool is_admin() override { return admin; }
    void shell_execute(const std::string& verb, const std::string& file, const std::string& parameters,
                       const std::string& directory) override {
        calls.push_back({verb, file, parameters, directory});
    }
};

// Answers each file dialog with the next scripted choice (none: cancelled)
// and records the filters asked for. A dialog beyond the script fails the
// test and is cancelled.
class FakeFileDialogs : public FileDialogs {
public:
    std::deque<std::optional<std::string>> choices;
    std::vector<FileFilter> asked;

    std::optional<std::string> open_file(FileFilter filter) override {
        asked.push_back(filter);
        if (choices.empty()) {
            ADD_FAILURE() << "file dialog without a scripted choice";
            return std::nullopt;
        }
        std::optional<std::string> choice = choices.front();
        choices.pop_front();
        return choice;
    }

    // Saving takes its choice from the same script; the suggested names are kept.
    std::vector<std::string> suggested;
    std::optional<std::string> save_file(FileFilter filter, const std::string& suggested_name) override {
        suggested.push_back(suggested_name);
        return open_file(filter);
    }
};

// One fake of every port, wired as the program wires the real ones. A test
// may rewire a port (a real file system, say) before it takes services().
// The form's cancel of a request is counted.
struct FakeServices {
    FakeMessageBoxes boxes;
    FakeClock clock;
    FakeFileSystem files;
    FakeLauncher launcher;
    FakeElevation elevation;
    FakeScheduler scheduler;
    FakeAssociations associations;
    FakeFileDialogs dialogs;
    int cancels = 0;

    Services services() {
        Services s;
        s.messages = &boxes;
        s.clock = &clock;
        s.files = &files;
        s.launcher = &launcher;
        s.elevation = &elevation;
        s.scheduler = &scheduler;
        s.associations = &associations;
        s.dialogs = &dialogs;
        return s;
    }

    // The cancel a form gives its request, counted.
    std::function<void()> counted_cancel() {
        return [this] { ++cancels; };
    }
};

inline LocalDateTime moment(int year, int month, int day, int hour, int minute, int second = 0, int microsecond = 0) {
    LocalDateTime m;
    m.year = year;
    m.month = month;
    m.day = day;
    m.hour = hour;
    m.minute = minute;
    m.second = second;
    m.microsecond = microsecond;
    return m;
}

// The value of the last write of `property` to `object`, if any.
inline std::optional<PropertyValue> written(const TaskDefinition& definition, TaskObject object,
                                            TaskProperty property) {
    std::optional<PropertyValue> value;
    for (const PropertyWrite& write : definition.writes) {
        if (write.object == object && write.property == property) value = write.value;
    }
    return value;
}

// What a definition leaves each property of the task holding: its last
// write. The registered task depends on these, not on the order of the
// writes, which the writer is free to choose.
inline std::map<std::pair<TaskObject, TaskProperty>, PropertyValue> task_holds(
    const std::vector<PropertyWrite>& writes) {
    std::map<std::pair<TaskObject, TaskProperty>, PropertyValue> holds;
    for (const PropertyWrite& write : writes) holds[{write.object, write.property}] = write.value;
    return holds;
}

}  // namespace qm::fakes

namespace qm {

inline void PrintTo(const PropertyWrite& write, std::ostream* out) {
    static const char* const objects[] = {"trigger",   "repetition", "action",       "registration_info",
                                          "principal", "settings",   "idle_settings"};
    *out << objects[static_cast<int>(write.object)] << "." << property_name(write.property) << " = ";
    if (const auto* text = std::get_if<std::string>(&write.value)) {
        *out << '"' << *text << '"';
    } else if (const auto* number = std::get_if<long>(&write.value)) {
        *out << *number;
    } else {
        *out << (std::get<bool>(write.value) ? "true" : "false");
    }
}

}  // namespace qm
