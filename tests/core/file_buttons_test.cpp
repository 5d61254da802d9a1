/*
 * Runs each file-button handler against a scripted dialog and a lambda that stands in for the
 * field setter. One table pairs each handler with the filter it must request, and the choice and
 * cancel tests both loop over it. The last test pins the pattern text behind each filter.
 */
#include "winhelpers/file_buttons.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/fakes.h"

namespace {

using qm::fakes::FakeFileDialogs;

using Handler = void (*)(qm::FileDialogs&, const qm::FieldSetter&);

struct HandlerCase {
    const char* name;
    Handler handler;
    qm::FileFilter filter;
};

const HandlerCase handlers[] = {
    {"exe_file_dialog", qm::exe_file_dialog, qm::FileFilter::programs},
    {"file_dialog", qm::file_dialog, qm::FileFilter::any_file},
};

TEST(FileDialogs, ChoiceReplacesTheFieldWithBackslashes) {
    struct Case {
        const char* before;
        const char* chosen;
        const char* after;
    };
    // The second row has nothing to convert; in the third, only the forward slashes may change,
    // not the space or the non-ASCII name.
    const Case cases[] = {
        {"old text", "C:/Tools/run.bat", "C:\\Tools\\run.bat"},
        {"", "C:\\Already\\back.exe", "C:\\Already\\back.exe"},
        {"x", "C:/Mixed\\sep/a b/ファイル.txt", "C:\\Mixed\\sep\\a b\\ファイル.txt"},
    };
    for (const auto& h : handlers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(h.name) + " " + c.chosen);
            FakeFileDialogs dialogs;
            dialogs.choices = {std::string(c.chosen)};
            std::string field = c.before;
            // Counted because a repeated write of the same text would not show in the field.
            int writes = 0;
            h.handler(dialogs, [&](const std::string& text) {
                field = text;
                ++writes;
            });
            EXPECT_EQ(field, c.after);
            EXPECT_EQ(writes, 1);
            // Asserted, since indexing an empty vector below would be undefined.
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_EQ(dialogs.asked[0], h.filter);
        }
    }
}

TEST(FileDialogs, CancelLeavesTheFieldAlone) {
    for (const auto& h : handlers) {
        for (const char* before : {"C:\\keep.exe", ""}) {
            SCOPED_TRACE(std::string(h.name) + " [" + before + "]");
            FakeFileDialogs dialogs;
            // One scripted cancel; an empty script would make the fake fail the test.
            dialogs.choices = {std::nullopt};
            // A flag also catches a write of empty text.
            bool written = false;
            h.handler(dialogs, [&](const std::string&) { written = true; });
            EXPECT_FALSE(written);
            EXPECT_EQ(dialogs.asked.size(), 1u);
        }
    }
}

TEST(FileDialogs, FilterPatterns) {
    EXPECT_STREQ(qm::filter_pattern(qm::FileFilter::programs), "*.exe;*.bat;*.cmd");
    EXPECT_STREQ(qm::filter_pattern(qm::FileFilter::any_file), "*");
}

}  // namespace
