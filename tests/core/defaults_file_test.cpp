// The defaults file: its written form byte for byte, what reading accepts and
// refuses, the missing file told apart, and the save that never leaves the
// file half-written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/defaults_support.h"
#include "core/fakes.h"
#include "defaults/defaults_file.h"

namespace qm {
namespace {

using fakes::Box;
using fakes::BoxKind;
using fakes::FakeMessageBoxes;
using testing::all_empty_file;
using testing::bytes_of;
using testing::put_bytes;
using testing::ScratchFolder;

// Takes a defaults record to disk and back: written_form builds the exact bytes, write_defaults
// saves them, read_defaults_json loads the file and defaults_from_json turns the result into a
// record or throws. Tables drive the suites for escapes, accepted files, refused files, failing
// writers and names planted beside the file. The read suites also go through
// read_defaults_or_report, which turns a failure into one error box and an empty result. Each test
// that touches the disk makes its own ScratchFolder, so no case depends on files left by another.
DefaultsRecord record_with_taskname(const std::string& taskname) {
    DefaultsRecord record;
    record.taskname = taskname;
    return record;
}

// The written form of a record whose only non-empty text is the task name.
std::string file_with_taskname(const std::string& escaped) {
    // The text goes between the quotes unchanged, so the caller must pass it already escaped. The
    // refused cases use this to put raw invalid bytes into an otherwise well-formed file.
    return R"({"taskname": ")" + escaped +
           R"(", "filename": "", "easy_exe": "", "url": "", "expert_exe": "", "args": "", "administrator_privileges": false})";
}

// One text in both of its forms. The label becomes part of the test's name, so it must be unique
// in its suite and hold only letters, digits and underscores.
struct EscapeCase {
    const char* what;
    std::string text;     // as the page holds it (UTF-8)
    std::string escaped;  // as the file must hold it
};

class WrittenText : public ::testing::TestWithParam<EscapeCase> {};

// Checks the escapes in memory, then the bytes on the disk, then the way back. The last step alone
// would not do, since a reader also accepts other spellings of the same text, such as upper-case
// hex digits.
TEST_P(WrittenText, IsEscapedExactlyAndReadsBack) {
    const EscapeCase& c = GetParam();
    const DefaultsRecord record = record_with_taskname(c.text);
    EXPECT_EQ(written_form(record), file_with_taskname(c.escaped));

    ScratchFolder folder;
    const std::string path = folder.file("config_trial_version.json");
    write_defaults(path, record);
    EXPECT_EQ(bytes_of(path), file_with_taskname(c.escaped));
    EXPECT_EQ(defaults_from_json(read_defaults_json(path), path), record);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, WrittenText,
    ::testing::Values(
        EscapeCase{"plain", "My task 1", "My task 1"},
        EscapeCase{"printable_ascii", " !#$%&'()*+,-./:;<=>?@[]^_`{|}~", " !#$%&'()*+,-./:;<=>?@[]^_`{|}~"},
        EscapeCase{"japanese", "既定のタスク", "\\u65e2\\u5b9a\\u306e\\u30bf\\u30b9\\u30af"},
        EscapeCase{"backslash_path", "C:\\Users\\Public\\memo.txt", "C:\\\\Users\\\\Public\\\\memo.txt"},
        EscapeCase{"double_quotes", "say \"hi\"", "say \\\"hi\\\""},
        EscapeCase{"slash_not_escaped", "https://example.com/a/b", "https://example.com/a/b"},
        EscapeCase{"line_break_and_tab", "line1\nline2\tend", "line1\\nline2\\tend"},
        EscapeCase{"short_escapes", "\b\f\r", "\\b\\f\\r"},
        EscapeCase{"other_controls", std::string("\x01\x1f", 2), "\\u0001\\u001f"},
        EscapeCase{"delete", "\x7f", "\\u007f"}, EscapeCase{"latin1", "caf\xc3\xa9", "caf\\u00e9"},
        EscapeCase{"top_of_bmp", "\xef\xbf\xbd\xef\xbf\xbf", "\\ufffd\\uffff"},
        EscapeCase{"emoji", "😀", "\\ud83d\\ude00"},
        EscapeCase{"first_and_last_astral", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", "\\ud800\\udc00\\udbff\\udfff"},
        EscapeCase{"leading_and_trailing_spaces", "  name  ", "  name  "}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.what); });

