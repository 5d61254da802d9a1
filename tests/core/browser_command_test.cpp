/*
 * Pins down the text rules for registered browser commands with tables of commands and expected
 * results, without touching a registry. The first test looks at the program alone, the second at
 * program and arguments together and at the key path, the third at the quoted start line.
 */
#include "winhelpers/browser_command.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(BrowserCommand, ProgramIsTheTextBetweenTheFirstTwoQuotes) {
    struct Case {
        const char* command;
        // An optional, so that a refused command differs from one with an empty program.
        std::optional<std::string> program;
    };
    const Case cases[] = {
        {R"("C:\Browser\browser.exe" --single-argument %1)", R"(C:\Browser\browser.exe)"},
        {R"("C:\Program Files\B\b.exe")", R"(C:\Program Files\B\b.exe)"},
        {R"("C:\B\b.exe" "%1")", R"(C:\B\b.exe)"},
        {R"(  "C:\B\b.exe")", R"(C:\B\b.exe)"},             // text before the quote is dropped
        {R"("C:\B\b.exe --flag)", R"(C:\B\b.exe --flag)"},  // no closing quote: to the end
        {R"(C:\B\b.exe %1)", std::nullopt},                 // no quote at all
        {R"("" --flag)", std::nullopt},                     // nothing between the quotes
        {R"(")", std::nullopt},
        {"", std::nullopt},
        {"ブラウザ \"C:\\ツール\\見る.exe\" -x", "C:\\ツール\\見る.exe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qm::program_from_command(c.command), c.program) << c.command;
    }
}

TEST(BrowserCommand, ArgumentsAreTheTextAfterTheProgram) {
    struct Case {
        const char* command;
        std::optional<qm::RegisteredCommand> split;
    };
    // The first two quotes delimit the program, and later ones belong to the arguments: `-url
    // "%1"` keeps its quotes while the blanks after it go. A command without arguments, or without
    // a closing quote, gives empty arguments rather than no result.
    const Case cases[] = {
        {R"("C:\B\chrome.exe" --single-argument %1)",
         qm::RegisteredCommand{R"(C:\B\chrome.exe)", "--single-argument %1"}},
        {R"("C:\B\firefox.exe" -osint -url "%1"  )",
         qm::RegisteredCommand{R"(C:\B\firefox.exe)", R"(-osint -url "%1")"}},
        {R"("C:\B\b.exe")", qm::RegisteredCommand{R"(C:\B\b.exe)", ""}},
        {R"("C:\B\b.exe --flag)", qm::RegisteredCommand{R"(C:\B\b.exe --flag)", ""}},
        {R"(C:\B\b.exe %1)", std::nullopt},
        {R"("" %1)", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qm::split_command(c.command), c.split) << c.command;
    }
    // The scheme is placed between the fixed parts as it is given, with single backslashes around
    // it.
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
