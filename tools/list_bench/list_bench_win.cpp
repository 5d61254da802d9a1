// Created-tasks benchmark, against the stand-in scheduler of the prefix:
// - the page "作成したタスク" (the program's own page code, in a window that
//   is never shown) against a bare enumerator of the same folder that reads
//   the same properties (the definition's author, first action, triggers and
//   run level, the registered task's name, state, times and result) into a
//   plain list view, at several numbers of seeded tasks; and, for where the
//   rest goes, the same bare list with its columns sized to their content
//   by the list view itself (LVSCW_AUTOSIZE_USEHEADER);
// - an action (switching a task off and on again) at the largest size of at
//   least 1,000 tasks: the page's handler against the bare call plus the
//   rewrite and repaint of that one row;
// - `quillmere.exe /CountTasks` against a bare count that reads the author
//   only, each a process of its own (this program with /BareCount).
// Runs alternate, each round beginning with another; the medians of every
// repeat are printed. Not a test: scripts/list_bench.sh runs it.
//   quillmere_list_bench.exe <quillmere.exe> [repeats] [largest size]
#include <windows.h>

#include <commctrl.h>
#include <oleauto.h>
#include <taskschd.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/application_win.h"
#include "app/com_apartment_win.h"
#include "app/system_services_win.h"
#include "base/handles_win.h"
#include "base/text_win.h"
#include "form_probe/printed_boxes.h"
#include "pages/created_tasks_page_win.h"
#include "scheduling/com_scheduler_win.h"
#include "scheduling/logon_trigger_win.h"
#include "win/seeded_tasks.h"
#include "win/standin_files.h"

namespace {

using Microsoft::WRL::ComPtr;

// The frequency is constant while the system runs, so it is read once. The value counts from an
// arbitrary start, and just the difference of two calls means something: 25,000 ticks at
// 10,000,000 a second are 2.5 ms.
double now_ms() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Handles messages until the queue is empty, without waiting for new ones. It is called before a
// clock starts, to keep earlier leftovers out of the time, and again before it stops, to count the
// work the measured step had queued.
void drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Takes a copy, so sorting leaves the caller's runs in the order they were made. With an even
// number it averages the two middle values: 4, 1, 3, 2 gives 2.5. No values give 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---- the seeded folder ----

std::string task_name(int i) {
    // In UTF-8 the text before the number takes 22 bytes, so five digits and the terminator make
    // 28 of the 32. The zeros in front make the names sort in seeding order.
    char name[32];
    std::snprintf(name, sizeof name, "作成したタスク %05d", i);
    return name;
}

// `count` tasks: nine in ten the program's own (daily, one-time and logon
// triggers in turn), the others another author's.
int seed_tasks(int count) {
    // Emptied first, so the tasks of the previous size do not add to this one's. The result is the
    // number of rows or tasks the measured readers are expected to find.
    standin_files::clear_folder(standin_files::tasks_folder());
    CreateDirectoryW(standin_files::tasks_folder().c_str(), nullptr);
    int own = 0;
    for (int i = 0; i < count; ++i) {
        seeded::Seed seed;
        // Depends on `i` alone. Task 9, for example, has a daily trigger (9 % 3 is 0) with an
        // interval of 3 days (1 + 9 % 7), and another author (9 % 10 is 9).
        switch (i % 3) {
        case 0: seed.triggers = seeded::daily_trigger(seeded::day_at(1, 9, 0), 1 + i % 7); break;
        case 1: seed.triggers = seeded::time_trigger(seeded::day_at(2, 10, 30)); break;
        default: seed.triggers = seeded::logon_trigger("PT5M"); break;
        }
        seed.arguments = "C:\\Users\\Public\\Documents\\文書 " + std::to_string(i) + ".txt";
        // Of 1,000 tasks 900 are counted as own, of 10 tasks 9. Task 0 is own whenever there is a
        // task at all, which the switching benchmark relies on.
        if (i % 10 == 9)
            seed.author = "Microsoft Corporation";
        else
            ++own;
        seeded::plant(task_name(i), seed);
    }
    return own;
}

// ---- the bare enumerator ----

std::wstring text_of(const qm::UniqueBstr& text) { return std::wstring(qm::bstr_view(text.get())); }

// Zero means that there is no such time, and gives an empty cell, as does a value that cannot be
// converted.
std::wstring date_text(DATE date) {
    SYSTEMTIME t{};
    if (date == 0 || !VariantTimeToSystemTime(date, &t)) return L"";
    wchar_t text[32];
    std::swprintf(text, 32, L"%04u/%02u/%02u %02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return text;
}

// Makes a new connection on every call, so its cost is part of each bare measurement. Four empty
// variants mean the local computer and the current user. COM must be initialized on the thread. On
// failure the result is null, which callers check.
ComPtr<ITaskFolder> bare_root() {
    ComPtr<ITaskService> service;
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&service))))
        return nullptr;
    const qm::UniqueVariant empty;
    if (FAILED(service->Connect(empty.get(), empty.get(), empty.get(), empty.get()))) return nullptr;
    ComPtr<ITaskFolder> root;
    service->GetFolder(qm::make_bstr(L"\\").get(), &root);
    return root;
}

