#pragma once
// The settings page "環境設定": shows the defaults record in six entries and a
// check button, and saves it through DefaultsRequest after the user has
// confirmed the summary. Rebuilt from the defaults file on every showing.
#include <functional>
#include <memory>
#include <string>

#include "toolkit/controls_win.h"
#include "toolkit/image_win.h"
#include "widgets/page_win.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

class SettingsPage : public Page {
public:
    using ResourceResolver = qm::ResourceResolver;

    // Loads the title image (a missing image throws qm::Error) and builds no
    // widgets. `resolve` is resource_path unless a test gives its own folder.
    explicit SettingsPage(PageHost& host, ResourceResolver resolve = {});

    // Builds the page anew: the title and the first label, then the record
    // read from the defaults file, then the fields and buttons. When the
    // file cannot be read the page keeps only the first two rows.
    void create_widgets() override;

    // The handler of "設定する", with the values of the fields.
    void set_config(const std::string& defaults_file, const std::string& taskname, const std::string& filename,
                    const std::string& easy_exe, const std::string& url, const std::string& expert_exe,
                    const std::string& args, bool administrator_privileges);

    // The defaults file's path resolved at the latest showing.
    const std::string& defaults_file() const { return defaults_file_; }

private:
    ResourceResolver resolve_;
    std::shared_ptr<Image> settings_img;
    std::string defaults_file_;
    std::shared_ptr<BoolVar> var_administrator_privileges;
};

}  // namespace qm
