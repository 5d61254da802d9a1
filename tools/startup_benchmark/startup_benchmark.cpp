// Start-up benchmark: how long a program takes from its process start until
// its main window is visible and idle (it answers WM_NULL), and how much
// memory it has taken by then, for Quillmere, for the picture floor (the
// floor that also decodes Quillmere's three pictures), for the floor (the
// minimal window in a program with Quillmere's system libraries, COM and
// common controls) and for the minimal window, started in turn, side by side
// in one run.
//
//   qm_startup_benchmark <quillmere.exe> <picture floor.exe> <floor.exe> <minimal.exe>
//                        <folder to start in> <results file> [measured runs, default 20]
//                        [warm-up runs, default 3] [repeats, default 3]
//
// Prints one table, with the medians of each repeat beside those of all runs,
// and writes it (UTF-8) to the results file.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The figures of one start. The memory fields stay 0 when the memory query fails, and such a run
// still counts in the medians.
struct Run {
    double milliseconds = 0;
    double peak_working_set_mib = 0;
    double private_mib = 0;
};

// Passed through EnumWindows to its callback: process_id is the search key, and window stays null
// until a match is found.
struct Found {
    DWORD process_id;
    HWND window;
};

// Accepts a visible top-level window of the process that has no owner, so owned dialogs and still
// hidden windows are passed over.
BOOL CALLBACK find_main_window(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == found->process_id && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) {
        found->window = window;
        // Ends the enumeration at the first match. EnumWindows then returns FALSE too, so the
        // caller tests found.window instead of its result.
        return FALSE;
    }
    return TRUE;
}

double mib(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// One start, measured; false when the window did not come within a minute.
bool measure(const std::wstring& exe, const std::wstring& folder, Run& run) {
    LARGE_INTEGER frequency, start, idle;
    QueryPerformanceFrequency(&frequency);
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + exe + L"\"";
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process))
        return false;
    Found found{process.dwProcessId, nullptr};
    bool answered = false;
    bool ended = false;
    for (int waited = 0; waited < 60000 && !answered && !ended; ++waited) {
        EnumWindows(find_main_window, reinterpret_cast<LPARAM>(&found));
        if (found.window) {
            DWORD_PTR ignored = 0;
            answered = SendMessageTimeoutW(found.window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored) != 0;
        }
        // A program that ended without a window is reported at once, with its exit code.
        if (!answered) ended = WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0;
    }
    if (ended) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        std::fwprintf(stderr, L"%ls ended with exit code 0x%08lX before its window\n", exe.c_str(),
                      static_cast<unsigned long>(code));
    }
    QueryPerformanceCounter(&idle);
    run.milliseconds =
        1000.0 * static_cast<double>(idle.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
        run.peak_working_set_mib = mib(memory.PeakWorkingSetSize);
        // The commit charge: what Windows calls private bytes (Wine leaves
        // PrivateUsage empty, PagefileUsage is the same figure).
        run.private_mib = mib(memory.PeakPagefileUsage);
    }
    if (found.window) PostMessageW(found.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return answered;
}

// Takes a copy, so sorting leaves the caller's order alone. {5, 1, 3} gives 3, {4, 1, 3, 2} gives
// 2.5, and an empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n == 0) return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The results for one program over all its repeats; milliseconds is a median. summarize fills the
// fields by position, so their order must match its return statement.
struct Summary {
    double milliseconds, fastest, slowest, peak_working_set_mib, private_mib;
    std::vector<double> repeat_medians;
    unsigned long long exe_bytes;
};

// Pools the runs of all repeats for the main figures and also keeps a median per repeat. The two
// can differ: repeats {1, 2, 9} and {3, 4, 5} have medians 2 and 4, while the pooled median is
// 3.5.
Summary summarize(const std::vector<std::vector<Run>>& repeats, const std::wstring& exe) {
    std::vector<double> times, peaks, privates, medians;
    for (const auto& runs : repeats) {
        std::vector<double> repeat;
        for (const Run& run : runs) {
            times.push_back(run.milliseconds);
            repeat.push_back(run.milliseconds);
            peaks.push_back(run.peak_working_set_mib);
            privates.push_back(run.private_mib);
        }
        medians.push_back(median(repeat));
    }
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    unsigned long long bytes = 0;
    // When the attributes can't be read, the size is reported as 0 and the benchmark goes on.
    if (GetFileAttributesExW(exe.c_str(), GetFileExInfoStandard, &attributes))
        bytes = (static_cast<unsigned long long>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    // Dereferencing the smallest and largest element needs at least one run; wmain ensures this by
    // raising the run and repeat counts to 1 or more.
    return {median(times),
            *std::min_element(times.begin(), times.end()),
            *std::max_element(times.begin(), times.end()),
            median(peaks),
            median(privates),
            medians,
            bytes};
}

// Joins the values for one table cell: 12.34 and 15 with "%.1f" become "12.3 / 15.0". The format
// must take exactly one double.
std::string each(const std::vector<double>& values, const char* format) {
    std::string out;
    char buffer[64];
    for (size_t i = 0; i < values.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, format, values[i]);
        if (i) out += " / ";
        out += buffer;
    }
    return out;
}