std::wstring author_of(ITaskDefinition& definition) {
    ComPtr<IRegistrationInfo> info;
    qm::UniqueBstr author;
    if (SUCCEEDED(definition.get_RegistrationInfo(&info))) info->get_Author(author.put());
    return text_of(author);
}

// One row's texts, read as a plain program reads them; none for another
// author's task.
bool read_row(IRegisteredTask& task, std::vector<std::wstring>& cells) {
    ComPtr<ITaskDefinition> definition;
    // The author is tested before anything else is read, so another author's task costs little
    // more than its definition. On false `cells` is left as it was.
    if (FAILED(task.get_Definition(&definition)) || author_of(*definition.Get()) != L"Quillmere") return false;
    // The caller reuses the vector from row to row; clearing the seven cells keeps a value that
    // cannot be read from showing the previous row's text. The order is that of the headers in
    // make_list.
    cells.assign(7, L"");
    qm::UniqueBstr name;
    task.get_Name(name.put());
    cells[0] = text_of(name);

    ComPtr<IActionCollection> actions;
    ComPtr<IAction> action;
    ComPtr<IExecAction> exec;
    // The scheduler's collections count from 1, so this is the first action. If it does not start
    // a program, the cell stays empty.
    if (SUCCEEDED(definition->get_Actions(&actions)) && SUCCEEDED(actions->get_Item(1, &action)) &&
        SUCCEEDED(action.As(&exec))) {
        qm::UniqueBstr path, arguments;
        exec->get_Path(path.put());
        exec->get_Arguments(arguments.put());
        cells[1] = text_of(path) + L" " + text_of(arguments);
    }
    ComPtr<ITriggerCollection> triggers;
    LONG count = 0;
    if (SUCCEEDED(definition->get_Triggers(&triggers))) triggers->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<ITrigger> trigger;
        if (FAILED(triggers->get_Item(i, &trigger))) continue;
        TASK_TRIGGER_TYPE2 type{};
        qm::UniqueBstr start, end;
        trigger->get_Type(&type);
        trigger->get_StartBoundary(start.put());
        trigger->get_EndBoundary(end.put());
        // Begins with the type as a number. A daily trigger every 3 days gives "2", its start, its
        // end and "3"; a logon trigger ends with its delay instead.
        std::wstring text = std::to_wstring(type) + L" " + text_of(start) + L" " + text_of(end);
        if (ComPtr<IDailyTrigger> daily; SUCCEEDED(trigger.As(&daily))) {
            short days = 0;
            daily->get_DaysInterval(&days);
            // Asked for with the explicit identifier that belongs to qm::ILogonTrigger. The
            // pointer is still empty here, so GetAddressOf loses no earlier reference.
            text += L" " + std::to_wstring(days);
        } else if (ComPtr<qm::ILogonTrigger> logon; SUCCEEDED(trigger->QueryInterface(
                       qm::iid_logon_trigger, reinterpret_cast<void**>(logon.GetAddressOf())))) {
            qm::UniqueBstr delay;
            logon->get_Delay(delay.put());
            text += L" " + text_of(delay);
        }
        cells[2] += text;
    }
    ComPtr<IPrincipal> principal;
    TASK_RUNLEVEL_TYPE level = TASK_RUNLEVEL_LUA;
    if (SUCCEEDED(definition->get_Principal(&principal))) principal->get_RunLevel(&level);
    if (level == TASK_RUNLEVEL_HIGHEST) cells[1] += L" (最上位)";

    // Starting values for what cannot be read: a time left at 0 becomes an empty cell through
    // date_text.
    TASK_STATE state = TASK_STATE_UNKNOWN;
    DATE next = 0, last = 0;
    LONG result = 0;
    task.get_State(&state);
    task.get_NextRunTime(&next);
    task.get_LastRunTime(&last);
    task.get_LastTaskResult(&result);
    cells[3] = date_text(next);
    cells[4] = date_text(last);
    wchar_t code[16];
    // Printed as unsigned, so a negative result shows its bits: -1 becomes 0xFFFFFFFF. That is ten
    // characters, which fit with the terminator.
    std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(result));
    cells[5] = code;
    cells[6] = std::to_wstring(state);
    return true;
}

