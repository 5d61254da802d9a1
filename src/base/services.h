#pragma once
// The effects that tests must control. The program wires the real ones
// (Windows implementations in *_win.cpp files); tests wire scripted fakes.
// Portable: no Windows headers here. All texts are UTF-8.
#include <string>

#include "base/datetime.h"

namespace qm {

enum class MessageKind { error, warning, information };

// The titles of the error and the warning boxes, and the information that
// ends every save and every registration.
inline constexpr const char* error_title = "エラー";
inline constexpr const char* warning_title = "警告";
inline constexpr const char* done_text = "設定しました。";

// Modal standard boxes. `show` with an empty title on an information box
// gives the toolkit's default title (the program's title).
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void show(MessageKind kind, const std::string& title, const std::string& text) = 0;
    // A yes/no question; true for yes.
    virtual bool ask(const std::string& title, const std::string& text) = 0;
    // The same question about something that cannot be undone: the button
    // that Enter presses at first is no.
    virtual bool ask_default_no(const std::string& title, const std::string& text) = 0;

    void show_error(const std::string& text) { show(MessageKind::error, error_title, text); }
    void show_warning(const std::string& text) { show(MessageKind::warning, warning_title, text); }
    // "設定しました。" under the default title.
    void show_done() { show(MessageKind::information, "", done_text); }
};

// The local wall clock, read to the fraction of a second.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() = 0;
};

// Questions about the file system.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // True when `path` names an existing file; a folder does not count.
    virtual bool is_file(const std::string& path) = 0;
};

// Starts programs without waiting for them.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts a command line. Throws qm::Error with the system's text when
    // the start fails.
    virtual void start(const std::string& command_line) = 0;
    // Opens an address in the user's default browser; the result is not examined.
    virtual void open_url(const std::string& url) = 0;
};

// Whether the process runs with administrator rights, and the shell call that
// restarts it elevated.
class Elevation {
public:
    virtual ~Elevation() = default;
    virtual bool is_admin() = 0;
    // ShellExecuteW with no owner window and SW_SHOWNORMAL; the result is not examined.
    virtual void shell_execute(const std::string& verb, const std::string& file, const std::string& parameters,
                               const std::string& directory) = 0;
};

class Scheduler;
class Associations;
class FileDialogs;

// Every effect the program's pages use, wired once at start-up (or by a test).
struct Services {
    MessageBoxes* messages = nullptr;
    Clock* clock = nullptr;
    FileSystem* files = nullptr;
    ProcessLauncher* launcher = nullptr;
    Elevation* elevation = nullptr;
    Scheduler* scheduler = nullptr;
    Associations* associations = nullptr;
    FileDialogs* dialogs = nullptr;
};

}  // namespace qm