// A default record has empty texts and a false flag. Many cases below are built from this same
// fixed line, so a change to the written form reaches them too.
TEST(WrittenForm, AllEmptyRecordIsTheFixedLine) { EXPECT_EQ(written_form(DefaultsRecord{}), all_empty_file); }

// The explicit length 3 matters: built from the literal alone, the string would end at the NUL and
// hold just "a".
TEST(WrittenForm, NulIsEscapedLikeEveryControlCharacter) {
    // No entry can hold U+0000, so reading refuses it (RefusesFile); written
    // it still takes the escape of its kind.
    EXPECT_EQ(written_form(record_with_taskname(std::string("a\0b", 3))), file_with_taskname("a\\u0000b"));
}

// The members are given in the order of the record's fields, which is also the order in the file.
// All the texts differ, so two swapped members would show. Backslashes and inner quotes appear
// escaped in the expected line.
TEST(WrittenForm, EveryMemberInItsPlace) {
    const DefaultsRecord record{"t", "C:\\f.txt", "C:\\e.exe", "https://u/", "C:\\x.exe", "-a \"b\"", true};
    EXPECT_EQ(written_form(record),
              R"({"taskname": "t", "filename": "C:\\f.txt", "easy_exe": "C:\\e.exe", "url": "https://u/", )"
              R"("expert_exe": "C:\\x.exe", "args": "-a \"b\"", "administrator_privileges": true})");
}

TEST(WrittenForm, RefusesTextThatIsNotUtf8) {
    // In turn: a byte that UTF-8 never uses, a two-byte character cut after its first byte, an
    // encoded surrogate, and a slash in an overlong two-byte form.
    for (const std::string& bad : std::vector<std::string>{"\xff", "a\xc3", "\xed\xa0\x80", "\xc0\xaf"}) {
        DefaultsRecord record;
        record.args = bad;
        try {
            written_form(record);
            ADD_FAILURE() << "accepted bytes " << ::testing::PrintToString(bad);
        } catch (const Error& failure) {
            // The failure must name the member that holds the bad text, so that the user can tell
            // which entry to correct.
            EXPECT_NE(std::string(failure.what()).find("\"args\""), std::string::npos) << failure.what();
        }
    }
}

// A file's raw content and the record it must give. The content need not be in the written form,
// as reading is more lenient than writing.
struct ReadCase {
    const char* what;
    std::string content;
    DefaultsRecord expected;
};

class ReadsFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsFile, GivesTheRecord) {
    const ReadCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("config_trial_version.json");
    // The bytes are put down directly and not through write_defaults, so that forms the writer
    // never produces can be read.
    put_bytes(path, c.content);
    EXPECT_EQ(defaults_from_json(read_defaults_json(path), path), c.expected);
    FakeMessageBoxes boxes;
    // The same file goes through the reporting entry point too, which must give the same record.
    // The empty list below makes sure that success shows no box.
    EXPECT_EQ(read_defaults_or_report(path, boxes), c.expected);
    EXPECT_EQ(boxes.shown, std::vector<Box>{});
}

// The all-empty file padded with blanks after its end to `size` bytes.
std::string all_empty_file_of_size(std::size_t size) {
    // The size must not be below the length of the fixed line, or resize would cut the object
    // short. Blanks after the closing brace are legal JSON, so only the size of the file changes.
    std::string content = all_empty_file;
    content.resize(size, ' ');
    return content;
}

// `count` times the UTF-8 text `piece`.
std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    // The piece may be several bytes long, as with an emoji or a JSON escape; count is the number
    // of pieces, not of bytes.
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// Every member differs from its default, so a read or save that drops one of them shows. It also
// mixes Japanese text, backslashes and quotes, so the escapes are exercised along the way.
const DefaultsRecord sample{"毎朝のタスク", "C:\\メモ.txt", "C:\\app.exe", "https://example.com/",
                            "C:\\tool.exe", "/s \"x\"",     true};