// The first cell is the list view's item itself and the others are its subitems, so with `insert`
// the item has to be made before their texts can be set. Without it the row must exist already.
// The list view keeps its own copy of the texts; `cells` is not const because the structure wants
// writable pointers.
void set_row(HWND list, int row, std::vector<std::wstring>& cells, bool insert) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = cells[0].data();
    if (insert)
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    else
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    for (int c = 1; c < static_cast<int>(cells.size()); ++c) {
        item.iSubItem = c;
        item.pszText = cells[static_cast<size_t>(c)].data();
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
}

// The number of columns must agree with the seven cells of read_row. The list is a child of
// `window` and is destroyed with it.
HWND make_list(HWND window) {
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 45,
                                780, 440, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    const wchar_t* headers[] = {L"タスク名", L"内容", L"トリガー", L"次回の実行", L"前回の実行", L"前回の結果", L"状態"};
    for (int c = 0; c < 7; ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 110;
        column.pszText = const_cast<wchar_t*>(headers[c]);
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    return list;
}

// Lists the program's tasks into the list view; the number of rows.
int bare_list(HWND list) {
    // A failure gives -1, which no seeded count equals, so bare_once reports it as a wrong number
    // of rows.
    ComPtr<ITaskFolder> root = bare_root();
    if (!root) return -1;
    ComPtr<IRegisteredTaskCollection> tasks;
    if (FAILED(root->GetTasks(TASK_ENUM_HIDDEN, &tasks))) return -1;
    LONG count = 0;
    tasks->get_Count(&count);
    // Keeps the list view from redrawing after each change; it must be switched on again once the
    // rows are in.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    int rows = 0;
    std::vector<std::wstring> cells;
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IRegisteredTask> task;
        if (FAILED(tasks->get_Item(qm::UniqueVariant::integer(i).get(), &task))) continue;
        // `rows` advances for the program's own tasks alone, so the row numbers have no gaps where
        // another author's task was skipped.
        if (read_row(*task.Get(), cells)) set_row(list, rows++, cells, true);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    return rows;
}

// The bare action: the task switched off or on, its row read again and
// repainted.
bool bare_switch(HWND list, const std::string& name, bool enabled) {
    // Connects anew, switches the task and fetches it a second time, so that the row is read from
    // the task as it is after the switch. Row 0 is the one rewritten, so the list must have been
    // filled before.
    ComPtr<ITaskFolder> root = bare_root();
    if (!root) return false;
    ComPtr<IRegisteredTask> task;
    if (FAILED(root->GetTask(qm::make_bstr(qm::widen(name)).get(), &task))) return false;
    if (FAILED(task->put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE))) return false;
    ComPtr<IRegisteredTask> again;
    if (FAILED(root->GetTask(qm::make_bstr(qm::widen(name)).get(), &again))) return false;
    std::vector<std::wstring> cells;
    if (!read_row(*again.Get(), cells)) return false;
    set_row(list, 0, cells, false);
    SendMessageW(list, LVM_REDRAWITEMS, 0, 0);
    UpdateWindow(list);
    return true;
}

