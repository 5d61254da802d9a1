#pragma once
// The easy-mode chooser: the user picks one of five task kinds and then one
// of three triggers; each click on a trigger button opens a new form for the
// chosen kind. Rebuilt, with the first kind chosen, on every showing.
#include <memory>

#include "scheduling/task_shape.h"
#include "toolkit/controls_win.h"
#include "toolkit/image_win.h"
#include "widgets/page_win.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

class EasyChooser : public Page {
public:
    // Loads both pictures (a missing one throws qm::Error naming it) and builds
    // no widgets. `resolve` is resource_path unless a test gives its own folder;
    // the forms opened here resolve their resources with it too.
    explicit EasyChooser(PageHost& host, ResourceResolver resolve = {});

    void create_widgets() override;

    // Each makes a new form for the task kind and shows it. A form that cannot
    // be made is reported in an error box, and the chooser stays as it was.
    void open_daily_form(EasyKind kind);
    void open_one_time_form(EasyKind kind);
    void open_logon_form(EasyKind kind);

    // The at-logon trigger button only.
    void enable_button();
    void disable_button();

private:
    // The trigger buttons of the newest build.
    struct Fields {
        Button* daily = nullptr;
        Button* one_time = nullptr;
        Button* logon = nullptr;
    };

    Fields fields_;
    ResourceResolver resolve_;
    std::shared_ptr<Image> easy_img;
    std::shared_ptr<Image> doctor_img;
};

}  // namespace qm