// Order, blanks, line ends and unknown members do not matter to the reader, as long as all seven
// members are there with the right types. The last rows sit exactly on the limits. Text length
// counts UTF-16 units, so an emoji counts as two. The row of pairs relies on max_text_units being
// odd: with a limit of 5, 5 / 2 = 2 pairs make 4 units, and the added "a" makes 5.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ReadsFile,
    ::testing::Values(
        ReadCase{"written_form", all_empty_file, DefaultsRecord{}},
        ReadCase{"written_form_with_escapes",
                 R"({"taskname": "\u6bce\u671d\u306e\u30bf\u30b9\u30af", "filename": "C:\\\u30e1\u30e2.txt", )"
                 R"("easy_exe": "C:\\app.exe", "url": "https://example.com/", "expert_exe": "C:\\tool.exe", )"
                 R"("args": "/s \"x\"", "administrator_privileges": true})",
                 sample},
        ReadCase{
            "other_order",
            R"({"administrator_privileges": true, "args": "/s \"x\"", "url": "https://example.com/", )"
            R"("expert_exe": "C:\\tool.exe", "easy_exe": "C:\\app.exe", "filename": "C:\\メモ.txt", "taskname": "毎朝のタスク"})",
            sample},
        ReadCase{"indented_with_crlf",
                 "{\r\n    \"taskname\": \"毎朝のタスク\",\r\n    \"filename\": \"C:\\\\メモ.txt\",\r\n"
                 "\t\"easy_exe\": \"C:\\\\app.exe\",\r\n  \"url\" : \"https://example.com/\" ,\n"
                 "  \"expert_exe\":\"C:\\\\tool.exe\",\"args\":\"/s \\\"x\\\"\",\n"
                 "  \"administrator_privileges\":true\n}\n",
                 sample},
        ReadCase{"further_members",
                 R"({"version": 3, "taskname": "", "extra": {"a": [1, 2, null]}, "filename": "", "easy_exe": "", )"
                 R"("url": "", "expert_exe": "", "args": "", "administrator_privileges": false, "z": "zz"})",
                 DefaultsRecord{}},
        // Members the program does not use are skipped whatever their value,
        // numbers too large for a double among them; texts that look like
        // such numbers stay as they are.
        ReadCase{"numbers_too_large_in_further_members",
                 R"({"size": 1e999, "taskname": "1e999", "list": [-1E+400, 123456789e300000000000], )"
                 R"("filename": "", "easy_exe": "", "url": "", "expert_exe": "", "args": "\"1e999\" 1e999", )"
                 R"("tiny": 1e-999, "big": 1)" +
                     std::string(400, '0') + R"(, "administrator_privileges": true})",
                 DefaultsRecord{"1e999", "", "", "", "", "\"1e999\" 1e999", true}},
        ReadCase{"uppercase_hex_and_escaped_slash",
                 R"({"taskname": "\u65E2", "filename": "", "easy_exe": "", "url": "https:\/\/a\/", )"
                 R"("expert_exe": "", "args": "\ud83d\ude00", "administrator_privileges": false})",
                 DefaultsRecord{"既", "", "", "https://a/", "", "😀", false}},
        ReadCase{"longest_text", file_with_taskname(std::string(max_text_units, 'a')),
                 record_with_taskname(std::string(max_text_units, 'a'))},
        ReadCase{"longest_text_of_surrogate_pairs_and_one_more_unit",
                 file_with_taskname(repeated("\\ud83d\\ude00", max_text_units / 2) + "a"),
                 record_with_taskname(repeated("😀", max_text_units / 2) + "a")},
        ReadCase{"exactly_the_largest_file", all_empty_file_of_size(max_defaults_bytes), DefaultsRecord{}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.what); });

// The reason is only a fragment to look for in the message, so the rest of the wording may change
// without breaking the case.
struct RefusedCase {
    const char* what;
    std::string content;
    std::string reason;  // a part of the failure's text that says what is wrong
};

class RefusesFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusesFile, WithAFailureNamingTheFileAndTheFault) {
    const RefusedCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("config_trial_version.json");
    put_bytes(path, c.content);

    // Declared outside the try because the box below must show this very text. If nothing is
    // thrown it stays empty, and the checks that follow fail as well.
    std::string text;
    // Catch clauses are tried in order, so the one for a missing file has to stand before the more
    // general one. A file that exists but is faulty must never arrive as DefaultsMissing.
    try {
        defaults_from_json(read_defaults_json(path), path);
        ADD_FAILURE() << "the file was read";
    } catch (const DefaultsMissing& failure) {
        ADD_FAILURE() << "taken for a missing file: " << failure.what();
    } catch (const DefaultsError& failure) {
        text = failure.what();
    }
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;

