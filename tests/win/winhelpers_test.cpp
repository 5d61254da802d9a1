// Lookups and launchers against the real registry of the test prefix, the
// real process start and the system's file-open dialog.
#include <windows.h>
#include <aclapi.h>
#include <objbase.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_launcher_win.h"
#include "base/error.h"
#include "base/services.h"
#include "base/text_win.h"
#include "core/fakes.h"
#include "winhelpers/associations_win.h"
#include "winhelpers/browser_command.h"
#include "winhelpers/default_browser_win.h"
#include "winhelpers/file_dialogs_win.h"
#include "winhelpers/registry_win.h"

namespace {

namespace fs = std::filesystem;

const wchar_t* const user_choice =
    L"SOFTWARE\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice";
const wchar_t* const test_prog_id = L"QuillmereTest.Browser";
// Must begin with the text of `test_prog_id`: the lookup goes from the ProgId value to the class
// key of that name, and `clean` removes this key by deleting the tree at `test_prog_id`.
const wchar_t* const test_command_key = L"QuillmereTest.Browser\\shell\\open\\command";

// Taken from the path of the running executable, so the result doesn't depend on the working
// folder.
fs::path build_dir() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return fs::path(exe).parent_path();
}

// The helper program has to lie beside the test executable.
std::wstring fake_browser() { return (build_dir() / L"qm_fake_browser.exe").wstring(); }

