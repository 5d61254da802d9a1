#include "winhelpers/browser_command.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// The first word of a command line as Windows takes it: up to its closing
// quote when it starts with one, else up to the first blank.
TEST(BrowserCommand, TheProgramIsTheFirstWordAsWindowsSplitsACommandLine) {
    struct Case {
        const char* command;
        std::optional<qm::RegisteredCommand> split;
    };
    const Case cases[] = {
        {R"("C:\B\chrome.exe" --single-argument %1)",
         qm::RegisteredCommand{R"(C:\B\chrome.exe)", "--single-argument %1"}},
        {R"("C:\Program Files\B\b.exe")", qm::RegisteredCommand{R"(C:\Program Files\B\b.exe)", ""}},
        {R"("C:\B\firefox.exe" -osint -url "%1"  )",
         qm::RegisteredCommand{R"(C:\B\firefox.exe)", R"(-osint -url "%1")"}},
        {R"("C:\B\b.exe""%1")", qm::RegisteredCommand{R"(C:\B\b.exe)", R"("%1")"}},
        // An unquoted program path, as portable and older browsers register.
        {R"(C:\Browser\browser.exe -osint -url "%1")",
         qm::RegisteredCommand{R"(C:\Browser\browser.exe)", R"(-osint -url "%1")"}},
        {"C:\\B\\b.exe\t%1", qm::RegisteredCommand{R"(C:\B\b.exe)", "%1"}},
        {R"(C:\B\b.exe)", qm::RegisteredCommand{R"(C:\B\b.exe)", ""}},
        {R"(  "C:\B\b.exe" %1)", qm::RegisteredCommand{R"(C:\B\b.exe)", "%1"}},  // blanks before it
        {R"("C:\B\b.exe --flag)", qm::RegisteredCommand{R"(C:\B\b.exe --flag)", ""}},  // no closing quote
        {"ブラウザ \"C:\\ツール\\見る.exe\" -x", qm::RegisteredCommand{"ブラウザ", "\"C:\\ツール\\見る.exe\" -x"}},
        {"\"C:\\ツール\\見る.exe\" -x", qm::RegisteredCommand{"C:\\ツール\\見る.exe", "-x"}},
        {R"("" --flag)", std::nullopt},  // nothing between the quotes
        {R"(")", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qm::split_command(c.command), c.split) << c.command;
        EXPECT_EQ(qm::program_from_command(c.command),
                  c.split ? std::optional<std::string>(c.split->program) : std::nullopt)
            << c.command;
    }
    EXPECT_EQ(qm::browser_registry::user_choice_key("https"),
              R"(SOFTWARE\Microsoft\Windows\Shell\Associations\UrlAssociations\https\UserChoice)");
}

TEST(BrowserCommand, StartLineQuotesTheProgramAndAddsNothing) {
    // The blank in the path is why the quotes matter: unquoted, a command line could be cut after
    // `C:\Program`.
    EXPECT_EQ(qm::command_line_without_arguments(R"(C:\Program Files\B\b.exe)"), R"("C:\Program Files\B\b.exe")");
    // The fallback is stored without quotes, so it must pass through the same function as a
    // registered program.
    EXPECT_EQ(qm::command_line_without_arguments(qm::fallback_browser),
              R"("C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe")");
}

}  // namespace