    // A page that asks gets no record and one error box with the same text.
    FakeMessageBoxes boxes;
    EXPECT_EQ(read_defaults_or_report(path, boxes), std::nullopt);
    // Comparing the whole list demands exactly one box, and checks its kind and title along with
    // its text.
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", text}}));
    EXPECT_EQ(bytes_of(path), c.content) << "reading must not change the file";
}

std::string without_member(const std::string& key) {
    // ordered_json keeps the members in the order of the file, where the plain json type would
    // sort them by key. The missing member is then the only difference in content from a valid
    // file.
    nlohmann::ordered_json full = nlohmann::ordered_json::parse(all_empty_file);
    full.erase(key);
    return full.dump();
}

std::string with_member(const std::string& key, const std::string& json_value) {
    nlohmann::ordered_json full = nlohmann::ordered_json::parse(all_empty_file);
    // The value is JSON source and not plain text, so a string needs its own quotes: "true" in
    // quotes gives a text, a bare true would give a flag. It has to be valid JSON, or parse throws
    // here before the case is even built. The key keeps its place among the members.
    full[key] = nlohmann::ordered_json::parse(json_value);
    return full.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Refused, RefusesFile,
    ::testing::Values(
        RefusedCase{"byte_order_mark", std::string("\xEF\xBB\xBF") + all_empty_file, "バイト順マーク"},
        RefusedCase{"invalid_byte", file_with_taskname("\xff"), "UTF-8"},
        RefusedCase{"cut_off_sequence", file_with_taskname("\xe6\x97"), "UTF-8"},
        RefusedCase{"overlong_slash", file_with_taskname("\xc0\xaf"), "UTF-8"},
        RefusedCase{"encoded_surrogate", file_with_taskname("\xed\xa0\x80"), "UTF-8"},
        RefusedCase{"latin1_outside_strings", std::string(all_empty_file) + " \xe9", "UTF-8"},
        RefusedCase{"empty_file", "", "JSON"}, RefusedCase{"unclosed_object", R"({"taskname": "")", "JSON"},
        RefusedCase{"trailing_text", std::string(all_empty_file) + " x", "JSON"},
        RefusedCase{"single_quotes", "{'taskname': ''}", "JSON"},
        RefusedCase{"comment", std::string("// defaults\n") + all_empty_file, "JSON"},
        // A number too large for a double in a member the program uses is
        // a number where a text or a flag should be.
        RefusedCase{"number_too_large_for_the_task_name",
                    R"({"taskname": 1e999, "filename": "", "easy_exe": "", "url": "", "expert_exe": "", "args": "", )"
                    R"("administrator_privileges": false})",
                    "\"taskname\" の値が文字列ではありません"},
        RefusedCase{"number_too_large_for_the_flag",
                    R"({"taskname": "", "filename": "", "easy_exe": "", "url": "", "expert_exe": "", "args": "", )"
                    R"("administrator_privileges": -1E+400})",
                    "\"administrator_privileges\" の値が true でも false でもありません"},
        RefusedCase{"top_level_array", "[" + std::string(all_empty_file) + "]", "オブジェクト"},
        RefusedCase{"top_level_string", R"("taskname")", "オブジェクト"},
        RefusedCase{"top_level_null", "null", "オブジェクト"},
        RefusedCase{"no_taskname", without_member("taskname"), "\"taskname\""},
        RefusedCase{"no_filename", without_member("filename"), "\"filename\""},
        RefusedCase{"no_easy_exe", without_member("easy_exe"), "\"easy_exe\""},
        RefusedCase{"no_url", without_member("url"), "\"url\""},
        RefusedCase{"no_expert_exe", without_member("expert_exe"), "\"expert_exe\""},
        RefusedCase{"no_args", without_member("args"), "\"args\""},
        RefusedCase{"no_administrator_privileges", without_member("administrator_privileges"),
                    "\"administrator_privileges\""},
        RefusedCase{
            "key_in_other_case",
            R"({"TaskName": "", "filename": "", "easy_exe": "", "url": "", "expert_exe": "", "args": "", "administrator_privileges": false})",
            "\"taskname\""},
        RefusedCase{"number_for_text", with_member("taskname", "5"), "\"taskname\""},
        RefusedCase{"null_for_text", with_member("url", "null"), "\"url\""},
        RefusedCase{"array_for_text", with_member("args", R"(["a"])"), "\"args\""},
        RefusedCase{"text_for_flag", with_member("administrator_privileges", R"("true")"),
                    "\"administrator_privileges\""},
        RefusedCase{"number_for_flag", with_member("administrator_privileges", "1"), "\"administrator_privileges\""},
        // An entry shows a text up to its first U+0000, and a save would
        // keep only that part.
        RefusedCase{"nul_in_a_text", file_with_taskname("before\\u0000after"), "\"taskname\""},
        RefusedCase{"nul_alone_in_a_text", with_member("args", R"("\u0000")"), "\"args\""},
        // Longer than an entry holds: the entry would be broken or cut.
        RefusedCase{"text_one_unit_too_long", file_with_taskname(std::string(max_text_units + 1, 'a')), "\"taskname\""},
        RefusedCase{"text_of_surrogate_pairs_one_unit_too_long",
                    with_member("url", "\"" + repeated("\\ud83d\\ude00", max_text_units / 2) + "aa\""), "\"url\""},
        RefusedCase{"japanese_text_too_long",
                    with_member("expert_exe", "\"" + repeated("既", max_text_units + 1) + "\""), "\"expert_exe\""},
        RefusedCase{"million_characters", with_member("filename", "\"" + std::string(1000000, 'x') + "\""),
                    "\"filename\""},
        // The JSON reader stops at a NUL byte: what follows must not pass.
        RefusedCase{"garbage_after_a_nul_byte", std::string(all_empty_file) + std::string(1, '\0') + "garbage", "NUL"},
        RefusedCase{"nul_byte_alone_after_the_object", std::string(all_empty_file) + std::string(1, '\0'), "NUL"},
        RefusedCase{"nul_byte_inside_a_string", file_with_taskname(std::string("a\0b", 3)), "NUL"},
        RefusedCase{"one_byte_over_the_largest_file", all_empty_file_of_size(max_defaults_bytes + 1), "大きすぎます"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.what); });

