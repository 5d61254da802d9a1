#pragma once
// The scheduler service reached through the Task Scheduler 2.0 COM interface.
// Each call creates the service object, connects as the current user on the
// local computer, does its work and releases everything before it returns.
// Failures throw qm::Error with the service's own text.
#include <windows.h>
#include <taskschd.h>

#include <functional>
#include <string>

#include "base/scheduler.h"
#include "base/task_definition.h"

namespace qm {

// Creates a new, unconnected service object. The default one asks COM for
// CLSID_TaskScheduler; tests may load a particular implementation instead.
using TaskServiceFactory = std::function<HRESULT(ITaskService** service)>;

HRESULT create_task_service(ITaskService** service);

// True when the two names are the same task name for the service: ordinal
// comparison, letter case ignored.
bool same_task_name(const std::wstring& a, const std::wstring& b);

class ComScheduler : public Scheduler {
public:
    ComScheduler();
    explicit ComScheduler(TaskServiceFactory factory);

    bool task_exists(const std::string& name) override;
    void register_task(const TaskRegistration& registration) override;
    std::vector<ListedTask> list_tasks(const AuthorFilter& wanted = {}) override;
    std::optional<ListedTask> find_task(const std::string& name) override;
    std::vector<TaskAuthor> list_task_authors() override;
    void run_task(const std::string& name) override;
    void set_task_enabled(const std::string& name, bool enabled) override;
    ActedTask act_on_own_task(const std::string& name, TaskAct act, const AuthorFilter& own,
                              const std::function<bool(const ListedTask&)>& may_act = {}) override;
    void delete_task(const std::string& name) override;
    std::string task_xml(const std::string& name) override;
    StoredDefinition read_definition(const std::string& name) override;

private:
    TaskServiceFactory factory_;
};

}  // namespace qm
