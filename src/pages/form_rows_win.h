#pragma once
// The rows the pages are built from (titles, labels, entry rows with their
// buttons) and what the trigger forms of both modes share: the life of a
// form (it serves one request and goes when it is cancelled or the request
// succeeded), the frames stacked in the page's grid, the name row, the start
// row with each trigger's places, and the set and cancel buttons.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/datetime.h"
#include "base/error.h"
#include "base/services.h"
#include "defaults/defaults_file.h"
#include "scheduling/task_request.h"
#include "toolkit/controls_win.h"
#include "toolkit/image_win.h"
#include "widgets/entry_plus_win.h"
#include "widgets/page_win.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

// What a form opened from a registered task does besides what its values
// say: change that task (its name) or make a copy (none); the words its
// title adds; and what follows a registration, with the registered name.
inline constexpr char kChangeTitleSuffix[] = "\u3000―\u3000タスクの変更";
inline constexpr char kCopyTitleSuffix[] = "\u3000―\u3000タスクの複製";
struct FormOpening {
    std::optional<std::string> changing;
    bool enabled = true;  // the changed task's switch, kept
    std::string title_suffix;
    std::function<void(const std::string& registered)> registered;
};

// A trigger form: a page that the chooser creates for one request. The host
// keeps it until close; the page shown before it is seen again then.
class TriggerForm : public Page {
public:
    // `resolve` is resource_path unless a test gives its own folder.
    TriggerForm(PageHost& host, ResourceResolver resolve);

    // Destroys the form; called by its cancel button and after a successful
    // registration.
    void close();
    // Whether close was called: the form takes no further request.
    bool closed() const { return closed_; }

protected:
    // After a warning or error about one field: the focus goes there with
    // its text selected, unless the form was cancelled meanwhile.
    void focus_at_fault(Widget* field);

    // A form opened from a registered task: the request changes that task,
    // or makes a copy of it.
    void take_opening(FormOpening opening, TaskRequest& request);
    const FormOpening& opening() const { return opening_; }
    // The name the set button hands to the request, for what follows a registration.
    void note_registering(const std::string& taskname) { registering_ = taskname; }
    // The request's close after a registration: what the opening says, then close.
    void close_registered();

    std::string resource(const std::string& name) const { return resolve_(name); }
    // The defaults record, read anew; none (after the defaults file's own
    // error box) when the form must stop building.
    std::optional<DefaultsRecord> read_defaults();
    // The clock's reading now, once per build.
    LocalDateTime now();

private:
    ResourceResolver resolve_;
    bool closed_ = false;
    FormOpening opening_;
    std::string registering_;
};

// Makes a new trigger form for a chooser and shows it. A form that cannot
// be made (its picture is gone) is reported in an error box, and the chooser
// stays as it was.
template <class Form, class... Args>
void open_form(Page& chooser, Args&&... args) {
    Form* form = nullptr;
    try {
        form = &chooser.host().template create_page<Form>(std::forward<Args>(args)...);
    } catch (const Error& failure) {
        chooser.services().messages->show_error(failure.what());
        return;
    }
    chooser.host().show_page(*form);
}

// One frame of a form in column 0 of the page's grid: stretched across,
// 10 pixels at either side.
struct FormFrameCell {
    int row;
    int width;
    int height;
    int pady;
};

template <class F, class... Args>
F& add_form_frame(Container& page, const FormFrameCell& cell, Args&&... args) {
    F& frame = page.add<F>(std::forward<Args>(args)...);
    frame.set_requested_size(cell.width, cell.height);
    page.grid(frame, GridCell{.row = cell.row, .column = 0, .sticky = sticky::ew, .padx = 10, .pady = cell.pady});
    return frame;
}

// A label of natural size at (x, y) of a frame or page.
Label& add_label(Container& frame, std::string text, int x, int y);

// A page's title at `at`: the picture, then the text in the title font.
Label& add_page_title(Container& frame, const std::string& text, std::shared_ptr<Image> image, POINT at);

// The page title of a form at x 10, y 0 of its title frame.
Label& add_form_title(Container& title_frame, const std::string& text, std::shared_ptr<Image> image);

// Where the widgets of an entry row stand, relative to the row's caption at
// (10, y): the forms put the entry beside the caption, the settings page
// below it.
struct EntryRowLayout {
    POINT entry;   // the text entry of 500 x 20
    POINT button;  // the button at the row's end, natural size
};
inline constexpr EntryRowLayout entry_beside_caption{{80, 0}, {590, -2}};
inline constexpr EntryRowLayout entry_below_caption{{0, 25}, {510, 23}};

// The caption of a row at (10, y).
Label& add_row_caption(Container& frame, std::string caption, int y);

// The text entry of a row at y, named for screen readers by the row's caption.
EntryPlus& add_row_entry(Container& frame, const std::string& caption, const std::string& text, int y,
                         const EntryRowLayout& layout = entry_beside_caption);