TEST(ReadDefaultsJson, MissingFileIsToldApart) {
    ScratchFolder folder;
    // A missing folder counts as a missing file too, although the system may report the two
    // differently.
    for (const std::string& path :
         {folder.file("config_trial_version.json"), folder.file("no such folder/config_trial_version.json")}) {
        EXPECT_THROW(read_defaults_json(path), DefaultsMissing) << path;
        FakeMessageBoxes boxes;
        EXPECT_EQ(read_defaults_or_report(path, boxes), std::nullopt);
        // This box has a fixed text without the path, unlike the boxes for files that exist but
        // cannot be used.
        EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", "設定ファイルが見つかりません。"}}));
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{}) << "reading must not create the file";
}

TEST(ReadDefaultsJson, HugeFileIsRefusedBeforeItIsRead) {
    ScratchFolder folder;
    const std::string path = folder.file("config_trial_version.json");
    // The file begins as a valid one and is then stretched to 4 << 30 = 4294967296 bytes. The
    // shift is done in uintmax_t because the result does not fit a 32-bit int.
    put_bytes(path, all_empty_file);
    // Sparse: nothing of it is on the disk, and read it would take seconds
    // and gigabytes.
    std::filesystem::resize_file(testing::path_of(path), std::uintmax_t{4} << 30);
    FakeMessageBoxes boxes;
    EXPECT_EQ(read_defaults_or_report(path, boxes), std::nullopt);
    // ASSERT ends the test when the count is wrong, since the lines below index the first box.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(path), std::string::npos) << boxes.shown[0].text;
    EXPECT_NE(boxes.shown[0].text.find("大きすぎます"), std::string::npos) << boxes.shown[0].text;
}

