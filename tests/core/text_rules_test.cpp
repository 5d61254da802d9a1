// Text rules of the task requests, one table per rule.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "scheduling/text_rules.h"

namespace qm {
namespace {

struct NumberCase {
    const char* text;
    std::optional<int> value;
};

TEST(WholeNumber, ReadsDecimalDigitsWithBlanksAround) {
    const NumberCase cases[] = {
        {"7", 7},
        {"07", 7},
        {"23", 23},
        {" 7 ", 7},
        {"\t12\n", 12},
        {"\u30009\u3000", 9},          // ideographic space
        {"\u00a05\u2003", 5},          // no-break space, em space
        {"\u205f\u202f42\u2028", 42},  // other Unicode blanks
        {"０７", 7},                   // full-width digits
        {"２０２１", 2021},
        {"1０", 10},  // ASCII and full-width mixed
        {"+5", 5},
        {"-3", -3},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"\u3000", std::nullopt},
        {"1 2", std::nullopt},
        {"7a", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"+", std::nullopt},
        {"+ 5", std::nullopt},
        {"٣", std::nullopt},  // Arabic-Indic digit: not one of the digits read
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"\xff"
         "5",
         std::nullopt},  // broken UTF-8
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(parse_whole_number(c.text), c.value) << "text: \"" << c.text << "\"";
    }
}

