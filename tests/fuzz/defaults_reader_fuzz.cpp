// Fuzz target: the defaults file's content as read. Whatever the bytes, the
// reader either refuses them with DefaultsError or gives a record that an
// entry can hold and that survives a save and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "defaults/defaults_file.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::string path = "config_trial_version.json";
    qm::DefaultsRecord record;
    try {
        record = qm::defaults_from_json(qm::parse_defaults_json(content, path), path);
    } catch (const qm::DefaultsError&) {
        return 0;
    }
    const std::string written = qm::written_form(record);
    for (const char c : written) require(c >= 0x20 && c < 0x7F);
    const qm::DefaultsRecord again = qm::defaults_from_json(qm::parse_defaults_json(written, path), path);
    require(again == record);
    require(qm::written_form(again) == written);
    return 0;
}
