#pragma once
// The expert-mode chooser: three trigger buttons, each opening a new
// expert-mode form, and the switch back to easy mode.
#include <memory>

#include "toolkit/image_win.h"
#include "widgets/page_win.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

class ExpertChooser : public Page {
public:
    // Loads both pictures; one that cannot be loaded throws qm::Error.
    // `resolve` is resource_path unless a test gives its own folder; the
    // forms opened here find their resources the same way.
    explicit ExpertChooser(PageHost& host, ResourceResolver resolve = {});

    // Builds the page anew: title, mode switch, instruction, trigger buttons.
    void create_widgets() override;

    // Each makes a new form and shows it. A form that cannot be made (its
    // picture is gone) is reported in an error box and the page stays.
    void open_daily_form();
    void open_one_time_form();
    void open_logon_form();

private:
    ResourceResolver resolve_;
    std::shared_ptr<Image> easy_img;
    std::shared_ptr<Image> doctor_img;
};

}  // namespace qm
