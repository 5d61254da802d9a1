#pragma once
// File dialogs for page tests: each opening takes the next scripted choice
// (none: the user cancelled) and is recorded with its filter.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/file_dialogs.h"

namespace qm::testing {

class ScriptedDialogs : public FileDialogs {
public:
    std::optional<std::string> open_file(FileFilter filter) override {
        asked.push_back(filter);
        if (choices.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return std::nullopt;
        }
        auto choice = choices.front();
        choices.erase(choices.begin());
        return choice;
    }
    std::vector<std::optional<std::string>> choices;
    std::vector<FileFilter> asked;
};

}  // namespace qm::testing
