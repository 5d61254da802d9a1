#pragma once
// The settings page "環境設定": shows the defaults record in six entry rows
// and a check button, and hands the record to DefaultsRequest when the user
// clicks "設定する". Rebuilt from the defaults file on every showing.
#include <memory>
#include <string>

#include "defaults/defaults_file.h"
#include "defaults/defaults_request.h"
#include "toolkit/controls_win.h"
#include "toolkit/image_win.h"
#include "widgets/entry_plus_win.h"
#include "widgets/page_win.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

class SettingsPage : public Page {
public:
    // Loads the title image (a missing image throws qm::Error) and builds no
    // widgets. `resolve` is resource_path unless a test gives its own folder.
    explicit SettingsPage(PageHost& host, ResourceResolver resolve = {});

    // Builds the page anew: the title and the first caption, then the record
    // read from the defaults file, then the rows and buttons. When the file
    // cannot be read the page keeps only the title and the first caption.
    void create_widgets() override;

    // What the fields hold now, as the defaults record.
    DefaultsRecord values() const;

    // The handler of "設定する": hands the record to the request; the focus
    // goes to the field that a warning was about.
    void save_defaults(const DefaultsRecord& record);

    // The defaults file's path resolved at the latest showing.
    const std::string& defaults_file() const { return defaults_file_; }

    // The widgets of the newest build, none before it or when the defaults
    // could not be read.
    struct Fields {
        EntryPlus* taskname = nullptr;
        EntryPlus* filename = nullptr;
        EntryPlus* easy_exe = nullptr;
        EntryPlus* url = nullptr;
        EntryPlus* expert_exe = nullptr;
        EntryPlus* args = nullptr;
        std::shared_ptr<BoolVar> administrator_privileges;
    };

private:
    ResourceResolver resolve_;
    std::shared_ptr<Image> settings_img;
    std::string defaults_file_;
    Fields fields_;
    DefaultsRequest request_;
};

}  // namespace qm
