/*
 * Keeps each task as an XML file in the Tasks folder, starts task actions, records their runs and
 * keeps a journal of calls. task_xml writes a definition as a document and store_task puts a
 * document in its file; stored_tasks and find_task read files back through task_of_file. start_run
 * saves a run record and leaves a thread to note the process's end, while run_record settles runs
 * whose end went unseen. run_lock guards the records. journal_lock guards the journal text, which
 * stays in memory until write_journal is called or it passes a megabyte.
 */
#include "task_store.h"

#include <oleauto.h>

#include "task_document.h"
#include "xml_reader.h"

#include <cstdio>
#include <cwchar>
#include <atomic>
#include <mutex>

namespace standin {
namespace {

// Guards pending_journal. journal_call holds it from start to finish, so the lines of concurrent
// calls are added whole.
std::mutex journal_lock;
// The journal's lines not yet in its file.
std::string pending_journal;

// The first conversion only asks for the size, the second fills the string. The length is passed
// explicitly, so inner nulls are kept and no terminator is added. Empty text returns early because
// the conversion call rejects a length of zero.
std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Works in two passes like utf8(), with the same early return for empty input.
std::wstring utf16(const std::string& text) {
    if (text.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// A file that cannot be opened and an empty file both give an empty string. Sharing for writing
// lets the open succeed while write_bytes has the file open.
std::string read_bytes(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
    CloseHandle(file);
    return bytes;
}

// Appending never creates the file: with OPEN_EXISTING a missing one gives false, which is how the
// journal stays off until its file exists. Without append, old content is replaced. A short write
// counts as a failure.
bool write_bytes(const std::wstring& path, const void* data, DWORD size, bool append) {
    HANDLE file = CreateFileW(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              append ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, data, size, &written, nullptr) && written == size;
    CloseHandle(file);
    return ok;
}

// The double quote is escaped too, because the result also goes into attribute values, which are
// written between double quotes.
std::wstring escaped(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

const wchar_t* bool_text(bool v) { return v ? L"true" : L"false"; }

// Builds indented XML by appending to one string. It does not check nesting: the caller must close
// each tag it opened, in reverse order and with the same name. Element values are escaped here,
// but tags and attribute text go in as given.
class Xml {
public:
    // `attributes` needs its own leading blank, and its values must already have gone through
    // escaped().
    void open(const std::wstring& tag, const std::wstring& attributes = {}) {
        indent();
        text_ += L"<" + tag + attributes + L">\r\n";
        ++depth_;
    }
    void close(const std::wstring& tag) {
        // The depth drops before the indent is written, so that the closing tag lines up with its
        // opening tag.
        --depth_;
        indent();
        text_ += L"</" + tag + L">\r\n";
    }
    void element(const std::wstring& tag, const std::wstring& value) {
        indent();
        text_ += L"<" + tag + L">" + escaped(value) + L"</" + tag + L">\r\n";
    }
    void element(const std::wstring& tag, bool value) { element(tag, std::wstring(bool_text(value))); }
    void element(const std::wstring& tag, long value) { element(tag, std::to_wstring(value)); }
    // A bare literal would turn into the bool overload.
    void element(const std::wstring& tag, const wchar_t* value) = delete;
    // The type of the Prop picks the element overload. Unset fields leave no element behind, so
    // reading the document back leaves them unset as well.
    template <class T>
    void element_if_set(const std::wstring& tag, const Prop<T>& p) {
        if (p.set) element(tag, p.value);
    }
    // Gives out the string itself: task_xml puts the XML declaration in through it before the
    // first tag and reads the result from it at the end.
    std::wstring& text() { return text_; }

private:
    void indent() { text_.append(static_cast<size_t>(depth_) * 2, L' '); }
    std::wstring text_;
    int depth_ = 0;
};

// The counterpart of trigger_type. The default tag is one that trigger_type maps to 0, so such a
// trigger is skipped when the document is read back.
const wchar_t* trigger_tag(long type) {
    switch (type) {
    case 1: return L"TimeTrigger";
    case 2: return L"CalendarTrigger";
    case 9: return L"LogonTrigger";
    default: return L"UnknownTrigger";
    }
}

// Null means there is no text for the type, and the caller must then leave the element out.
const wchar_t* logon_type_text(long type) {
    switch (type) {
    case 1: return L"Password";
    case 2: return L"S4U";
    case 3: return L"InteractiveToken";
    case 6: return L"InteractiveTokenOrPassword";
    default: return nullptr;
    }
}

// Numbers outside the list become IgnoreNew, the same fallback that instances_of uses when
// reading.
const wchar_t* instances_text(long policy) {
    switch (policy) {
    case 0: return L"Parallel";
    case 1: return L"Queue";
    case 2: return L"IgnoreNew";
    case 3: return L"StopExisting";
    default: return L"IgnoreNew";
    }
}

void write_trigger(Xml& x, const TriggerData& t) {
    const std::wstring tag = trigger_tag(t.type);
    x.open(tag, t.id.set && !t.id.value.empty() ? L" id=\"" + escaped(t.id.value) + L"\"" : L"");
    const RepetitionData& r = t.repetition;
    // The block appears only when an interval or a duration was set; StopAtDurationEnd alone does
    // not bring it about. Once the block is there, the flag is written whether it was set or not.
    if (r.interval.set || r.duration.set) {
        x.open(L"Repetition");
        x.element_if_set(L"Interval", r.interval);
        x.element_if_set(L"Duration", r.duration);
        x.element(L"StopAtDurationEnd", r.stop_at_duration_end.value);
        x.close(L"Repetition");
    }
    x.element_if_set(L"StartBoundary", t.start_boundary);
    x.element_if_set(L"EndBoundary", t.end_boundary);
    x.element_if_set(L"ExecutionTimeLimit", t.execution_time_limit);
    x.element(L"Enabled", t.enabled.value);
    // Fields that belong to other trigger types are dropped here even when set: a user id on a
    // time trigger, for instance, is not written.
    if (t.type == 2) {
        x.element_if_set(L"RandomDelay", t.random_delay);
        x.open(L"ScheduleByDay");
        x.element(L"DaysInterval", t.days_interval.value);
        x.close(L"ScheduleByDay");
    } else if (t.type == 9) {
        x.element_if_set(L"UserId", t.user_id);
        x.element_if_set(L"Delay", t.delay);
    } else {
        x.element_if_set(L"RandomDelay", t.random_delay);
    }
    x.close(tag);
}

// A file name for a task name: characters a file name cannot hold, a
// leading dot and trailing blanks or dots are written as %XXXX.
std::wstring file_name(const std::wstring& name) {
    // The percent sign is itself encoded, so an encoded character cannot be confused with the same
    // text typed in a name. For example ".a:b. " becomes "%002Ea%003Ab%002E%0020".
    std::wstring out;
    for (size_t i = 0; i < name.size(); ++i) {
        wchar_t c = name[i];
        // True when only blanks and dots remain from here to the end, so a dot in the middle of a
        // name stays as it is.
        bool trailing = name.find_first_not_of(L" .", i) == std::wstring::npos;
        if (c < 0x20 || std::wcschr(L"\\/:*?\"<>|%", c) || (i == 0 && c == L'.') ||
            (trailing && (c == L' ' || c == L'.'))) {
            // A percent sign, four hex digits and the terminator take six of the eight places.
            wchar_t code[8];
            std::swprintf(code, 8, L"%%%04X", static_cast<unsigned>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// The stand-in's own files lie in a small folder of their own: Wine looks
// for a missing file by reading its whole folder, which the Tasks folder
// makes slow at thousands of tasks.
const std::wstring& own_folder() {
    // Built once, on first use. stored_tasks passes over directories, so this folder is not listed
    // as a task.
    static const std::wstring folder = tasks_folder() + L"\\.quillmere";
    return folder;
}
std::wstring control_path() { return own_folder() + L"\\fail.txt"; }
std::wstring journal_path() { return own_folder() + L"\\journal.txt"; }


bool file_exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Also carries a caller's Refusal inside journal_call, so that both kinds of failure take the same
// way out.
struct InjectedFailure {
    HRESULT hr = S_OK;
    std::wstring description;
};

// Looks in the control file for a line with the call's name, a blank, a code and, if wanted,
// another blank and a description. "Connect 0x80070005 Access is denied." makes Connect fail with
// that code and text. The first matching line wins. The file is read afresh on each call, so a
// change to it takes effect at the next one.
std::optional<InjectedFailure> injected_failure(const std::wstring& call) {
    const std::wstring path = control_path();
    if (!file_exists(path)) return std::nullopt;
    std::wstring control = utf16(read_bytes(path));
    size_t pos = 0;
    while (pos < control.size()) {
        size_t end = control.find(L'\n', pos);
        // A last line without a newline is still read; pos then moves past the end and the loop
        // stops.
        if (end == std::wstring::npos) end = control.size();
        std::wstring line = control.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.back() == L'\r' || line.back() == L' ')) line.pop_back();
        size_t blank = line.find(L' ');
        // A line without a blank has no code and is skipped. The whole first word must equal the
        // call, letter case included.
        if (blank == std::wstring::npos || line.substr(0, blank) != call) continue;
        size_t code_end = line.find(L' ', blank + 1);
        std::wstring code =
            line.substr(blank + 1, code_end == std::wstring::npos ? std::wstring::npos : code_end - blank - 1);
        InjectedFailure failure;
        // Base 0 accepts hex with 0x as well as decimal. The unsigned conversion matters because
        // failure codes have the top bit set; a signed one would stop at 0x7FFFFFFF.
        failure.hr = static_cast<HRESULT>(std::wcstoul(code.c_str(), nullptr, 0));
        if (code_end != std::wstring::npos) failure.description = line.substr(code_end + 1);
        return failure;
    }
    return std::nullopt;
}

// Puts the text where COM callers look for it, in the error object of the current thread. If the
// object cannot be made, the call still fails with its code, only without the text.
void set_error_description(const std::wstring& description) {
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create))) return;
    create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    create->SetSource(const_cast<LPOLESTR>(L"Schedule.Service"));
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
        SetErrorInfo(0, info);
        // SetErrorInfo holds a reference of its own, so both pointers obtained here are released.
        info->Release();
    }
    create->Release();
}

}  // namespace

// A plain copy would share the trigger and action objects through their pointers, and an edit to
// one task would show in the other. Replacing each pointer separates them. The pointers must not
// be null.
TaskData copy_of(const TaskData& task) {
    TaskData copy = task;
    for (auto& t : copy.triggers) t = std::make_shared<TriggerData>(*t);
    for (auto& a : copy.actions) a = std::make_shared<ActionData>(*a);
    return copy;
}

// Optional fields appear only when set, while nearly all settings are written with their current
// value, defaults included. The task's own uri is not used: the name passed in decides the URI.
std::wstring task_xml(const TaskData& task, const std::wstring& name) {
    Xml x;
    // The declared encoding agrees with store_task, which writes the wide characters as they are
    // behind a byte order mark.
    x.text() = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n";
    x.open(L"Task", L" version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\"");
    x.open(L"RegistrationInfo");
    x.element_if_set(L"Date", task.date);
    x.element_if_set(L"Author", task.author);
    x.element_if_set(L"Version", task.version);
    x.element_if_set(L"Description", task.description);
    // task_of_file takes the part after the last backslash as the task's name, so this element
    // also preserves the name's letter case.
    x.element(L"URI", L"\\" + name);
    x.element_if_set(L"Documentation", task.documentation);
    x.element_if_set(L"Source", task.source);
    x.close(L"RegistrationInfo");

    x.open(L"Triggers");
    for (const auto& t : task.triggers) write_trigger(x, *t);
    x.close(L"Triggers");

    x.open(L"Principals");
    x.open(L"Principal", L" id=\"" + escaped(task.principal_id.value) + L"\"");
    x.element_if_set(L"UserId", task.user_id);
    x.element_if_set(L"GroupId", task.group_id);
    x.element_if_set(L"DisplayName", task.display_name);
    // The element needs both a set value and a type that has a text; a set but unknown number is
    // left out.
    if (task.logon_type.set) {
        if (const wchar_t* logon = logon_type_text(task.logon_type.value)) x.element(L"LogonType", std::wstring(logon));
    }
    if (task.run_level.set)
        x.element(L"RunLevel", std::wstring(task.run_level.value == 1 ? L"HighestAvailable" : L"LeastPrivilege"));
    x.close(L"Principal");
    x.close(L"Principals");

    x.open(L"Settings");
    x.element(L"MultipleInstancesPolicy", std::wstring(instances_text(task.multiple_instances.value)));
    x.element(L"DisallowStartIfOnBatteries", task.disallow_start_if_on_batteries.value);
    x.element(L"StopIfGoingOnBatteries", task.stop_if_going_on_batteries.value);
    x.element(L"AllowHardTerminate", task.allow_hard_terminate.value);
    x.element(L"StartWhenAvailable", task.start_when_available.value);
    x.element(L"RunOnlyIfNetworkAvailable", task.run_only_if_network_available.value);
    x.open(L"IdleSettings");
    x.element(L"Duration", task.idle_duration.value);
    x.element(L"WaitTimeout", task.wait_timeout.value);
    x.element(L"StopOnIdleEnd", task.stop_on_idle_end.value);
    x.element(L"RestartOnIdle", task.restart_on_idle.value);
    x.close(L"IdleSettings");
    x.element(L"AllowStartOnDemand", task.allow_demand_start.value);
    x.element(L"Enabled", task.enabled.value);
    x.element(L"Hidden", task.hidden.value);
    x.element(L"RunOnlyIfIdle", task.run_only_if_idle.value);
    x.element(L"WakeToRun", task.wake_to_run.value);
    x.element(L"ExecutionTimeLimit", task.execution_time_limit.value);
    x.element_if_set(L"DeleteExpiredTaskAfter", task.delete_expired_task_after);
    x.element(L"Priority", task.priority.value);
    x.close(L"Settings");

    x.open(L"Actions", L" Context=\"" + escaped(task.actions_context.value) + L"\"");
    for (const auto& a : task.actions) {
        // An id that is empty is treated like one that was not set, and no attribute is written.
        x.open(L"Exec", a->id.set && !a->id.value.empty() ? L" id=\"" + escaped(a->id.value) + L"\"" : L"");
        x.element_if_set(L"Command", a->path);
        x.element_if_set(L"Arguments", a->arguments);
        x.element_if_set(L"WorkingDirectory", a->working_directory);
        x.close(L"Exec");
    }
    x.close(L"Actions");
    if (task.data.set) x.element(L"Data", task.data.value);
    x.close(L"Task");
    return x.text();
}

// The order matters, since CreateDirectoryW makes one level at a time. The results are not looked
// at because an existing folder also reports failure; a real problem shows when a file is written.
void make_folders() {
    CreateDirectoryW(tasks_folder().c_str(), nullptr);
    CreateDirectoryW(own_folder().c_str(), nullptr);
}

const std::wstring& tasks_folder() {
    static const std::wstring folder = [] {
        wchar_t directory[MAX_PATH];
        const UINT n = GetSystemDirectoryW(directory, MAX_PATH);
        // When the buffer is too small the call returns the size it needs, which is not the length
        // of any text in the buffer. Such a value counts as no directory.
        return std::wstring(directory, n < MAX_PATH ? n : 0) + L"\\Tasks";
    }();
    return folder;
}

namespace {

// A task file's text: UTF-16 after a byte order mark, else UTF-8.
std::wstring document_text(const std::string& bytes) {
    // The bytes FF FE mark little-endian UTF-16, which is the layout of wchar_t on Windows, so the
    // rest can be copied directly. An odd last byte is dropped by the division.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return utf16(bytes.substr(3));
    return utf16(bytes);
}

// The task a file holds. A document the reader cannot read, or one that is
// no task document, is listed under the file's name without a definition.
StoredTask task_of_file(const std::wstring& file_name, const std::string& bytes) {
    StoredTask task;
    task.xml = document_text(bytes);
    task.name = file_name;
    if (const std::optional<XmlElement> root = read_xml(task.xml)) {
        if (std::optional<TaskData> definition = task_of_document(*root)) {
            // "\Group\Daily" gives "Daily". Without a backslash rfind returns npos, and npos + 1
            // is 0, so the whole text is the name.
            if (definition->uri.set) task.name = definition->uri.value.substr(definition->uri.value.rfind(L'\\') + 1);
            // The definition is shared as const, so copies of a StoredTask can point at the same
            // one; copy_of gives a version that may be changed.
            task.definition = std::make_shared<const TaskData>(std::move(*definition));
        }
    }
    return task;
}

// file_name encodes slashes and backslashes, so the result is a file directly in the Tasks folder
// whatever the name contains.
std::wstring task_path(const std::wstring& name) { return tasks_folder() + L"\\" + file_name(name); }

}  // namespace

// Reads and parses each file anew on every call; nothing is cached. A folder that is missing or
// has no entries gives an empty list, and the order is the one the file system returns.
std::vector<StoredTask> stored_tasks() {
    std::vector<StoredTask> tasks;
    const std::wstring& folder = tasks_folder();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return tasks;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // No task is lost by this, because file_name encodes a leading dot.
        if (found.cFileName[0] == L'.') continue;
        tasks.push_back(task_of_file(found.cFileName, read_bytes(folder + L"\\" + found.cFileName)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return tasks;
}

// Ignores letter case by an ordinal comparison that does not depend on the user's language.
bool same_name(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Goes straight to the one file instead of listing the folder. The name inside the document must
// agree too, so a file whose URI names another task is not found. The name returned has the
// document's letter case, not the caller's.
std::optional<StoredTask> find_task(const std::wstring& name) {
    if (!valid_task_name(name)) return std::nullopt;
    const std::wstring path = task_path(name);
    if (!file_exists(path)) return std::nullopt;
    StoredTask task = task_of_file(file_name(name), read_bytes(path));
    if (!same_name(task.name, name)) return std::nullopt;
    return task;
}

// Refuses path separators, so a name cannot reach into a subfolder. Percent signs, leading dots
// and trailing blanks are accepted, since file_name can encode them.
bool valid_task_name(const std::wstring& name) {
    if (name.empty()) return false;
    for (wchar_t c : name)
        if (c < 0x20 || std::wcschr(L"\\/:*?\"<>|", c)) return false;
    return true;
}

HRESULT store_task(const std::wstring& name, const std::wstring& xml) {
    make_folders();
    // The file of the same name in another letter case goes, so that the
    // task keeps the case of this registration.
    const std::wstring path = task_path(name);
    if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        return HRESULT_FROM_WIN32(GetLastError());
    // document_text recognises the file by this mark when it is read back.
    std::wstring document = L"\xFEFF" + xml;
    if (!write_bytes(path, document.data(), static_cast<DWORD>(document.size() * sizeof(wchar_t)), false))
        return HRESULT_FROM_WIN32(GetLastError());
    return S_OK;
}

// A missing file is reported as a failure here. The run record is left alone; forget_run_record
// removes it.
HRESULT delete_task_file(const std::wstring& name) {
    if (!DeleteFileW(task_path(name).c_str())) return HRESULT_FROM_WIN32(GetLastError());
    return S_OK;
}

namespace {

std::wstring run_record_path(const std::wstring& name) { return own_folder() + L"\\runs\\" + file_name(name); }

// Guards the records against the waits for their runs' ends.
std::mutex run_lock;
// Counts the threads that wait for a run. It is atomic because runs_waited_for reads it without
// taking run_lock.
std::atomic<long> waits{0};

// Process ids are used again, so a run is identified by its id together with this time. Zero means
// that the time could not be read.
unsigned long long creation_time(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Each key is searched for by itself, so the order of the lines does not matter and a missing one
// leaves the record's default. Call it with run_lock held, as its callers do.
RunRecord load_run_record(const std::wstring& name) {
    RunRecord record;
    const std::string text = read_bytes(run_record_path(name));
    if (text.empty()) return record;
    unsigned y, mo, d, h, mi, sec;
    if (const size_t at = text.find("last_run=");
        at != std::string::npos &&
        std::sscanf(text.c_str() + at + 9, "%4u-%2u-%2uT%2u:%2u:%2u", &y, &mo, &d, &h, &mi, &sec) == 6) {
        SYSTEMTIME t{};
        t.wYear = static_cast<WORD>(y);
        t.wMonth = static_cast<WORD>(mo);
        t.wDay = static_cast<WORD>(d);
        t.wHour = static_cast<WORD>(h);
        t.wMinute = static_cast<WORD>(mi);
        t.wSecond = static_cast<WORD>(sec);
        record.last_run = t;
    }
    if (const size_t at = text.find("result="); at != std::string::npos)
        record.last_result = static_cast<LONG>(std::strtoul(text.c_str() + at + 7, nullptr, 10));
    if (const size_t at = text.find("pid="); at != std::string::npos)
        record.process_id = static_cast<DWORD>(std::strtoul(text.c_str() + at + 4, nullptr, 10));
    if (const size_t at = text.find("created="); at != std::string::npos)
        record.process_created = std::strtoull(text.c_str() + at + 8, nullptr, 10);
    return record;
}

// Rewrites the whole record; the caller holds run_lock. A task that has never run gets no last_run
// line.
void save_run_record(const std::wstring& name, const RunRecord& record) {
    std::string text;
    if (record.last_run) {
        char when[32];
        const SYSTEMTIME& t = *record.last_run;
        std::snprintf(when, sizeof when, "%04u-%02u-%02uT%02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                      t.wSecond);
        text += std::string("last_run=") + when + "\n";
    }
    // Written as an unsigned number and cast back on loading: 0x80070002 is stored as 2147942402
    // and becomes the same negative LONG again.
    text += "result=" + std::to_string(static_cast<unsigned long>(record.last_result)) + "\n";
    text += "pid=" + std::to_string(record.process_id) + "\n";
    text += "created=" + std::to_string(record.process_created) + "\n";
    make_folders();
    CreateDirectoryW((own_folder() + L"\\runs").c_str(), nullptr);
    write_bytes(run_record_path(name), text.data(), static_cast<DWORD>(text.size()), false);
}

// Ends the record's run when `process`, its process, has ended: the exit
// code becomes the result. A record that names another run stays as it is.
bool end_run_if_ended(const std::wstring& name, RunRecord& record, HANDLE process) {
    // A timeout of zero only asks whether the process has ended; a running one returns at once
    // with the record unchanged.
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    if (GetExitCodeProcess(process, &code)) record.last_result = static_cast<LONG>(code);
    // With both values cleared, the record no longer matches a wait for this run.
    record.process_id = 0;
    record.process_created = 0;
    save_run_record(name, record);
    return true;
}

// What a waiting thread needs. The thread owns the object and the process handle, and disposes of
// both.
struct RunWait {
    std::wstring name;
    DWORD process_id;
    unsigned long long created;
    HANDLE process;
};

// Waits for a run's process to end and records its end at once, as the
// service does. The thread holds the module so that it cannot be unloaded
// under it.
DWORD WINAPI wait_for_run(void* parameter) {
    RunWait* wait = static_cast<RunWait*>(parameter);
    // Waits without run_lock; holding it here would block every use of the records until the
    // process ends.
    WaitForSingleObject(wait->process, INFINITE);
    {
        // The inner block matters: FreeLibraryAndExitThread does not return, so a guard with
        // function scope would never release the lock.
        std::lock_guard<std::mutex> lock(run_lock);
        RunRecord record = load_run_record(wait->name);
        // By now the task may have been started again or its record deleted. The record is loaded
        // afresh and changed only if it still names this process.
        if (record.process_id == wait->process_id && record.process_created == wait->created)
            end_run_if_ended(wait->name, record, wait->process);
    }
    CloseHandle(wait->process);
    delete wait;
    --waits;
    HMODULE module = nullptr;
    // Fetches the module's handle without adding a reference. The one to give back was taken in
    // wait_for_end.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&wait_for_run), &module);
    // Releases the module and ends the thread in one call. After a separate FreeLibrary, the code
    // to return to might already be unloaded.
    FreeLibraryAndExitThread(module, 0);
}

// Takes over the process handle on every path: it is either passed to the thread or closed here.
// Without a waiting thread, the end of the run is noticed at a later run_record call.
void wait_for_end(const std::wstring& name, const RunRecord& record, HANDLE process) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&wait_for_run),
                            &module)) {
        CloseHandle(process);
        return;
    }
    // Counted before the thread exists, so that runs_waited_for cannot miss it and the thread's
    // own decrement cannot come first.
    ++waits;
    RunWait* wait = new RunWait{name, record.process_id, record.process_created, process};
    HANDLE thread = CreateThread(nullptr, 0, wait_for_run, wait, 0, nullptr);
    if (thread) {
        // Closing the handle does not stop the thread; it only means that nobody will wait for it.
        CloseHandle(thread);
        return;
    }
    --waits;
    delete wait;
    CloseHandle(process);
    FreeLibrary(module);
}

}  // namespace

// Covers only waits started in this process; runs started by others are not counted.
bool runs_waited_for() { return waits > 0; }

// Besides loading the record, this brings it up to date: a run whose process is found to have
// ended is closed and saved before the record is returned.
RunRecord run_record(const std::wstring& name) {
    std::lock_guard<std::mutex> lock(run_lock);
    RunRecord record = load_run_record(name);
    if (!record.running()) return record;
    // The process may have ended unseen (its starter ended first), and its
    // id may since name another process.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, record.process_id);
    // An equal creation time proves it is still the recorded process. If it runs on, the record is
    // returned as it is; if it has ended, its exit code is stored.
    if (process && creation_time(process) == record.process_created) {
        end_run_if_ended(name, record, process);
        CloseHandle(process);
        return record;
    }
    if (process) CloseHandle(process);
    // The process is out of reach or its id belongs to another one, so its exit code cannot be
    // learned. The run is closed and last_result keeps its stored value.
    record.process_id = 0;
    record.process_created = 0;
    save_run_record(name, record);
    return record;
}

// A thread still waiting for a run of this task then finds no matching record and writes nothing.
// A record that does not exist is no error.
void forget_run_record(const std::wstring& name) {
    std::lock_guard<std::mutex> lock(run_lock);
    DeleteFileW(run_record_path(name).c_str());
}

// Reports nothing to the caller: a failed start shows only as last_result in the record. With an
// empty working directory the process starts in the system directory.
void start_run(const std::wstring& name, const ActionData& action) {
    const auto expanded = [](const std::wstring& text) {
        if (text.empty()) return text;
        // This size includes the terminator, hence the resize to n - 1. If the expansion fails,
        // the text is used as it stands.
        const DWORD n = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
        if (n == 0) return text;
        std::wstring out(n, L'\0');
        ExpandEnvironmentStringsW(text.c_str(), out.data(), n);
        out.resize(n - 1);
        return out;
    };
    const std::wstring path = expanded(action.path.value);
    const std::wstring arguments = expanded(action.arguments.value);
    std::wstring directory = expanded(action.working_directory.value);
    if (directory.empty()) {
        wchar_t system[MAX_PATH];
        const UINT n = GetSystemDirectoryW(system, MAX_PATH);
        directory.assign(system, n < MAX_PATH ? n : 0);
    }
    // The quotes keep a path with blanks together as the program's name, as in "C:\My Tools\a.exe"
    // /q. The arguments follow unchanged.
    std::wstring command = L"\"" + path + L"\"";
    if (!arguments.empty()) command += L" " + arguments;

    // Must come before the lock: run_record takes run_lock itself, and a std::mutex cannot be
    // locked twice by one thread.
    RunRecord record = run_record(name);
    std::lock_guard<std::mutex> lock(run_lock);
    SYSTEMTIME now;
    GetLocalTime(&now);
    now.wMilliseconds = 0;
    record.last_run = now;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The command line is passed as a writable buffer because CreateProcessW may modify it.
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &startup,
                       &process)) {
        CloseHandle(process.hThread);
        record.process_id = process.dwProcessId;
        record.process_created = creation_time(process.hProcess);
        record.last_result = 0x00041301;  // SCHED_S_TASK_RUNNING
        // Saved before the wait begins. The waiting thread needs run_lock to read the record, so
        // even a process that ends at once finds its own run there.
        save_run_record(name, record);
        wait_for_end(name, record, process.hProcess);
    } else {
        record.process_id = 0;
        record.process_created = 0;
        // The error must be read before save_run_record, whose file calls can overwrite it.
        record.last_result = HRESULT_FROM_WIN32(GetLastError());
        save_run_record(name, record);
    }
}

namespace {

// With the journal lock held.
void write_pending_journal() {
    if (pending_journal.empty()) return;
    // The journal is kept while it exists: the tests start it, a user's
    // prefix has none.
    write_bytes(journal_path(), pending_journal.data(), static_cast<DWORD>(pending_journal.size()), true);
    // Cleared whether or not the write succeeded; without a journal file the lines are dropped
    // instead of piling up.
    pending_journal.clear();
}

}  // namespace

HRESULT journal_call(const std::wstring& call, const std::wstring& arguments) {
    return journal_call(call, arguments, std::nullopt);
}

// Adds one line per call and returns the result the call should have. A failure from the control
// file goes before the caller's refusal. A call X with arguments 'a' that fails is written as X
// 'a' => 0x80070005, followed by the refusal's detail if there is one.
HRESULT journal_call(const std::wstring& call, const std::wstring& arguments, const std::optional<Refusal>& refusal) {
    std::lock_guard<std::mutex> lock(journal_lock);
    std::wstring line = call;
    if (!arguments.empty()) line += L" " + arguments;
    std::optional<InjectedFailure> failure = injected_failure(call);
    const bool refused = !failure && refusal;
    if (refused) failure = InjectedFailure{refusal->hr, refusal->description};
    if (failure) {
        wchar_t code[32];
        std::swprintf(code, 32, L" => 0x%08lX", static_cast<unsigned long>(failure->hr));
        line += code;
        if (refused && !refusal->detail.empty()) line += L" " + refusal->detail;
    }
    pending_journal += utf8(line) + "\n";
    // Objects that are never all released write it now and then.
    if (pending_journal.size() > (1u << 20)) write_pending_journal();
    if (!failure) return S_OK;
    // A failure without words of its own leaves the thread's error object
    // alone, as a server that reports no error information does: whatever an
    // earlier call left there is not this failure's.
    if (!failure->description.empty()) set_error_description(failure->description);
    return failure->hr;
}

// Takes journal_lock itself, so it must not be called by code that already holds it.
void write_journal() {
    std::lock_guard<std::mutex> lock(journal_lock);
    write_pending_journal();
}

// Asks the system's messages first and then those in taskschd.dll, where codes of the scheduler
// have their texts. The result is empty when neither knows the code.
std::wstring message_for(HRESULT hr) {
    const auto format = [hr](DWORD source, HMODULE module) {
        wchar_t* buffer = nullptr;
        // With ALLOCATE_BUFFER the function stores a pointer it allocated, hence the cast and the
        // LocalFree. IGNORE_INSERTS leaves placeholders such as %1 in the text, as there are no
        // arguments to fill them.
        DWORD n = FormatMessageW(source | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS, module,
                                 static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        std::wstring text;
        if (n && buffer) text.assign(buffer, n);
        if (buffer) LocalFree(buffer);
        while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
        return text;
    };
    std::wstring text = format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr);
    if (!text.empty()) return text;
    wchar_t directory[MAX_PATH];
    const UINT n = GetSystemDirectoryW(directory, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    HMODULE module =
        LoadLibraryExW((std::wstring(directory, n) + L"\\taskschd.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return {};
    text = format(FORMAT_MESSAGE_FROM_HMODULE, module);
    FreeLibrary(module);
    return text;
}

std::wstring quoted(const std::wstring& text) { return L"'" + text + L"'"; }

// A null string is shown as null without quotes, which keeps it apart from an empty one, shown as
// ''.
std::wstring quoted(BSTR text) {
    if (!text) return L"null";
    return quoted(std::wstring(text, SysStringLen(text)));
}

// Types without a case of their own show only their number, for example vt=11 for a VT_BOOL.
std::wstring variant_text(const VARIANT& v) {
    switch (v.vt) {
    case VT_EMPTY: return L"empty";
    case VT_BSTR: return quoted(v.bstrVal);
    case VT_I4: return std::to_wstring(v.lVal);
    default: return L"vt=" + std::to_wstring(v.vt);
    }
}

// Any value other than zero counts as true, not just VARIANT_TRUE, which is -1.
std::wstring flag_text(VARIANT_BOOL v) { return v ? L"true" : L"false"; }

}  // namespace standin
