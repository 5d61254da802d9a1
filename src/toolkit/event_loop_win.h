#pragma once
// The event loop, and where a failure that escapes an action ends.
#include <functional>
#include <string>

namespace qm {

// A failure that escapes an action (a click, a menu command, any message of
// the project's windows) ends at the window procedure, the edge of the event
// loop: it is shown there in an error box "エラー" with its text. The program
// routes it to its own message boxes.
void set_failure_reporter(std::function<void(const std::string&)> reporter);
void report_failure(const std::string& text);

// Runs the event loop until the main window ends it; returns the exit code.
int run_event_loop();
// Handles the messages waiting now (tests use it to let windows react).
void pump_messages();

}  // namespace qm