// Creates the key and its missing parents, then writes one value; a null `name` writes the key's
// default value. A failed ASSERT leaves only this helper, so the calling test records the failure
// and carries on.
void set_text(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    // The registry counts bytes and wants the terminator included: "ab" gives (2 + 1) * 2 = 6.
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()), bytes), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Leaves a new key without any value, for the cases where the lookup finds the key but nothing in
// it.
void create_key(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Removes the key itself with everything below it. The result is ignored because cleaning up often
// meets keys that were not created.
void delete_tree(HKEY root, const std::wstring& path) { RegDeleteTreeW(root, path.c_str()); }

using qm::fakes::BoxKind;
using qm::fakes::FakeLauncher;
using qm::fakes::FakeMessageBoxes;

// The shell's association of a URL scheme, which the lookup asks first.
std::wstring shell_command_key(const wchar_t* scheme) { return std::wstring(scheme) + L"\\shell\\open\\command"; }

// Reads a key's default value in two calls, the first for the size and the second for the text. A
// missing key or value gives nullopt, which is distinct from a value that is present but empty.
std::optional<std::wstring> default_text(HKEY root, const std::wstring& path) {
    DWORD bytes = 0;
    if (RegGetValueW(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // The size reported by the registry covers the terminator, so the buffer is cut at the first
    // null; otherwise the string would carry it as a character.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

// Wine's prefix has a shell association of its own for the web's schemes
// (its bridge to the desktop's browser), which would answer every lookup:
// the run takes it away, so that the user's choice in the registry is what
// the tests set, and puts it back at the end.
class WithoutTheShellsBrowser : public testing::Environment {
public:
    void SetUp() override {
        for (const wchar_t* scheme : {L"http", L"https"}) {
            // Saved before the deletion on the next line. A scheme that had no command is saved as
            // nullopt, so that TearDown doesn't invent one. The stored pointers stay valid because
            // they point to string literals.
            saved_.push_back({scheme, default_text(HKEY_CLASSES_ROOT, shell_command_key(scheme))});
            RegDeleteTreeW(HKEY_CLASSES_ROOT, shell_command_key(scheme).c_str());
        }
    }
    void TearDown() override {
        for (const auto& [scheme, command] : saved_) {
            // Deleting first removes whatever the tests left there, also when there is no saved
            // command to write back.
            RegDeleteTreeW(HKEY_CLASSES_ROOT, shell_command_key(scheme).c_str());
            if (command) set_text(HKEY_CLASSES_ROOT, shell_command_key(scheme), nullptr, *command);
        }
    }

private:
    std::vector<std::pair<const wchar_t*, std::optional<std::wstring>>> saved_;
};
// The initializer registers the environment during static initialization, before the tests run.
// GoogleTest takes ownership and deletes the object, so nothing here may delete it; the variable
// exists just to give the call a place.
[[maybe_unused]] testing::Environment* const without_the_shells_browser =
    testing::AddGlobalTestEnvironment(new WithoutTheShellsBrowser);

// Each test starts without a default browser and leaves none behind.
class DefaultBrowser : public testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    // Also called between the cases of a table, since SetUp runs once per test and not once per
    // case.
    static void clean() {
        // Has to come before the deletion: a test may have left the key with a DACL that denies
        // everyone, and the tree could then not be removed.
        allow_everyone(user_choice);
        delete_tree(HKEY_CURRENT_USER, user_choice);
        delete_tree(HKEY_CLASSES_ROOT, test_prog_id);
        delete_tree(HKEY_CLASSES_ROOT, shell_command_key(L"http"));
    }
    // Gives the UserChoice key back a DACL that lets its owner in, so it can go.
    static void allow_everyone(const wchar_t* path) {
        // Asks for WRITE_DAC alone. An owner is granted that right even when the DACL is empty,
        // whereas a request for more would be refused. If the key doesn't exist there is nothing
        // to repair.
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, WRITE_DAC, &key) != ERROR_SUCCESS) return;
        // A null DACL grants full access to everyone, unlike an empty one, which grants none.
        SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(key);
    }
    // Writes both links of the chain: the user's choice names the test ProgId, and the ProgId's
    // command key holds `command`. A null `value_name` puts it in the default value.
    static void register_command(const std::wstring& command, const wchar_t* value_name = nullptr,
                                 DWORD type = REG_SZ) {
        set_text(HKEY_CURRENT_USER, user_choice, L"ProgId", test_prog_id);
        set_text(HKEY_CLASSES_ROOT, test_command_key, value_name, command, type);
    }
};

// Each row arranges one registry state, from no key at all up to a full command, and names the
// program expected. The lambdas capture nothing, so they convert to plain function pointers. Empty
// quotes must give nullopt and not an empty string, while `"C:\Program Files\B\browser.exe"
// --single-argument %1` must give the part between the quotes, and an unquoted command ends at its
// first space.
TEST_F(DefaultBrowser, RegistryStatesGiveTheProgramOrNone) {
    struct Case {
        const char* what;
        void (*arrange)();
        std::optional<std::string> browser;
    };
    const Case cases[] = {
        {"no UserChoice key", [] {}, std::nullopt},
        {"UserChoice without ProgId", [] { create_key(HKEY_CURRENT_USER, user_choice); }, std::nullopt},
        {"ProgId without a command key", [] { set_text(HKEY_CURRENT_USER, user_choice, L"ProgId", test_prog_id); },
         std::nullopt},
        {"command key without a value",
         [] {
             set_text(HKEY_CURRENT_USER, user_choice, L"ProgId", test_prog_id);
             create_key(HKEY_CLASSES_ROOT, test_command_key);
         },
         std::nullopt},
        {"nothing between the quotes", [] { register_command(L"\"\" --new-window %1"); }, std::nullopt},
        {"no quotes: the first word", [] { register_command(L"C:\\B\\browser.exe %1"); }, "C:\\B\\browser.exe"},
        {"quoted path with arguments",
         [] { register_command(L"\"C:\\Program Files\\B\\browser.exe\" --single-argument %1"); },
         "C:\\Program Files\\B\\browser.exe"},
        {"first value under any name", [] { register_command(L"\"C:\\Named\\b.exe\" %1", L"SomeName"); },
         "C:\\Named\\b.exe"},
        {"unexpanded text", [] { register_command(L"\"%ProgramFiles%\\b.exe\"", nullptr, REG_EXPAND_SZ); },
         "%ProgramFiles%\\b.exe"},
        {"non-ASCII path", [] { register_command(L"\"C:\\ツール\\見る.exe\" -x"); }, "C:\\ツール\\見る.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a row would inherit the keys of the row before: the ProgId row, for one,
        // would no longer lack a command key if a command had been registered earlier.
        clean();
        c.arrange();
        EXPECT_EQ(qm::get_default_browser(), c.browser);
    }
}

// Where the user's choice is recorded changes between versions of Windows
// (a UserChoice key that a newer one no longer updates): the shell's answer
// comes first, the registry only where the shell has none.
TEST_F(DefaultBrowser, TheShellsAnswerComesBeforeTheRegistrysAndSplitsAsACommandLine) {
    // Stays in place through the whole loop as the answer that must lose. That is why the loop
    // doesn't call `clean`; each pass just overwrites the shell's command.
    register_command(L"\"C:\\Stale\\old.exe\" \"%1\"");
    struct Case {
        const wchar_t* command;
        qm::RegisteredCommand split;
    };
    const Case cases[] = {
        {L"C:\\Browser\\browser.exe -osint -url \"%1\"", {"C:\\Browser\\browser.exe", "-osint -url \"%1\""}},
        {L"\"C:\\Program Files\\Browser\\browser.exe\" --single-argument %1",
         {"C:\\Program Files\\Browser\\browser.exe", "--single-argument %1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qm::narrow(c.command));
        set_text(HKEY_CLASSES_ROOT, shell_command_key(L"http"), nullptr, c.command);
        // The split drops the quotes around the program but keeps those in the arguments:
        // `C:\Browser\browser.exe -osint -url "%1"` gives the program `C:\Browser\browser.exe` and
        // the arguments `-osint -url "%1"`.
        EXPECT_EQ(qm::default_browser_command("http"), c.split);
        EXPECT_EQ(qm::get_default_browser(), c.split.program);
        FakeLauncher launcher;
        FakeMessageBoxes boxes;
        qm::start_default_browser(launcher, boxes);
        // The program is started in quotes, so a path with spaces such as `C:\Program
        // Files\Browser\browser.exe` stays one word, and the registered arguments are left out.
        EXPECT_EQ(launcher.started, std::vector<std::string>{"\"" + c.split.program + "\""});
    }
    // With the shell's command gone, the same lookup must now reach the registered choice that it
    // passed over in the loop.
    delete_tree(HKEY_CLASSES_ROOT, shell_command_key(L"http"));
    EXPECT_EQ(qm::get_default_browser(), "C:\\Stale\\old.exe") << "the shell has none: the registry's choice";
}

TEST_F(DefaultBrowser, WithoutARegisteredBrowserTheFallbackStarts) {
    // The states in which the lookup finds no program. Each must lead to the same fallback,
    // without a message box.
    const std::vector<void (*)()> arrangements = {
        [] {},
        [] { create_key(HKEY_CURRENT_USER, user_choice); },
        [] { set_text(HKEY_CURRENT_USER, user_choice, L"ProgId", test_prog_id); },
        [] {
            set_text(HKEY_CURRENT_USER, user_choice, L"ProgId", test_prog_id);
            create_key(HKEY_CLASSES_ROOT, test_command_key);
        },
        [] { register_command(L"\"\""); },
    };
    for (std::size_t i = 0; i < arrangements.size(); ++i) {
        SCOPED_TRACE("arrangement " + std::to_string(i));
        clean();
        arrangements[i]();
        FakeLauncher launcher;
        FakeMessageBoxes boxes;
        qm::start_default_browser(launcher, boxes);
        EXPECT_TRUE(launcher.opened.empty());
        // The quotes inside the raw string's parentheses belong to the expected command line; the
        // path has spaces.
        EXPECT_EQ(launcher.started,
                  std::vector<std::string>{R"("C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe")"});
        EXPECT_TRUE(boxes.shown.empty());
    }
}

TEST_F(DefaultBrowser, RegisteredBrowserStartsWithoutItsArguments) {
    register_command(L"\"C:\\B\\browser.exe\" --single-argument %1");
    FakeLauncher launcher;
    FakeMessageBoxes boxes;
    qm::start_default_browser(launcher, boxes);
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_EQ(launcher.started, std::vector<std::string>{"\"C:\\B\\browser.exe\""});
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DefaultBrowser, FailedStartShowsTheTextAndTriesNoFallback) {
    register_command(L"\"C:\\B\\browser.exe\"");
    FakeLauncher launcher;
    // Makes the fake launcher fail with this text, which must reach the error box unchanged.
    launcher.fail_with = "could not start";
    FakeMessageBoxes boxes;
    qm::start_default_browser(launcher, boxes);
    EXPECT_TRUE(launcher.opened.empty());
    // The fake records the attempt even though it fails. Exactly one entry therefore shows that
    // the fallback was not tried after the registered browser.
    EXPECT_EQ(launcher.started, std::vector<std::string>{"\"C:\\B\\browser.exe\""});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, BoxKind::error);
    EXPECT_EQ(boxes.shown[0].title, "エラー");
    EXPECT_EQ(boxes.shown[0].text, "could not start");
}

TEST_F(DefaultBrowser, RealStartOfAMissingProgramShowsTheSystemText) {
    struct Case {
        const char* what;
        void (*arrange)();
    };
    const Case cases[] = {
        {"registered browser no longer installed", [] { register_command(L"\"C:\\quillmere-nowhere\\gone.exe\" %1"); }},
        // The test prefix has no Edge at the fallback's place.
        {"no browser and no fallback", [] {}},
    };
    // Asked from the system rather than written out, because the text depends on the system's
    // language.
    const std::string not_found = qm::system_error_text(ERROR_FILE_NOT_FOUND);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clean();
        c.arrange();
        // Guards both rows: if the fallback were installed, the second would start a real browser
        // instead of failing.
        ASSERT_FALSE(fs::exists(qm::widen(qm::fallback_browser)));
        qm::CreateProcessLauncher launcher;
        FakeMessageBoxes boxes;
        qm::start_default_browser(launcher, boxes);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, BoxKind::error);
        EXPECT_EQ(boxes.shown[0].title, "エラー");
        // Looks for the system's text within the message, so other words around it are allowed.
        EXPECT_NE(boxes.shown[0].text.find(not_found), std::string::npos) << boxes.shown[0].text;
    }
}

TEST_F(DefaultBrowser, RealStartRunsTheRegisteredProgramWithNoArguments) {
    const fs::path log = fs::temp_directory_path() / L"qm_fake_browser.log";
    // A log left by an earlier run would end the wait below at once and be read as this run's
    // result.
    fs::remove(log);
    // The started process inherits this variable, which is how it learns where to write its log.
    SetEnvironmentVariableW(L"QM_FAKE_BROWSER_LOG", log.c_str());
    register_command(L"\"" + fake_browser() + L"\" --must-not-pass \"%1\"");

    qm::CreateProcessLauncher launcher;
    FakeMessageBoxes boxes;
    qm::start_default_browser(launcher, boxes);
    EXPECT_TRUE(boxes.shown.empty());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The browser runs as a separate process, so its log appears some time after the start
    // returns. The loop looks every 50 ms and gives up after 20 seconds.
    while (!fs::exists(log) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Cleared before the ASSERT below, which returns from the test on failure and would leave the
    // variable set for later tests.
    SetEnvironmentVariableW(L"QM_FAKE_BROWSER_LOG", nullptr);
    ASSERT_TRUE(fs::exists(log)) << "the fake browser did not run";
    std::string argc_line, command_line;
    {
        // The inner scope closes the file before `fs::remove` at the end; Windows generally
        // refuses to delete a file that is still open.
        std::ifstream in(log, std::ios::binary);
        std::getline(in, argc_line);
        std::getline(in, command_line);
    }
    // A count of 1 is the program name alone. The raw command line is checked as well, so that the
    // registered arguments can't slip through in another form.
    EXPECT_EQ(argc_line, "1") << command_line;
    EXPECT_EQ(command_line.find("--must-not-pass"), std::string::npos) << command_line;
    fs::remove(log);
}

// A registry failure other than a missing key or value starts nothing and says why.
TEST_F(DefaultBrowser, UnreadableUserChoiceShowsTheFailureAndStartsNothing) {
    set_text(HKEY_CURRENT_USER, user_choice, L"ProgId", test_prog_id);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, user_choice, 0, WRITE_DAC, &key), ERROR_SUCCESS);
    // A bare ACL header with no entries. Set as the DACL it denies everyone, so the key exists but
    // can't be read, which the lookup must tell apart from a missing key.
    ACL empty{};
    ASSERT_TRUE(InitializeAcl(&empty, sizeof empty, ACL_REVISION));
    ASSERT_EQ(SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &empty, nullptr),
              ERROR_SUCCESS);
    // The new DACL applies to later opens, so the lookup that follows meets the refusal. `clean`
    // undoes it in TearDown.
    RegCloseKey(key);

    // Access denied must surface as an exception; nullopt would mean "no browser" and send the
    // caller to the fallback.
    EXPECT_THROW(qm::get_default_browser(), qm::Error);

    FakeLauncher launcher;
    FakeMessageBoxes boxes;
    qm::start_default_browser(launcher, boxes);
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(launcher.started.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, BoxKind::error);
    EXPECT_EQ(boxes.shown[0].title, "エラー");
    EXPECT_EQ(boxes.shown[0].text, qm::system_error_text(ERROR_ACCESS_DENIED));
}

