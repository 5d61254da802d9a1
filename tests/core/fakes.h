#pragma once
// Scripted stand-ins for the effects the portable core reaches through
// interfaces. Each records what it was asked, in order, so that a test can
// compare the whole conversation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/services.h"
#include "base/scheduler.h"
#include "scheduling/task_definition.h"
#include "scheduling/task_request.h"
#include "base/associations.h"
#include "base/file_dialogs.h"

namespace qm::fakes {

enum class BoxKind { error, warning, information, question };

// One box as the user saw it.
struct Box {
    BoxKind kind;
    std::string title;
    std::string text;
    friend bool operator==(const Box&, const Box&) = default;
};

inline void PrintTo(const Box& box, std::ostream* out) {
    static const char* const names[] = {"error", "warning", "information", "question"};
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
        shown.push_back({BoxKind::question, title, text});
        if (answers.empty()) {
            ADD_FAILURE() << "question without a scripted answer: " << title << ": " << text;
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Case folding of ASCII letters, enough to model the service's comparison
// of task names (ordinal, ignoring letter case) for the names tests use.
inline std::string fold_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The scheduler service: a root folder of task names that compares names
// without regard to letter case, as the real service does, and keeps the
// case a task was last registered with. Either call can be made to fail.
class FakeScheduler : public Scheduler {
public:
    std::vector<std::string> tasks;                // names in the root folder
    std::vector<std::string> calls;                // "exists NAME" / "register NAME", in order
    std::vector<TaskRegistration> registrations;   // every accepted registration
    std::optional<std::string> exists_failure;     // text of a failing existence query
    std::optional<std::string> register_failure;   // text of a failing registration

    bool task_exists(const std::string& name) override {
        calls.push_back("exists " + name);
        if (exists_failure) throw Error(*exists_failure);
        return find(name) != tasks.end();
    }

    void register_task(const TaskRegistration& registration) override {
        calls.push_back("register " + registration.name);
        if (register_failure) throw Error(*register_failure);
        registrations.push_back(registration);
        if (auto it = find(registration.name); it != tasks.end()) {
            *it = registration.name;
        } else {
            tasks.push_back(registration.name);
        }
    }

private:
    std::vector<std::string>::iterator find(const std::string& name) {
        return std::find_if(tasks.begin(), tasks.end(),
                            [&](const std::string& task) { return fold_case(task) == fold_case(name); });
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
};

// Starts nothing; records every command line. No address is to be opened.
class RecordingLauncher : public ProcessLauncher {
public:
    void start(const std::string& command_line) override { started.push_back(command_line); }
    void open_url(const std::string& url) override { ADD_FAILURE() << "no address is opened: " << url; }
    std::vector<std::string> started;
};

// Answers every file dialog with the next scripted choice.
class ScriptedDialogs : public FileDialogs {
public:
    std::optional<std::string> open_file(FileFilter filter) override {
        asked.push_back(filter);
        if (choices.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return std::nullopt;
        }
        auto choice = choices.front();
        choices.erase(choices.begin());
        return choice;
    }
    std::vector<std::optional<std::string>> choices;
    std::vector<FileFilter> asked;
};

// All fakes of one request, and the form's cancel counted.
struct FakeWorld {
    FakeMessageBoxes boxes;
    FakeScheduler scheduler;
    FakeFileSystem files;
    FakeAssociations associations;
    FakeClock clock;
    int cancels = 0;

    RequestDependencies dependencies() {
        return RequestDependencies{boxes, scheduler, files, associations, clock, [this] { ++cancels; }};
    }
};

inline LocalDateTime moment(int year, int month, int day, int hour, int minute, int second = 0,
                            int microsecond = 0) {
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
                                            const std::string& property) {
    std::optional<PropertyValue> value;
    for (const PropertyWrite& write : definition.writes) {
        if (write.object == object && write.property == property) value = write.value;
    }
    return value;
}

}  // namespace qm::fakes

namespace qm {

inline void PrintTo(const PropertyWrite& write, std::ostream* out) {
    static const char* const objects[] = {"trigger",  "repetition", "action",       "registration_info",
                                          "principal", "settings",  "idle_settings"};
    *out << objects[static_cast<int>(write.object)] << "." << write.property << " = ";
    if (const auto* text = std::get_if<std::string>(&write.value)) {
        *out << '"' << *text << '"';
    } else if (const auto* number = std::get_if<long>(&write.value)) {
        *out << *number;
    } else {
        *out << (std::get<bool>(write.value) ? "true" : "false");
    }
}

}  // namespace qm
