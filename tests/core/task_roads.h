#pragma once
// Every road by which the forms register a task, for the tests that read
// registered tasks back: the values each form hands to its request, and
// the form and values the task reads back as. The file system, the file
// associations and the browser are those prepare() gives the fakes.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fakes.h"
#include "scheduling/easy_request.h"
#include "scheduling/expert_request.h"

namespace qm::task_roads {

using fakes::moment;

inline const std::string kReport = "C:\\data\\report.csv";
inline const std::string kLog = "C:\\data\\today.log";
inline const std::string kCalc = "C:\\Office\\calc.exe";
inline const std::string kApp = "C:\\Tools\\backup.exe";
inline const std::string kBrowser = "C:\\Browser\\browser.exe";

inline void prepare(fakes::FakeServices& world) {
    world.clock.time = moment(2021, 3, 1, 12, 0);
    world.files.files = {kReport, kLog, kCalc, kApp, kBrowser, "C:\\data\\input.txt"};
    world.associations.programs = {{".csv", kCalc}};
    world.associations.browsers = {{"https", {kBrowser, "--single-argument %1"}},
                                   {"http", {kBrowser, "-osint -url \"%1\""}}};
}

inline EasyTaskValues easy_input(EasyKind kind, TriggerType trigger) {
    EasyTaskValues v{.kind = kind, .taskname = "朝の作業", .trigger_type = trigger};
    if (kind == EasyKind::open_file) v.filename = kReport;
    if (kind == EasyKind::open_application) v.exe = kApp;
    if (kind == EasyKind::open_web_site) v.url = "https://example.com/日報?d=1";
    if (trigger == TriggerType::daily) v.interval = "P3D";
    if (trigger == TriggerType::logon) v.delay_num = "15";
    v.start_date = "2021/03/05";
    v.start_hour = "9";
    v.start_minute = "7";
    // Shutting down and restarting always run with the highest privileges.
    v.administrator_privileges = forces_privileges(kind);
    return v;
}

inline ExpertTaskValues expert_input(TriggerType trigger) {
    ExpertTaskValues v;
    v.taskname = "同期";
    v.exe = "C:\\Tools\\sync.exe";
    v.args = "-q";
    v.trigger_type = trigger;
    v.start_date = "2021/03/05";
    v.start_hour = "9";
    v.start_minute = "7";
    if (trigger != TriggerType::one_time) {
        v.expiration_on = false;
        v.end_date = "2022/03/05";
        v.end_hour = "9";
        v.end_minute = "7";
    }
    if (trigger == TriggerType::daily) {
        v.interval = "P2D";
        v.duration = "無期限";
    }
    if (trigger == TriggerType::logon) v.delay_num = "30";
    return v;
}

struct Road {
    std::string name;
    std::function<void(const Services&)> register_task;  // through the mode's request
    TaskMode mode;
    std::optional<EasyTaskValues> easy;  // read back in easy mode
    std::optional<ExpertTaskValues> expert;
};

inline Road easy_road(const std::string& name, EasyTaskValues v) {
    return {name, [v](const Services& s) { EasyTaskRequest(s, {}).set_task(v); }, TaskMode::easy, v, {}};
}

inline Road expert_road(const std::string& name, ExpertTaskValues v) {
    return {name, [v](const Services& s) { ExpertTaskRequest(s, {}).set_task(v); }, TaskMode::expert, {}, v};
}

// Every road of both forms, with and without each option.
inline std::vector<Road> roads() {
    std::vector<Road> r;
    const std::pair<TriggerType, const char*> triggers[] = {
        {TriggerType::daily, "daily"}, {TriggerType::one_time, "one time"}, {TriggerType::logon, "logon"}};
    const std::pair<EasyKind, const char*> kinds[] = {{EasyKind::open_file, "file"},
                                                      {EasyKind::open_application, "application"},
                                                      {EasyKind::open_web_site, "web site"},
                                                      {EasyKind::shut_down, "shut down"},
                                                      {EasyKind::restart, "restart"}};
    for (const auto& [kind, kind_name] : kinds)
        for (const auto& [trigger, trigger_name] : triggers) {
            if (forces_privileges(kind) && trigger == TriggerType::logon) continue;  // no logon form for them
            r.push_back(easy_road(std::string("easy ") + kind_name + ", " + trigger_name, easy_input(kind, trigger)));
        }
    // The options of easy mode: privileges from the defaults, a file the
    // shell opens, an http address, a day interval beyond 31 days.
    EasyTaskValues v = easy_input(EasyKind::open_application, TriggerType::logon);
    v.administrator_privileges = true;
    r.push_back(easy_road("easy application with privileges", v));
    v = easy_input(EasyKind::open_file, TriggerType::one_time);
    v.filename = kLog;
    r.push_back(easy_road("easy file without a program of its own", v));
    v = easy_input(EasyKind::open_web_site, TriggerType::daily);
    v.url = "http://example.com/a b\\";
    r.push_back(easy_road("easy http address with a quoted placeholder", v));
    v = easy_input(EasyKind::open_application, TriggerType::daily);
    v.interval = "P45D";
    r.push_back(easy_road("easy every 45 days", v));

    for (const auto& [trigger, trigger_name] : triggers)
        r.push_back(expert_road(std::string("expert ") + trigger_name, expert_input(trigger)));
    // Every option of the expert forms.
    ExpertTaskValues e = expert_input(TriggerType::daily);
    e.administrator_privileges = true;
    e.expiration_on = true;
    e.duration = "30日間";
    e.args = "C:\\data\\input.txt";  // an existing file: registered in quotes
    r.push_back(expert_road("expert daily with everything", e));
    e = expert_input(TriggerType::logon);
    e.expiration_on = true;
    e.end_date = "2021/12/31";
    e.end_hour = "23";
    e.end_minute = "59";
    e.args = "";
    r.push_back(expert_road("expert logon with an expiration", e));
    e = expert_input(TriggerType::one_time);
    e.administrator_privileges = true;
    e.args = "\"C:\\data\\input.txt\" -v";
    r.push_back(expert_road("expert one time with privileges and arguments as typed", e));
    for (const char* label : {"1時間", "12時間", "1日間", "15日間", "180日間", "365日間"}) {
        e = expert_input(TriggerType::daily);
        e.duration = label;
        r.push_back(expert_road(std::string("expert daily repeated for ") + label, e));
    }
    // What both modes would register opens in the easy form.
    e = expert_input(TriggerType::daily);
    e.exe = kApp;
    e.args = "";
    e.duration = "3650日間";
    Road both = expert_road("expert daily that easy mode writes alike", e);
    both.mode = TaskMode::easy;
    both.easy = EasyTaskValues{.kind = EasyKind::open_application,
                               .taskname = "同期",
                               .exe = kApp,
                               .trigger_type = TriggerType::daily,
                               .interval = "P2D",
                               .start_date = "2021/03/05",
                               .start_hour = "9",
                               .start_minute = "7"};
    r.push_back(both);
    return r;
}

}  // namespace qm::task_roads