// A row at y: its caption and its text entry.
EntryPlus& add_entry_row(Container& frame, std::string caption, const std::string& text, int y,
                         const EntryRowLayout& layout = entry_beside_caption);

// The button at the end of an entry row at y.
Button& add_row_button(Container& frame, std::string text, int y, std::function<void()> on_click,
                       const EntryRowLayout& layout = entry_beside_caption);

// The name row at y 10: its label and the task-name entry.
EntryPlus& add_name_row(Container& fields, const std::string& taskname);

// An hour (0 to 23) or minute (0 to 59) spin box of natural size, room for
// two digits, stepping round; it starts at `value`.
SpinBox& add_two_digit_spin(Container& frame, int to, int value, int x, int y);

// The x positions of the start row (y 50) of one trigger's forms; none where
// the form lacks the widget.
struct StartRowPlaces {
    std::optional<int> interval_x;       // day-interval combo box
    std::optional<int> interval_unit_x;  // "日毎"
    int date_caption_x = 0;              // "開始日時 :"
    int date_label_x = 0;
    int date_button_x = 0;
    int hour_x = 0;
    int hour_unit_x = 0;  // "時"
    int minute_x = 0;
    int minute_unit_x = 0;               // "分"
    std::optional<int> delay_caption_x;  // "ユーザーのログオンから :"
    std::optional<int> delay_x;          // logon-delay combo box
    std::optional<int> delay_unit_x;     // "分後に実行"
};

inline constexpr StartRowPlaces daily_start_row{.interval_x = 90,
                                                .interval_unit_x = 130,
                                                .date_caption_x = 180,
                                                .date_label_x = 240,
                                                .date_button_x = 315,
                                                .hour_x = 390,
                                                .hour_unit_x = 415,
                                                .minute_x = 435,
                                                .minute_unit_x = 460};
inline constexpr StartRowPlaces one_time_start_row{.date_caption_x = 90,
                                                   .date_label_x = 150,
                                                   .date_button_x = 225,
                                                   .hour_x = 300,
                                                   .hour_unit_x = 325,
                                                   .minute_x = 345,
                                                   .minute_unit_x = 370};
inline constexpr StartRowPlaces logon_start_row{.date_caption_x = 90,
                                                .date_label_x = 150,
                                                .date_button_x = 225,
                                                .hour_x = 300,
                                                .hour_unit_x = 325,
                                                .minute_x = 345,
                                                .minute_unit_x = 370,
                                                .delay_caption_x = 390,
                                                .delay_x = 510,
                                                .delay_unit_x = 550};

// The start row of one form: the trigger's places, the caption at x 10 and
// where the date picker opens, relative to the main window.
struct StartRowLayout {
    StartRowPlaces places;
    std::string caption;
    POINT picker_offset;
};

// The start row's widgets, read when the set button is clicked.
struct StartRow {
    ComboBox* interval = nullptr;
    Label* date_label = nullptr;
    Button* date_button = nullptr;
    SpinBox* hour_spinbox = nullptr;
    SpinBox* min_spinbox = nullptr;
    ComboBox* delay = nullptr;

    // "P" + the chosen number of days + "D"; none without the combo box.
    std::optional<std::string> interval_text() const;
    std::string start_date() const { return date_label->text(); }
    std::string start_hour() const { return hour_spinbox->text(); }
    std::string start_minute() const { return min_spinbox->text(); }
    // The chosen number of minutes, bare; none without the combo box.
    std::optional<std::string> delay_num() const;
    // The widget that sets a start field: the date button for the date;
    // none for the fields of other rows.
    Widget* widget_of(TaskField field) const;
};

// Fills a start row with a task's values: the date label, the hour and
// minute, and the day interval or delay where the row has them.
void fill_start_row(const StartRow& row, const std::string& date, const std::string& hour, const std::string& minute,
                    const std::optional<std::string>& interval, const std::optional<std::string>& delay_num);

// Builds the start row, its widgets from left to right. The date label and
// the spin boxes start at `start`; the date button opens the picker, owned by
// `master`, at the year and month of `start` whatever the label shows.
StartRow add_start_row(Container& fields, const StartRowLayout& layout, const LocalDateTime& start, HWND master);

// Names a date label, its date button and its hour and minute spin boxes
// for screen readers by the caption of their row: "開始日時",
// "開始日時の日付を選択", "開始日時 時", "開始日時 分".
void name_date_and_time(Widget& date_label, Widget& date_button, Widget* hour, Widget* minute,
                        const std::string& caption);

// Names a button that fills the field of an entry row for screen readers:
// its text and the field's name, "ファイルを開く（かんたんモードの既定のファイル）".
void name_by_field(Button& button, const std::string& caption);

// The set button ("タスクを設定する", red) at x 50 and the cancel button at
// x 200, both at `y` of the button frame; Enter and Esc press them anywhere
// on the form.
void add_set_and_cancel(Container& buttons, int y, std::function<void()> on_set, std::function<void()> on_cancel);

}  // namespace qm
