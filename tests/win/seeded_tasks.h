#pragma once
// Tasks planted in the stand-in's Tasks folder as the service keeps them, made
// by the program or by others, with triggers set relative to today; and the
// recording program that a planted task can start.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "base/datetime.h"
#include "base/text_win.h"
#include "win/standin_files.h"

namespace seeded {

// Today's local date `days` later at the given time.
inline qm::LocalDateTime day_at(int days, int hour, int minute) {
    // The local time is treated as a plain calendar value, with no zone conversion, so a daylight
    // saving change in between cannot shift the date. Going through FILETIME handles month and
    // year ends: 31 January with `days` = 1 gives 1 February.
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME ft;
    SystemTimeToFileTime(&now, &ft);
    ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
    // FILETIME counts units of 100 ns, and a day has 86400 s * 10,000,000 = 864,000,000,000 of
    // them. Negative `days` work too: the unsigned addition wraps around and comes out as a
    // subtraction.
    t.QuadPart += static_cast<long long>(days) * 864000000000LL;
    ft = {t.LowPart, t.HighPart};
    SYSTEMTIME then;
    FileTimeToSystemTime(&ft, &then);
    return {then.wYear, then.wMonth, then.wDay, hour, minute, 0, 0};
}

// The form used inside the XML, for example 2031-04-05T09:07:00. Seconds are written as 00
// whatever `m` holds, and no zone suffix is added.
inline std::string boundary(const qm::LocalDateTime& m) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00", m.year, m.month, m.day, m.hour, m.minute);
    return text;
}

// The same moment with slashes and without seconds, for example 2031/04/05 09:07.
inline std::string shown(const qm::LocalDateTime& m) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", m.year, m.month, m.day, m.hour, m.minute);
    return text;
}

inline std::string time_trigger(const qm::LocalDateTime& start) {
    return "<TimeTrigger><StartBoundary>" + boundary(start) + "</StartBoundary><Enabled>true</Enabled></TimeTrigger>";
}

// `days` goes in twice, as the repetition interval and as the day interval: 2 gives P2D and a
// DaysInterval of 2. Without `end` the EndBoundary element is left out altogether rather than
// written empty.
inline std::string daily_trigger(const qm::LocalDateTime& start, int days,
                                 const std::optional<qm::LocalDateTime>& end = std::nullopt) {
    return "<CalendarTrigger><Repetition><Interval>P" + std::to_string(days) +
           "D</Interval><Duration>P3650D</Duration><StopAtDurationEnd>false</StopAtDurationEnd></Repetition>"
           "<StartBoundary>" +
           boundary(start) + "</StartBoundary>" + (end ? "<EndBoundary>" + boundary(*end) + "</EndBoundary>" : "") +
           "<Enabled>true</Enabled><ScheduleByDay><DaysInterval>" + std::to_string(days) +
           "</DaysInterval></ScheduleByDay></CalendarTrigger>";
}

// `delay` is inserted as it stands, so it must already be an XML duration such as PT5M.
inline std::string logon_trigger(const std::string& delay) {
    return "<LogonTrigger><StartBoundary>2026-01-01T00:00:00</StartBoundary><Enabled>true</Enabled><Delay>" + delay +
           "</Delay></LogonTrigger>";
}

struct Seed {
    std::string author = "Quillmere";
    // Ready-made XML, one or more results of the trigger builders joined together. It is inserted
    // unescaped, unlike the other strings; left empty, the task has no triggers.
    std::string triggers;
    std::string command = "C:\\Windows\\notepad.exe";
    std::string arguments;
    bool enabled = true;
    bool hidden = false;
};

// Replaces the characters that XML treats as markup. Each input character is handled once, so the
// ampersand of a replacement is not escaped again: a<b & c becomes a&lt;b &amp; c.
inline std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

inline std::string document(const std::string& name, const Seed& s) {
    const std::string flag_enabled = s.enabled ? "true" : "false", flag_hidden = s.hidden ? "true" : "false";
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
           "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
           "  <RegistrationInfo><Author>" +
           escaped(s.author) + "</Author><Description></Description><URI>\\" + escaped(name) +
           "</URI></RegistrationInfo>\r\n  <Triggers>" + s.triggers +
           "</Triggers>\r\n  <Principals><Principal id=\"Author\"></Principal></Principals>\r\n"
           "  <Settings><MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>"
           "<IdleSettings><StopOnIdleEnd>false</StopOnIdleEnd></IdleSettings>"
           "<AllowStartOnDemand>true</AllowStartOnDemand><Enabled>" +
           flag_enabled + "</Enabled><Hidden>" + flag_hidden +
           "</Hidden><ExecutionTimeLimit>PT0S</ExecutionTimeLimit></Settings>\r\n"
           "  <Actions Context=\"Author\"><Exec><Command>" +
           escaped(s.command) + "</Command><Arguments>" + escaped(s.arguments) +
           "</Arguments></Exec></Actions>\r\n</Task>\r\n";
}

// Plants the task's file, named as the stand-in names it for a plain name.
inline void plant(const std::string& name, const Seed& s) {
    // The name is used raw in the file name but escaped in the document's URI, so it has to be
    // valid as a file name.
    standin_files::write_task_file(standin_files::tasks_folder() + L"\\" + qm::widen(name),
                                   qm::widen(document(name, s)));
}

inline std::wstring program_folder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring path = exe;
    return path.substr(0, path.find_last_of(L'\\'));
}

// The recording program of the tests (tests/helpers/qm_record_run.cpp): it
// writes its argument text to the log and ends with `exit_code`.
struct RecordingProgram {
    // Processes started from this one inherit the variables. An older log is deleted because
    // arguments() takes the file's existence as the sign of a start. The log path and the
    // variables are the same for every instance, so two must not be alive at once.
    explicit RecordingProgram(int exit_code) {
        SetEnvironmentVariableW(L"QM_RECORD_RUN_LOG", log.c_str());
        SetEnvironmentVariableW(L"QM_RECORD_RUN_EXIT", std::to_wstring(exit_code).c_str());
        DeleteFileW(log.c_str());
    }
    ~RecordingProgram() {
        // A null value removes the variable, so programs started later do not inherit the
        // settings.
        SetEnvironmentVariableW(L"QM_RECORD_RUN_LOG", nullptr);
        SetEnvironmentVariableW(L"QM_RECORD_RUN_EXIT", nullptr);
        DeleteFileW(log.c_str());
    }
    std::string path() const { return qm::narrow(program_folder() + L"\\qm_record_run.exe"); }
    // The argument text of its start, once it has written it; none after 20 s.
    std::optional<std::string> arguments() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (GetFileAttributesW(log.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return standin_files::read_file(log);
    }
    // Initialised before the constructor's body runs, which already uses it.
    std::wstring log = program_folder() + L"\\qm_record_run.log";
};

// Asks `done` until it holds, for at most 20 s.
template <class Done>
bool wait_until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is asked before the clock is looked at, so it is tried at least once, and one
    // that already holds returns without sleeping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace seeded