// Uses the built-in static class, so no window class has to be registered. Without WS_VISIBLE the
// window, and with it the list inside, stays hidden.
HWND bare_window() {
    return CreateWindowExW(0, WC_STATICW, L"bare", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// ---- processes ----

// The process's run time until it has ended, and its exit code.
double timed_process(const std::wstring& command, DWORD& exit_code) {
    // CreateProcessW may write into the command line it is given, so it gets a copy of its own.
    std::wstring line = command;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const double start = now_ms();
    // If the process cannot be started, the time is -1 and `exit_code` holds the system's error
    // code instead.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        exit_code = GetLastError();
        return -1;
    }
    // Waits without a limit. The time covers creating the process, its start and its end, not just
    // the counting.
    WaitForSingleObject(process.hProcess, INFINITE);
    const double took = now_ms() - start;
    GetExitCodeProcess(process.hProcess, &exit_code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return took;
}

// /BareCount: the program's tasks counted by their author alone.
int bare_count() {
    // Runs in a process of its own, which leaves wmain before the apartment there is made. It is
    // declared before the interface pointers, so they are released before COM is shut down. The
    // result becomes the exit code; -1 stands for a failure and matches no count.
    qm::ComApartment com;
    ComPtr<ITaskFolder> root = bare_root();
    if (!root) return -1;
    ComPtr<IRegisteredTaskCollection> tasks;
    if (FAILED(root->GetTasks(TASK_ENUM_HIDDEN, &tasks))) return -1;
    LONG count = 0;
    tasks->get_Count(&count);
    int own = 0;
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IRegisteredTask> task;
        ComPtr<ITaskDefinition> definition;
        if (SUCCEEDED(tasks->get_Item(qm::UniqueVariant::integer(i).get(), &task)) &&
            SUCCEEDED(task->get_Definition(&definition)) && author_of(*definition.Get()) == L"Quillmere")
            ++own;
    }
    return own;
}

// Entry r of both lists belongs to the same repeat; ratios() relies on the two being equally long,
// as alternate() makes them.
struct Pair {
    std::vector<std::vector<double>> program, bare;  // per repeat
};

// Alternating runs of the two, `runs` of each per repeat.
Pair alternate(int repeats, int runs, const std::function<double()>& program, const std::function<double()>& bare) {
    Pair pair;
    for (int r = 0; r < repeats; ++r) {
        pair.program.emplace_back();
        pair.bare.emplace_back();
        for (int i = 0; i < runs; ++i) {
            // Changes which side goes first from run to run and from repeat to repeat, so that
            // neither keeps an advantage from what the other has just loaded. With three runs,
            // repeat 0 goes program-bare, bare-program, program-bare, and repeat 1 starts with
            // bare.
            if ((r + i) % 2 == 0) {
                pair.program.back().push_back(program());
                pair.bare.back().push_back(bare());
            } else {
                pair.bare.back().push_back(bare());
                pair.program.back().push_back(program());
            }
        }
    }
    return pair;
}

// `format` must take exactly one double. Three repeats come out as "12.3 / 12.9 / 12.1".
std::string per_repeat(const std::vector<std::vector<double>>& values, const char* format) {
    std::string out;
    for (const auto& repeat : values) {
        char text[32];
        std::snprintf(text, sizeof text, format, median(repeat));
        out += (out.empty() ? "" : " / ") + std::string(text);
    }
    return out;
}

std::string ratios(const Pair& pair) {
    std::string out;
    for (size_t r = 0; r < pair.program.size(); ++r) {
        char text[16];
        // The ratio of the two medians within one repeat, not a median of single ratios: 11.5 ms
        // against 10 ms gives 1.15.
        std::snprintf(text, sizeof text, "%.2f", median(pair.program[r]) / median(pair.bare[r]));
        out += (out.empty() ? "" : " / ") + std::string(text);
    }
    return out;
}

// Joins the repeats, so that one median can be taken over all their runs: three repeats of seven
// runs give 21 values.
std::vector<double> all(const std::vector<std::vector<double>>& values) {
    std::vector<double> out;
    for (const auto& v : values) out.insert(out.end(), v.begin(), v.end());
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Comes before the rest of the setup: this process is itself being timed, and should do
    // nothing but count.
    if (argc >= 2 && std::wstring(argv[1]) == L"/BareCount") return bare_count();
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillmere_list_bench.exe <quillmere.exe> [repeats] [largest size]\n");
        return 2;
    }
    const std::wstring quillmere = argv[1];
    // _wtoi gives 0 for text that is no number, so that becomes one repeat here, and a largest
    // size of 0 on the next line, which measures the empty folder alone.
    const int repeats = argc >= 3 ? std::max(1, _wtoi(argv[2])) : 3;
    const int largest = argc >= 4 ? std::max(0, _wtoi(argv[3])) : 5000;

    qm::ComApartment com;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    qm::SystemEffects effects;
    qm::Services services = effects.services();
    qm::bench::PrintedBoxes boxes;
    services.messages = &boxes;
    // The main window is never shown: both lists are built hidden.
    qm::Application app(services);
    qm::CreatedTasksPage& page = app.create_page<qm::CreatedTasksPage>();
    qm::Page& other = app.permanent_page(qm::PermanentPage::easy_chooser);
    HWND bare = bare_window();
    HWND list = make_list(bare);
    int failures = 0;

    std::vector<int> sizes;
    // Stays in ascending order, because `largest` is added behind the smaller sizes: 2000 gives 0,
    // 10, 100, 1000, 2000. The counting part relies on the last entry being the largest.
    for (int size : {0, 10, 100, 1000, 5000})
        if (size <= largest) sizes.push_back(size);
    if (std::find(sizes.begin(), sizes.end(), largest) == sizes.end()) sizes.push_back(largest);

    std::printf("| tasks in the folder (the program's own) | page, median of each repeat | bare enumerator | ratio, each "
                "repeat | page per task | bare, columns sized to content | page against it |\n"
                "|---|---:|---:|---:|---:|---:|---:|\n");
    std::fflush(stdout);
    std::vector<std::pair<int, double>> page_medians;
    for (int size : sizes) {
        const int own = seed_tasks(size);
        // Large folders take longer per run, so they get fewer runs.
        const int runs = size >= 5000 ? 2 : size >= 1000 ? 3 : 7;
        // Goes to the other page first, outside the time, so that showing the measured page is a
        // real change. The rows are checked after the clock has stopped.
        const auto show_page = [&] {
            other.host().show_page(other);
            drain();
            const double start = now_ms();
            page.host().show_page(page);
            drain();
            const double took = now_ms() - start;
            if (page.list()->row_count() != own) {
                std::fprintf(stderr, "page: %d rows of %d\n", page.list()->row_count(), own);
                ++failures;
            }
            return took;
        };
        // The bare list is made anew on every round, as the page makes its own;
        // `sized` lets the list view size its columns to their content
        // afterwards, as the page sizes its own.
        const auto bare_once = [&](bool sized) {
            drain();
            const double start = now_ms();
            // Destroying the old list is part of the time. `list` is captured by reference and so
            // names the newest list, which the switching benchmark uses later.
            DestroyWindow(list);
            list = make_list(bare);
            const int rows = bare_list(list);
            if (sized)
                for (int c = 0; c < 7; ++c) SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), LVSCW_AUTOSIZE_USEHEADER);
            drain();
            const double took = now_ms() - start;
            if (rows != own) {
                std::fprintf(stderr, "bare: %d rows of %d\n", rows, own);
                ++failures;
            }
            return took;
        };
        std::vector<double> sized_times;
        // Gives alternate() the time of the plain list and puts that of the sized one aside in
        // `sized_times`, so one round measures both.
        const auto bare_round = [&] {
            const double took = bare_once(false);
            sized_times.push_back(bare_once(true));
            return took;
        };
        show_page();  // one unmeasured round of each: classes, fonts, the reader
        bare_round();
        // The unmeasured round has added a time too; left in, it would count in the median.
        sized_times.clear();
        const Pair pair = alternate(repeats, runs, show_page, bare_round);
        const double page_ms = median(all(pair.program));
        page_medians.emplace_back(size, page_ms);
        // The time per task is cut to five characters: 1,234.5 ms for 1,000 tasks prints as 1.234
        // ms. For the empty folder the cell stays blank, which avoids dividing by zero.
        std::printf("| %d (%d) | %s ms | %s ms | %s | %s | %.1f ms | %.2f |\n", size, own,
                    per_repeat(pair.program, "%.1f").c_str(), per_repeat(pair.bare, "%.1f").c_str(),
                    ratios(pair).c_str(), size ? (std::to_string(page_ms / size).substr(0, 5) + " ms").c_str() : "",
                    median(sized_times), page_ms / median(sized_times));
        std::fflush(stdout);
    }
    // Prints something only if both sizes were measured, so not with a largest size of 2000. 1,200
    // ms and 6,000 ms give 5.00 times.
    for (const auto& [size, ms] : page_medians)
        if (size == 1000)
            for (const auto& [other_size, other_ms] : page_medians)
                if (other_size == 5000) std::printf("\n5,000 tasks against 1,000: %.2f times\n", other_ms / ms);

    // The count where the folder is largest (as the sizes left it), each a
    // process of its own.
    const int own = seed_tasks(sizes.back());
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    DWORD counted = 0;
    const auto program_count = [&] {
        // The quotes keep a path with spaces in one piece. The program hands its count back as its
        // exit code.
        const double took = timed_process(L"\"" + quillmere + L"\" /CountTasks", counted);
        if (static_cast<int>(counted) != own) {
            std::fprintf(stderr, "/CountTasks: %ld of %d\n", static_cast<long>(counted), own);
            ++failures;
        }
        return took;
    };
    const auto bare_counting = [&] {
        DWORD bare_counted = 0;
        const double took = timed_process(L"\"" + std::wstring(self) + L"\" /BareCount", bare_counted);
        if (static_cast<int>(bare_counted) != own) ++failures;
        return took;
    };
    // With two runs each, every repeat has one round in either order.
    const Pair counts = alternate(repeats, 2, program_count, bare_counting);
    std::printf("\n| counting, %d tasks | quillmere.exe /CountTasks | bare count of authors | ratio, each repeat |\n"
                "|---|---:|---:|---:|\n| median of each repeat | %s ms | %s ms | %s |\n",
                sizes.back(), per_repeat(counts.program, "%.0f").c_str(), per_repeat(counts.bare, "%.0f").c_str(),
                ratios(counts).c_str());
    std::fflush(stdout);
    // Printed for the reader to compare with the tables: the exit code depends on `failures`, not
    // on whether a target was met.
    std::printf("\ntargets: the page within 1.15 times the bare enumerator at every size, 1,000 tasks under 1.5 s, "
                "5,000 within 5.5 times 1,000; the action within 1.5 times the bare call and row; /CountTasks "
                "within 1.5 times the bare count\n");
    // An action at 1,000 tasks (or the largest size below).
    const int action_size = std::min(largest, 1000);
    // With no tasks there is nothing to switch, so the part is left out. Otherwise task 0 exists
    // and is the program's own.
    if (const int own = seed_tasks(action_size); own > 0) {
        const std::string name = task_name(0);
        page.host().show_page(page);
        drain();
        bool enabled = true;
        const auto page_action = [&] {
            enabled = !enabled;
            const double start = now_ms();
            page.set_enabled(name, enabled);
            drain();
            return now_ms() - start;
        };
        bool bare_enabled = true;
        // Fills the list the last bare round left behind, so that bare_switch finds a row 0 to
        // rewrite. This is outside the time.
        bare_list(list);
        ShowWindow(bare, SW_HIDE);
        const auto bare_action = [&] {
            bare_enabled = !bare_enabled;
            const double start = now_ms();
            if (!bare_switch(list, name, bare_enabled)) ++failures;
            drain();
            return now_ms() - start;
        };
        // An even number of runs, so in each repeat either side asks for off twice and on twice,
        // and ends by asking for on.
        const Pair pair = alternate(repeats, 4, page_action, bare_action);
        std::printf("\n| switching a task off and on, %d tasks | page | bare call and one row | ratio, each repeat |\n"
                    "|---|---:|---:|---:|\n| median of each repeat | %s ms | %s ms | %s |\n",
                    action_size, per_repeat(pair.program, "%.1f").c_str(), per_repeat(pair.bare, "%.1f").c_str(),
                    ratios(pair).c_str());
        std::fflush(stdout);
    }

    // Takes the seeded tasks away again. Destroying the bare window below also destroys the list,
    // its child.
    standin_files::clear_folder(standin_files::tasks_folder());
    DestroyWindow(bare);
    if (failures) std::printf("\n%d runs read another number of tasks than were seeded\n", failures);
    return failures ? 1 : 0;
}
