#pragma once
// The handler of the settings page's button "設定する": checks the three
// paths and the web address, shows the summary of all seven values and, after
// a yes, saves them as the new defaults record.
#include <string>

#include "base/services.h"
#include "defaults/defaults_file.h"

namespace qm {

// A path as the page checks and stores it: every double quote removed,
// wherever it stands.
std::string without_double_quotes(std::string text);

// A text field of the defaults record; null for none.
using DefaultsField = std::string DefaultsRecord::*;

// The seven summary lines, joined by line breaks; the privileges read
// "あり" or "なし".
std::string defaults_summary(const DefaultsRecord& values);

class DefaultsRequest {
public:
    // `writer` is the save's seam for tests; the default writes everything.
    DefaultsRequest(const Services& services, ContentWriter writer = {})
        : services_(services), writer_(std::move(writer)) {}

    // The record as the page's fields hold it, nothing trimmed, and the
    // defaults file's path resolved when the page was shown. Ends at the
    // first check that fails or question answered no; a failed save shows
    // an error box with the failure's text and leaves the file as it was.
    // The field that a warning was about, or a question answered no, comes
    // back; null for any other end.
    DefaultsField save_defaults(const std::string& defaults_file, DefaultsRecord values);

private:
    Services services_;
    ContentWriter writer_;
};

}  // namespace qm
