// Fuzz target: the text rules of the task requests on any bytes, with the
// relations between their results that hold for every input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scheduling/task_shape.h"
#include "scheduling/text_rules.h"

namespace {

// Calls abort directly, so the checks also hold in builds with NDEBUG, where assert would vanish;
// libFuzzer reports the abort as a crash.
void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int number = input.ConsumeIntegral<int>();
    const std::string text = input.ConsumeRemainingBytesAsString();

    for (const char32_t c : qm::decode_utf8(text)) require(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
    // Starts at every byte, so also in the middle of a multi-byte sequence; even there the
    // reported length may not reach past the end of the text.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto [c, length] = qm::decode_utf8_at(text, i);
        require(length <= 4 && i + length <= text.size());
        if (length > 0) require(c <= 0x10FFFF);
    }

    require(qm::parse_whole_number(std::to_string(number)) == number);
    // Compares values, not texts, so an accepted spelling that differs from the one std::to_string
    // writes still passes.
    if (const auto value = qm::parse_whole_number(text))
        require(qm::parse_whole_number(std::to_string(*value)) == value);

    const std::string stripped = qm::strip_double_quotes(text);
    require(text.find(stripped) != std::string::npos);
    // A second call must find nothing more to remove.
    require(qm::strip_double_quotes(stripped) == stripped);

    const std::string padded = qm::pad_two(text);
    // Padding may only add in front; nothing of the text is cut or changed.
    require(padded.size() >= text.size() && padded.ends_with(text));

    if (const auto days = qm::find_day_interval(text)) require(*days >= 0 && *days <= 99);

    const std::string extension = qm::file_extension(text);
    require(extension.empty() || (extension.front() == '.' && text.ends_with(extension)));

    // Stricter than the number check: only the exact label that duration_label writes may be
    // accepted.
    if (const auto duration = qm::duration_of_label(text)) require(qm::duration_label(*duration) == text);
    if (const auto duration = qm::duration_of_iso_text(text)) require(qm::duration_iso_text(*duration) == text);
    if (const auto inner = qm::unquoted_argument(text)) require(inner->find('"') == std::string::npos);

    // Holds one way only: a text with "http" in it need not count as a URL.
    if (qm::contains_url(text)) require(text.find("http") != std::string::npos);
    (void)qm::count_characters(text);
    return 0;
}