TEST(RegistryKeyOwner, ClosesOnEveryPath) {
    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &raw), ERROR_SUCCESS);
    {
        // From here the owner closes the handle, so the test doesn't close `raw` itself.
        qm::UniqueKey owned(raw);
        qm::UniqueKey moved = std::move(owned);
        // The source of a move must be left empty, or both owners would close the same handle at
        // the end of the block.
        EXPECT_FALSE(owned);
        EXPECT_EQ(moved.get(), raw);
    }
    // The handle is gone: using it again fails.
    DWORD values = 0;
    EXPECT_NE(RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // A key that doesn't exist gives an empty owner rather than an exception.
    EXPECT_FALSE(qm::open_registry_key(HKEY_CURRENT_USER, L"Software\\QuillmereNoSuchKey\\x"));
}

// Test associations under their own extensions and ProgIds.
class FindExecutable : public testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    // Covers `.qmnoassoc` too, although no test registers it: the case without an association
    // depends on its absence.
    static void clean() {
        for (const wchar_t* k : {L".qmtestdoc", L"QuillmereTest.Doc", L".qmnoassoc"}) {
            delete_tree(HKEY_CLASSES_ROOT, k);
        }
    }
};

TEST_F(FindExecutable, RegisteredExtensionGivesItsProgramAndOthersNothing) {
    // The extension names a ProgId, and the ProgId's open command names the program, so both
    // values are needed for a match.
    set_text(HKEY_CLASSES_ROOT, L".qmtestdoc", nullptr, L"QuillmereTest.Doc");
    set_text(HKEY_CLASSES_ROOT, L"QuillmereTest.Doc\\shell\\open\\command", nullptr,
             L"\"" + fake_browser() + L"\" \"%1\"");
    struct Case {
        const char* ext;
        std::string program;
    };
    const Case cases[] = {
        {".qmtestdoc", qm::narrow(fake_browser())},
        {".qmnoassoc", ""},  // no association: not the system's chooser of a program
        {"", ""},
    };
    qm::ShellAssociations associations;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        // Compares without regard to case, since Windows paths ignore it and the shell may return
        // another spelling. The function reports equality as CSTR_EQUAL, not as 0.
        EXPECT_EQ(CompareStringOrdinal(qm::widen(qm::find_executable(c.ext)).c_str(), -1, qm::widen(c.program).c_str(),
                                       -1, TRUE),
                  CSTR_EQUAL)
            << qm::find_executable(c.ext);
        // The class and the free function must agree for each extension, the empty one included.
        EXPECT_EQ(associations.find_executable(c.ext), qm::find_executable(c.ext));
    }
}