TEST(Utf8, CountsCharactersNotBytes) {
    const struct {
        const char* text;
        std::size_t characters;
    } cases[] = {
        {"", 0},
        {"a", 1},
        {"日本", 2},
        {"７", 1},
        {"😀", 1},
        {"\xff", 1},          // a stray byte counts as one character
        {"\xe3\x81", 2},      // cut-off sequence: each byte counts
        {"\xc0\xaf", 2},      // overlong form is not a character
        {"\xed\xa0\x80", 3},  // a surrogate is not a character
        {"a\xe6\x97\xa5"
         "b",
         3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(count_characters(c.text), c.characters) << "text: \"" << c.text << "\"";
    }
    EXPECT_EQ(decode_utf8("a日😀"), std::u32string(U"a日😀"));
    EXPECT_EQ(decode_utf8("\xff"
                          "a"),
              std::u32string(U"\uFFFDa"));
}

TEST(PadTwo, PadsToTwoCharactersCountingCharacters) {
    const struct {
        const char* text;
        const char* padded;
    } cases[] = {
        {"7", "07"},           {"0", "00"},  {"07", "07"},  {"12", "12"},
        {"123", "123"},        {"", "00"},   {"７", "0７"},  // one character of three bytes
        {"１２", "１２"},                                    // two characters
        {"\u3000", "0\u3000"}, {" 9", " 9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pad_two(c.text), c.padded) << "text: \"" << c.text << "\"";
    }
}

TEST(DoubleQuotes, RemovesRunsAtBothEndsOnly) {
    const struct {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"C:\\a.txt", "C:\\a.txt"},
        {"\"C:\\a.txt\"", "C:\\a.txt"},
        {"\"\"\"C:\\a.txt\"\"", "C:\\a.txt"},
        {"\"C:\\a.txt", "C:\\a.txt"},
        {"C:\\a.txt\"", "C:\\a.txt"},
        {"\"a\"b\"", "a\"b"},
        {"\"\"", ""},
        {"\"", ""},
        {"", ""},
        {" \"a\" ", " \"a\" "},  // blanks are not quotes
        {"“a”", "“a”"},          // typographic quotes stay
        {"\"日本語.txt\"", "日本語.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strip_double_quotes(c.text), c.stripped) << "text: " << c.text;
    }
}

TEST(DayInterval, SearchesForPDigitsD) {
    const struct {
        const char* text;
        std::optional<int> days;
    } cases[] = {
        {"P1D", 1},
        {"P3D", 3},
        {"P12D", 12},
        {"P60D", 60},
        {"P07D", 7},
        {"xxP5Dyy", 5},
        {"PP3D", 3},
        {"P3DP4D", 3},     // the first match counts
        {"P123D P9D", 9},  // three digits do not match; a later place does
        {"P１D", 1},       // full-width digits are digits
        {"P123D", std::nullopt},
        {"PD", std::nullopt},
        {"P3", std::nullopt},
        {"3D", std::nullopt},
        {"p3d", std::nullopt},
        {"P 3D", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_day_interval(c.text), c.days) << "text: " << c.text;
    }
}

TEST(UrlPattern, FoundAnywhereWithUnicodeWordCharacters) {
    const struct {
        const char* text;
        bool url;
    } cases[] = {
        {"https://example.com", true},
        {"http://a", true},
        {"https://example.com/path?q=1&r=2#top", true},
        {"毎朝 https://example.com/news を見る", true},
        {"xhttp://a", true},
        {"https://日本.jp", true},  // letters of any script
        {"https://ä", true},
        {"https://١", true},  // a digit of another script
        {"https://_", true},
        {"https://[", true},
        {"https://'", true},
        {"https://%41", true},
        {"https://", false},
        {"https:// example.com", false},
        {"https://\u3000x", false},  // a blank is no URL character
        {"https://、", false},       // ideographic comma: punctuation
        {"https://\"", false},
        {"https://<a>", false},
        {"http:/example.com", false},
        {"http//example.com", false},
        {"ftp://example.com", false},
        {"HTTPS://example.com", false},  // the scheme is matched as written
        {"httpss://example.com", false},
        {"example.com", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(contains_url(c.text), c.url) << "text: " << c.text;
    }
}

TEST(UrlPattern, SchemeOfTheFirstMatch) {
    EXPECT_EQ(url_scheme("https://example.com"), "https");
    EXPECT_EQ(url_scheme("http://example.com"), "http");
    EXPECT_EQ(url_scheme("見る http://a https://b"), "http");
    EXPECT_EQ(url_scheme("https:// http://a"), "http");  // the first place that matches
    EXPECT_EQ(url_scheme("example.com"), std::nullopt);
}

// Where the URL goes in a browser's registered arguments, for the shapes
// browsers register: the placeholder in quotes, bare, behind a
// single-argument switch, or missing.
TEST(BrowserArguments, TheUrlBecomesOneArgumentInEveryShape) {
    const struct {
        const char* command;
        const char* url;
        const char* arguments;
    } cases[] = {
        {R"(-osint -url "%1")", "https://x/?a=b&c=d", R"(-osint -url "https://x/?a=b&c=d")"},
        {R"(-osint -url "%1")", R"(https://x/a\)", R"(-osint -url "https://x/a\\")"},
        {R"("%1" --flag)", R"(https://x/a\\)", R"("https://x/a\\\\" --flag)"},
        {R"("%1 tail")", R"(https://x/a\)", R"("https://x/a\ tail")"},  // no quote after it: as it stands
        {"%1", "https://x/a b", R"("https://x/a b")"},
        {"%1", R"(https://x/a\)", R"("https://x/a\\")"},
        {"-new-tab %L", "https://x/", R"(-new-tab "https://x/")"},
        {"-url=%1", "https://x/", R"(-url="https://x/")"},
        {"--single-argument %1", R"(https://x/a b^&|<>\)", R"(--single-argument https://x/a b^&|<>\)"},
        {"--flag /single-argument %1", "https://x/ y", "--flag /single-argument https://x/ y"},
        {"--single-argument %1 --more", "https://x/", R"(--single-argument "https://x/" --more)"},
        {"--no-single-argument %1", "https://x/ y", R"(--no-single-argument "https://x/ y")"},
        {"", "https://x/%CD%", R"("https://x/%CD%")"},
        {"--new-window", R"(https://x/\)", R"(--new-window "https://x/\\")"},
        {"%1 %1", "https://x/", R"("https://x/" "https://x/")"},
        {"%2 100%", "https://x/", R"(%2 100% "https://x/")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(browser_arguments(c.command, c.url), c.arguments) << c.command << " with " << c.url;
    }
}

// The character right after "://" decides: each character of the class
// [\w!?/+\-_~;.,*&@#$%()'[\]] makes a URL on its own, for both schemes, and
// the ASCII characters outside it do not.
TEST(UrlPattern, EveryCharacterOfTheClassRightAfterTheScheme) {
    for (const char* scheme : {"http://", "https://"}) {
        for (const char c : std::string_view("!?/+-_~;.,*&@#$%()'[]aZ09")) {
            const std::string text = std::string(scheme) + c;
            EXPECT_TRUE(contains_url(text)) << "text: " << text;
            EXPECT_TRUE(contains_url("見る " + text + " 毎朝")) << "text: " << text;
        }
        for (const char c : std::string_view("\"<>\\^`{|}=: \t")) {
            const std::string text = std::string(scheme) + c;
            EXPECT_FALSE(contains_url(text)) << "text: " << text;
            // A class character after the outsider does not help: only the
            // first character after "://" counts.
            EXPECT_FALSE(contains_url(text + "example.com")) << "text: " << text;
        }
    }
}

TEST(WordCharacters, LettersNumbersAndUnderscore) {
    const struct {
        char32_t c;
        bool word;
    } cases[] = {
        {U'a', true},  {U'Z', true},   {U'0', true},       {U'_', true},   {U'日', true},
        {U'ア', true}, {U'ß', true},   {U'Ж', true},       {U'٣', true},   {U'²', true},
        {U'-', false}, {U' ', false},  {U'\u3000', false}, {U'、', false}, {U'。', false},
        {U'@', false}, {U'\0', false}, {U'\uFFFD', false}, {U'😀', false},  {U'\x10FFFF', false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_word_code_point(c.c), c.word) << "code point U+" << std::hex << static_cast<unsigned>(c.c);
    }
}

TEST(FileExtension, LastDotOfTheLastComponent) {
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"C:\\data\\report.txt", ".txt"},
        {"C:/data/photo.JPG", ".JPG"},
        {"archive.tar.gz", ".gz"},
        {"C:\\data\\README", ""},
        {"C:\\dir.d\\file", ""},  // the dot of a folder does not count
        {"C:\\a.b/c", ""},        // "/" separates as "\" does
        {".profile", ""},
        {"C:\\home\\.profile", ""},
        {"..txt", ""},  // only dots before the last dot
        {"...", ""},
        {"a.", "."},
        {"C:\\data\\日本語.テキスト", ".テキスト"},
        {"..a.b", ".b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_extension(c.path), c.extension) << "path: " << c.path;
    }
}

}  // namespace
}  // namespace qm