TEST(ReadDefaultsJson, FolderInPlaceOfTheFileIsNotTakenForMissing) {
    // The scratch folder itself carries the name of the defaults file, and its own path is what
    // gets read below.
    ScratchFolder folder("config_trial_version.json");
    std::string text;
    // Something does exist at the path, so telling the user that the file was not found would
    // mislead. Only the path is looked for in the message; the reason given for the failure is
    // left open.
    try {
        read_defaults_json(folder.path());
        ADD_FAILURE() << "a folder was read";
    } catch (const DefaultsMissing& failure) {
        ADD_FAILURE() << "taken for a missing file: " << failure.what();
    } catch (const DefaultsError& failure) {
        text = failure.what();
    }
    EXPECT_NE(text.find(folder.path()), std::string::npos) << text;
}

// The first save has no file to replace, the second one has. The second record is also much
// shorter, so bytes left over from the first would show in the comparison. The folder's Japanese
// name checks that paths are handled as UTF-8 and not in a local code page.
TEST(WriteDefaults, JapaneseFolderCreatesThenReplacesTheFile) {
    ScratchFolder folder("既定の設定");
    const std::string path = folder.file("config_trial_version.json");
    write_defaults(path, sample);
    EXPECT_EQ(defaults_from_json(read_defaults_json(path), path), sample);

    write_defaults(path, DefaultsRecord{});
    EXPECT_EQ(bytes_of(path), all_empty_file);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"config_trial_version.json"});
}

// The bytes depend on the record alone, so saving unchanged values leaves the content of the file
// as it was.
TEST(WriteDefaults, SameValuesTwiceGiveIdenticalBytes) {
    ScratchFolder folder;
    const std::string path = folder.file("config_trial_version.json");
    write_defaults(path, sample);
    const std::string first = bytes_of(path);
    write_defaults(path, sample);
    EXPECT_EQ(bytes_of(path), first);
    EXPECT_EQ(first, written_form(sample));
}

TEST(WriteDefaults, HandWrittenFileIsBackInTheWrittenFormAfterASave) {
    ScratchFolder folder;
    const std::string path = folder.file("config_trial_version.json");
    put_bytes(path,
              "{\n  \"extra\": 1,\n  \"args\": \"\", \"url\": \"\", \"taskname\": \"\", \"filename\": \"\",\n"
              "  \"easy_exe\": \"\", \"expert_exe\": \"\", \"administrator_privileges\": false\n}\n");
    // Reading keeps only the seven known members, so the extra one is gone after the save, and the
    // order and blanks of the hand-written file go with it.
    write_defaults(path, defaults_from_json(read_defaults_json(path), path));
    EXPECT_EQ(bytes_of(path), all_empty_file);
}

struct FailingWrite {
    const char* what;
    ContentWriter writer;
};

class FailedSave : public ::testing::TestWithParam<FailingWrite> {};

TEST_P(FailedSave, LeavesThePreviousFileWhole) {
    ScratchFolder folder;
    const std::string path = folder.file("config_trial_version.json");
    // A complete file has to be there first. The save that fails then carries an all-empty record,
    // so even a partial replacement would change the bytes compared below.
    write_defaults(path, sample);
    const std::string before = bytes_of(path);

    std::string text;
    try {
        write_defaults(path, DefaultsRecord{}, GetParam().writer);
        ADD_FAILURE() << "the save did not fail";
    } catch (const Error& failure) {
        text = failure.what();
    }
    // The writer's own reason must survive into the failure that the caller sees, whatever else is
    // added around it.
    EXPECT_NE(text.find("disk full"), std::string::npos) << text;
    EXPECT_EQ(bytes_of(path), before);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"config_trial_version.json"})
        << "the temporary file must be gone";
}

// The three writers fail after half of the content, after all of it and before any of it. The
// second is the strictest: even with the whole text written, the old file may not be replaced
// until the writer has returned normally.
INSTANTIATE_TEST_SUITE_P(
    Writers, FailedSave,
    ::testing::Values(FailingWrite{"midway",
                                   [](OutputFile& file, std::string_view content) {
                                       file.write(content.substr(0, content.size() / 2));
                                       throw Error("disk full");
                                   }},
                      FailingWrite{"after_everything_was_written",
                                   [](OutputFile& file, std::string_view content) {
                                       file.write(content);
                                       throw Error("disk full");
                                   }},
                      FailingWrite{"before_the_first_byte",
                                   [](OutputFile&, std::string_view) { throw Error("disk full"); }}),
    [](const ::testing::TestParamInfo<FailingWrite>& info) { return std::string(info.param.what); });