// The system's dialog, driven from a timer on the dialog's own message loop.
class SystemFileDialog : public testing::Test {
protected:
    void SetUp() override {
        owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
        // The spaces in the name check that the dialog's path comes back whole.
        chosen_ = fs::temp_directory_path() / L"qm dialog choice.bat";
        std::ofstream(chosen_) << "@echo off\r\n";
    }
    void TearDown() override {
        if (owner_) DestroyWindow(owner_);
        fs::remove(chosen_);
    }

    // What the driver types into the file name field; empty to cancel.
    static inline std::wstring typed;
    // These fields are static because a timer callback gets no pointer of the caller's. `run` sets
    // them anew before each dialog.
    static inline int ticks = 0;
    static inline bool acted = false;
    static inline bool stuck = false;

    // Collects visible windows of class #32770, the system's class for dialogs, into the vector
    // passed through `out`. It returns TRUE in each case, since FALSE would end the enumeration.
    static BOOL CALLBACK dialogs_of_thread(HWND hwnd, LPARAM out) {
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        if (IsWindowVisible(hwnd) && std::wstring(cls) == L"#32770") {
            reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
        }
        return TRUE;
    }
    static std::vector<HWND> open_dialogs() {
        std::vector<HWND> found;
        // The calling thread is the right one to search: the timer calls `drive` on the thread
        // that set it, which is the one waiting in the dialog.
        EnumThreadWindows(GetCurrentThreadId(), dialogs_of_thread, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // Runs on the dialog's own message loop: types and confirms (or cancels)
    // once; if a dialog is still open long after, it closes every one so
    // that the test ends and reports it.
    static void CALLBACK drive(HWND, UINT, UINT_PTR, DWORD) {
        ++ticks;
        const auto dialogs = open_dialogs();
        // The dialog may not be up yet at the first ticks; the next tick looks again.
        if (dialogs.empty()) return;
        if (!acted) {
            // Set before anything is sent, so that later ticks don't type or confirm a second
            // time.
            acted = true;
            HWND dialog = dialogs.front();
            if (typed.empty()) {
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return;
            }
            // Setting the text completes before the call returns, so the name is in the field when
            // the posted IDOK is handled. Posting lets this callback return before the dialog
            // begins to close.
            SetDlgItemTextW(dialog, file_name_field, typed.c_str());
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return;
        }
        // At 100 ms a tick this is about four seconds after the timer was set. Closing each open
        // dialog also covers a message box that lies over the file dialog and keeps it from
        // closing.
        if (ticks > 40) {
            stuck = true;
            for (HWND d : dialogs) PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    }
    // The file name field of the common dialogs (edt1).
    static constexpr int file_name_field = 0x480;

    // Runs one handler with `type` as the text to enter and returns what the field holds
    // afterwards. `field` is changed just by the setter, so the starting text comes back if the
    // handler doesn't call it, as on a cancel.
    std::string run(void (*handler)(qm::FileDialogs&, const qm::FieldSetter&), std::wstring type, std::string field) {
        typed = std::move(type);
        ticks = 0;
        acted = false;
        stuck = false;
        // Must be set before the handler, which doesn't return until its dialog is closed. A timer
        // without a window gets its identifier from the system, so the returned value is the one
        // to kill.
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, drive);
        qm::SystemFileDialogs dialogs(owner_);
        handler(dialogs, [&](const std::string& text) { field = text; });
        KillTimer(nullptr, timer);
        // Without this check, a handler that opened no dialog would pass the cancel cases, where
        // an unchanged field is expected.
        EXPECT_TRUE(acted) << "no dialog was seen";
        EXPECT_FALSE(stuck) << "the dialog did not close";
        return field;
    }

    HWND owner_ = nullptr;
    fs::path chosen_;
};

TEST_F(SystemFileDialog, ChosenPathReplacesTheFieldAndCancelKeepsIt) {
    const std::string path = qm::narrow(chosen_.wstring());
    EXPECT_EQ(run(qm::exe_file_dialog, chosen_.wstring(), "old text"), path);
    EXPECT_EQ(run(qm::file_dialog, chosen_.wstring(), ""), path);
    // The empty text makes the driver cancel, so "C:\kept.exe" must survive; the runs above show
    // that a choice replaces "old text".
    EXPECT_EQ(run(qm::exe_file_dialog, L"", "C:\\kept.exe"), "C:\\kept.exe");
    EXPECT_EQ(run(qm::file_dialog, L"", ""), "");
}

// Resources and the defaults file may be found through the working folder:
// choosing a file elsewhere must not move it.
TEST_F(SystemFileDialog, ChoosingAFileKeepsTheWorkingFolder) {
    const fs::path before = fs::current_path();
    // If the test already ran in the chosen file's folder, a dialog that moved the working folder
    // there would go unnoticed. The canonical forms are compared so that two spellings of one
    // folder don't count as different.
    ASSERT_NE(fs::canonical(before), fs::canonical(chosen_.parent_path()));
    EXPECT_EQ(run(qm::file_dialog, chosen_.wstring(), ""), qm::narrow(chosen_.wstring()));
    EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
