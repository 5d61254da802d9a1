// The vocabulary of a task's shape: the duration labels and their ISO texts,
// the schedule's ISO texts, and each easy kind's command line written and
// read back.
#include "scheduling/task_shape.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qm {
namespace {

// Each table row goes from label to duration to ISO text and back again, so the label and ISO
// tables cannot drift apart unnoticed. An empty iso means the label must yield no duration: "無期限"
// is a choice of the form, yet it reads the same as an unknown label. Matching is exact, so "1時間 "
// with its trailing blank is refused.
TEST(RepetitionDurations, NineLabelsOfTheDailyFormAndTheirIsoTexts) {
    const struct {
        const char* label;
        std::optional<std::string> iso;
    } cases[] = {
        {"1時間", "PT1H"},        {"12時間", "PT12H"},  {"1日間", "P1D"},        {"15日間", "P15D"},
        {"30日間", "P30D"},       {"180日間", "P180D"}, {"365日間", "P365D"},    {"3650日間", "P3650D"},
        {"無期限", std::nullopt}, {"", std::nullopt},   {"2時間", std::nullopt}, {"1時間 ", std::nullopt},
        {"PT1H", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<RepetitionDuration> duration = duration_of_label(c.label);
        // ASSERT rather than EXPECT: it ends the test on a mismatch, so *c.iso below is never read
        // while empty.
        ASSERT_EQ(duration.has_value(), c.iso.has_value());
        if (!duration) continue;
        EXPECT_EQ(duration_iso_text(*duration), *c.iso);
        EXPECT_EQ(duration_of_iso_text(*c.iso), duration);
        EXPECT_STREQ(duration_label(*duration), c.label);
    }
    // Texts the program never writes are no duration of its own.
    for (const char* text : {"PT60M", "P10Y", "p1d", "P1DT0H", ""}) EXPECT_EQ(duration_of_iso_text(text), std::nullopt);
}

TEST(ScheduleTexts, DayIntervalAndLogonDelay) {
    EXPECT_EQ(logon_delay_text(1), "PT1M");
    EXPECT_EQ(logon_delay_text(15), "PT15M");
    // Minutes are not folded into hours: 60 stays PT60M and does not become PT1H.
    EXPECT_EQ(logon_delay_text(60), "PT60M");
    EXPECT_EQ(day_interval_text(3), "P3D");
    EXPECT_EQ(day_interval_text(60), "P60D");
    EXPECT_EQ(trigger_summary_line(TriggerType::daily, 12, std::nullopt), "12日毎");
    EXPECT_EQ(trigger_summary_line(TriggerType::logon, std::nullopt, 15), "ユーザーのログオン時: 15分後");
    // The interval and delay passed here must leave no trace, since a one-time trigger uses
    // neither.
    EXPECT_EQ(trigger_summary_line(TriggerType::one_time, 3, 5), "1回限り");
}

// Each kind's command line, as its writer makes it, reads back as that kind
// with what the form held; lines no kind writes read as none.
TEST(EasyActions, EachKindReadsBackFromTheLineItWrites) {
    // Two registration shapes for the web site cases. With the placeholder in quotes, the address
    // ending in a backslash must come back with just that one backslash, although the writer
    // doubles it before the closing quote. With the single-argument switch, a text holding blanks
    // and a lone quote must come back whole.
    const RegisteredCommand quoting{"C:\\Program Files\\Browser\\browser.exe", "--new-window \"%1\""};
    const RegisteredCommand single{"C:\\Program Files\\Browser\\browser.exe", "-single-argument %1"};
    const struct {
        const char* name;
        // Lines come mostly from the writers themselves, so a change to a writer that the reader
        // does not follow fails here. The handwritten ones must read as none: the shutdown program
        // alone, for example, is not enough when its arguments differ.
        ProgramLine line;
        std::optional<EasyAction> read;
    } cases[] = {
        {"file with its program", file_program("C:\\Editor\\edit.exe", "C:\\a b.csv"),
         EasyAction{EasyKind::open_file, "C:\\a b.csv"}},
        {"file through the shell", file_program("", "C:\\データ\\メモ.txt"),
         EasyAction{EasyKind::open_file, "C:\\データ\\メモ.txt"}},
        {"application", application_program("C:\\Tools\\backup.exe"),
         EasyAction{EasyKind::open_application, "C:\\Tools\\backup.exe"}},
        {"web site, quoted", web_site_program(quoting, "https://example.com/a b\\"),
         EasyAction{EasyKind::open_web_site, "https://example.com/a b\\"}},
        {"web site, single argument", web_site_program(single, "見て https://example.com/?q=\"x"),
         EasyAction{EasyKind::open_web_site, "見て https://example.com/?q=\"x"}},
        {"shut down", shut_down_program(), EasyAction{EasyKind::shut_down, ""}},
        {"restart", restart_program(), EasyAction{EasyKind::restart, ""}},
        {"shut down with other arguments", {kShutdownProgram, "-s -t 0"}, std::nullopt},
        {"two arguments", {"C:\\tool.exe", "\"a\" \"b\""}, std::nullopt},
        {"a switch", {"C:\\tool.exe", "-q"}, std::nullopt},
        {"an empty quoted argument", {"C:\\tool.exe", "\"\""}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_easy_action(c.line), c.read) << c.line.path << " " << c.line.arguments;
    }
    // The form for these two kinds has no say over privileges; easy_input in task_roads.h fills
    // its value from the same function.
    EXPECT_TRUE(forces_privileges(EasyKind::shut_down));
    EXPECT_TRUE(forces_privileges(EasyKind::restart));
    EXPECT_FALSE(forces_privileges(EasyKind::open_application));
}

}  // namespace
}  // namespace qm