// Saving does not create missing folders. The failure must name the path the caller passed in, and
// the empty listing at the end shows that nothing was left behind.
TEST(WriteDefaults, FolderThatCannotBeWrittenFailsWithThePath) {
    ScratchFolder folder;
    const std::string path = folder.file("no such folder/config_trial_version.json");
    try {
        write_defaults(path, sample);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const Error& failure) {
        EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
        EXPECT_EQ(std::string(failure.what()).find(".tmp"), std::string::npos)
            << "the user knows of the defaults file, not of its temporary one: " << failure.what();
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

// What another user, or a save cut short, may have left under the name that
// a save of the defaults file once used for its temporary file.
struct PlantedCase {
    const char* what;
    // Puts something at the planted path. The victim file already exists when this runs, so a link
    // can point to it.
    std::function<void(const std::string& planted, const std::string& victim)> plant;
};

class PlantedTemporaryName : public ::testing::TestWithParam<PlantedCase> {};

// The save must work whatever occupies the old temporary name, without writing through it and
// without removing it. Had it opened that name for writing, a link would have carried the new
// content into the victim file.
TEST_P(PlantedTemporaryName, IsNeitherFollowedNorInTheWay) {
    ScratchFolder folder;
    const std::string path = folder.file("config_trial_version.json");
    const std::string planted = path + ".tmp";
    const std::string victim = folder.file("victim.txt");
    write_defaults(path, DefaultsRecord{});
    put_bytes(victim, "precious");
    GetParam().plant(planted, victim);
    // Taken after the planting, so the planted name belongs to the expected listing. A leftover
    // temporary file would add a name, and a removed plant would take one away.
    const std::vector<std::string> before = folder.names();

    write_defaults(path, sample);
    EXPECT_EQ(defaults_from_json(read_defaults_json(path), path), sample);
    EXPECT_EQ(bytes_of(victim), "precious");
    EXPECT_EQ(folder.names(), before) << "the temporary file must be gone, the planted name left";
}

// The list is built in a function because the symbolic link case depends on the platform, and
// preprocessor directives inside the arguments of a macro such as INSTANTIATE_TEST_SUITE_P have
// undefined behavior.
std::vector<PlantedCase> planted_cases() {
    std::vector<PlantedCase> cases{
        {"hard_link_to_another_file",
         [](const std::string& planted, const std::string& victim) {
             // A hard link is a second name for the same file, so nothing marks it as a link when
             // it is opened; writing to it in place would change the victim.
             std::filesystem::create_hard_link(testing::path_of(victim), testing::path_of(planted));
         }},
        {"leftover_folder", [](const std::string& planted,
                               const std::string&) { std::filesystem::create_directory(testing::path_of(planted)); }},
        {"leftover_file", [](const std::string& planted, const std::string&) { put_bytes(planted, "half a save"); }},
    };
#ifndef _WIN32
    // Creating symbolic links needs a privilege on Windows.
    cases.push_back({"symbolic_link_to_another_file", [](const std::string& planted, const std::string& victim) {
                         std::filesystem::create_symlink(testing::path_of(victim), testing::path_of(planted));
                     }});
#endif
    return cases;
}

// ValuesIn takes the finished list, so each platform runs just the cases it can set up.
INSTANTIATE_TEST_SUITE_P(Planted, PlantedTemporaryName, ::testing::ValuesIn(planted_cases()),
                         [](const ::testing::TestParamInfo<PlantedCase>& info) {
                             return std::string(info.param.what);
                         });

TEST(WriteDefaults, TextThatIsNotUtf8LeavesThePreviousFile) {
    ScratchFolder folder;
    const std::string path = folder.file("config_trial_version.json");
    write_defaults(path, sample);
    // Starting from a copy of the valid record leaves the url as the only possible cause of the
    // failure.
    DefaultsRecord bad = sample;
    bad.url = "\xff";
    EXPECT_THROW(write_defaults(path, bad), Error);
    // The text is refused without harm to the file already saved: its bytes are still those of the
    // first record.
    EXPECT_EQ(bytes_of(path), written_form(sample));
}

}  // namespace
}  // namespace qm