// Divides repeat by repeat, so both summaries must hold the same number of repeats. Medians of 110
// and 100 ms give 1.10.
std::vector<double> ratios(const Summary& a, const Summary& b) {
    std::vector<double> out;
    for (size_t i = 0; i < a.repeat_medians.size(); ++i) out.push_back(a.repeat_medians[i] / b.repeat_medians[i]);
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 7) {
        std::fwprintf(stderr,
                      L"usage: qm_startup_benchmark <quillmere.exe> <picture floor.exe> <floor.exe> <minimal.exe>"
                      L" <folder> <results> [runs] [warm-up] [repeats]\n");
        return 2;
    }
    constexpr int kPrograms = 4;
    const std::wstring exes[kPrograms] = {argv[1], argv[2], argv[3], argv[4]};
    const std::wstring folder = argv[5];
    const int measured = argc > 7 ? std::max(1, _wtoi(argv[7])) : 20;
    const int warm_up = argc > 8 ? std::max(0, _wtoi(argv[8])) : 3;
    const int repeats = argc > 9 ? std::max(1, _wtoi(argv[9])) : 3;

    std::vector<std::vector<Run>> runs[kPrograms];
    for (auto& program : runs) program.resize(static_cast<size_t>(repeats));
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (int round = 0; round < warm_up + measured; ++round) {
            // The four in turn, each round starting with another one, so
            // that none always follows the same other.
            for (int k = 0; k < kPrograms; ++k) {
                const int which = (round + k) % kPrograms;
                Run run;
                if (!measure(exes[which], folder, run)) {
                    std::fwprintf(stderr, L"no idle main window from %ls\n", exes[which].c_str());
                    return 1;
                }
                if (round >= warm_up) runs[which][static_cast<size_t>(repeat)].push_back(run);
            }
        }
    }
    const Summary program = summarize(runs[0], exes[0]);
    const Summary pictures = summarize(runs[1], exes[1]);
    const Summary floor = summarize(runs[2], exes[2]);
    const Summary minimal = summarize(runs[3], exes[3]);
    const double to_pictures = program.milliseconds / pictures.milliseconds;
    const double to_floor = program.milliseconds / floor.milliseconds;
    const double extra_floor_mib = program.peak_working_set_mib - floor.peak_working_set_mib;

    char table[8192];
    std::snprintf(
        table, sizeof table,
        "Start-up to an idle main window: %d repeats of %d measured runs each after %d warm-up runs, the four "
        "programs in turn\n"
        "\n"
        "| | quillmere.exe | picture floor: the floor, and the three pictures decoded | floor: same system "
        "libraries, COM, common controls | minimal window |\n"
        "|---|---:|---:|---:|---:|\n"
        "| start-up, median of all runs | %.1f ms | %.1f ms | %.1f ms | %.1f ms |\n"
        "| start-up, median of each repeat | %s ms | %s ms | %s ms | %s ms |\n"
        "| start-up, fastest to slowest | %.1f to %.1f ms | %.1f to %.1f ms | %.1f to %.1f ms | %.1f to %.1f ms |\n"
        "| Quillmere against it, all runs | | %.2f times | %.2f times | %.2f times |\n"
        "| Quillmere against it, each repeat | | %s | %s | %s |\n"
        "| Quillmere against it, fastest runs | | %.2f times | %.2f times | %.2f times |\n"
        "| peak working set, median | %.1f MiB | %.1f MiB (%+.1f) | %.1f MiB (%+.1f) | %.1f MiB (%+.1f) |\n"
        "| peak private bytes, median | %.1f MiB | %.1f MiB | %.1f MiB | %.1f MiB |\n"
        "| exe size | %llu bytes | %llu bytes | %llu bytes | %llu bytes |\n"
        "\n"
        "Target start-up within 1.10 times the picture floor: %s (%.2f)\n"
        "Target start-up within 1.25 times the floor: %s (%.2f)\n"
        "Target peak working set within the floor's plus 2 MiB: %s (%+.1f MiB)\n",
        repeats, measured, warm_up, program.milliseconds, pictures.milliseconds, floor.milliseconds,
        minimal.milliseconds, each(program.repeat_medians, "%.1f").c_str(),
        each(pictures.repeat_medians, "%.1f").c_str(), each(floor.repeat_medians, "%.1f").c_str(),
        each(minimal.repeat_medians, "%.1f").c_str(), program.fastest, program.slowest, pictures.fastest,
        pictures.slowest, floor.fastest, floor.slowest, minimal.fastest, minimal.slowest, to_pictures, to_floor,
        program.milliseconds / minimal.milliseconds, each(ratios(program, pictures), "%.2f").c_str(),
        each(ratios(program, floor), "%.2f").c_str(), each(ratios(program, minimal), "%.2f").c_str(),
        program.fastest / pictures.fastest, program.fastest / floor.fastest, program.fastest / minimal.fastest,
        program.peak_working_set_mib, pictures.peak_working_set_mib,
        program.peak_working_set_mib - pictures.peak_working_set_mib, floor.peak_working_set_mib, extra_floor_mib,
        minimal.peak_working_set_mib, program.peak_working_set_mib - minimal.peak_working_set_mib, program.private_mib,
        pictures.private_mib, floor.private_mib, minimal.private_mib, program.exe_bytes, pictures.exe_bytes,
        floor.exe_bytes, minimal.exe_bytes, to_pictures <= 1.10 ? "met" : "NOT met", to_pictures,
        to_floor <= 1.25 ? "met" : "NOT met", to_floor, extra_floor_mib <= 2.0 ? "met" : "NOT met", extra_floor_mib);

    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), table, static_cast<DWORD>(std::strlen(table)), &written, nullptr);
    HANDLE file = CreateFileW(argv[6], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    const bool ok = WriteFile(file, table, static_cast<DWORD>(std::strlen(table)), &written, nullptr);
    CloseHandle(file);
    return ok ? 0 : 1;
}
