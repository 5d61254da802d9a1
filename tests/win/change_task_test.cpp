// 変更 and 複製 on the page of created tasks, on real windows against the
// stand-in service: the form opened filled from the task, a change in place,
// under a new name (the old task goes only after the new one is stored, and
// stays when the registration fails), a copy, a cancelled change, and a task
// changed outside the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application_win.h"
#include "core/fakes.h"
#include "core/task_roads.h"
#include "pages/created_tasks_page_win.h"
#include "pages/easy_forms_win.h"
#include "pages/expert_forms_win.h"
#include "scheduling/com_scheduler_win.h"
#include "toolkit/controls_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/list_view_win.h"
#include "win/standin_files.h"
#include "win/widget_table.h"

namespace qm {
namespace {

using fakes::Box;
using fakes::BoxKind;
using namespace standin_files;

const Box kDone{BoxKind::information, "", "設定しました。"};

class ChangeTaskTest : public ::testing::Test {
protected:
    ChangeTaskTest() {
        CreateDirectoryW(tasks_folder().c_str(), nullptr);
        clear_folder(tasks_folder());
        task_roads::prepare(world);
        world.clock.time = fakes::moment(2031, 4, 1, 12, 0);
        services_ = world.services();
        services_.scheduler = &scheduler;
        app_ = std::make_unique<Application>(services_);
        page_ = &app_->create_page<CreatedTasksPage>();
    }
    ~ChangeTaskTest() override {
        page_ = nullptr;
        app_.reset();
        DeleteFileW(control_path().c_str());
        clear_folder(tasks_folder());
    }

    // An easy daily task every 3 days at 9:07 from 2031/04/05, registered by its request.
    void register_daily(const std::string& name) {
        EasyTaskValues v = task_roads::easy_input(EasyKind::open_application, TriggerType::daily);
        v.taskname = name;
        v.start_date = "2031/04/05";
        world.boxes.answers = {true};
        EasyTaskRequest(services_, {}).set_task(v);
        ASSERT_EQ(world.boxes.shown.back(), kDone);
        world.boxes.shown.clear();
    }
    void show_and_select(const std::string& name) {
        page_->host().show_page(*page_);
        pump_messages();
        ListView& list = *page_->list();
        for (int i = 0; i < list.row_count(); ++i)
            if (list.cell(i, static_cast<int>(TaskColumn::name)) == name) list.select(i);
        pump_messages();
    }
    void click(Page& page, const std::string& caption) {
        find_by_text<Button>(page, caption).click();
        pump_messages();
    }
    Page& front() { return *app_->front_page(); }
    std::vector<std::string> own_task_names() {
        std::vector<std::string> names;
        for (const ListedTask& t : scheduler.list_tasks())
            if (t.author == kTaskAuthor) names.push_back(t.name);
        return names;
    }
    std::string stored_start(const std::string& name) {
        for (const PropertyWrite& p : scheduler.read_definition(name).properties)
            if (p.object == TaskObject::trigger && p.property == TaskProperty::StartBoundary)
                return std::get<std::string>(p.value);
        return {};
    }
    std::string selected_name() {
        ListView& list = *page_->list();
        const int row = list.selected();
        return row < 0 ? std::string() : list.cell(row, static_cast<int>(TaskColumn::name));
    }
    Widget& start_hour(Page& form) { return find_after<SpinBox>(form, "開始日時 :", 0); }
    Widget& start_minute(Page& form) { return find_after<SpinBox>(form, "開始日時 :", 1); }
    Widget& name_field(Page& form) { return *widget_after<Widget>(form, "タスクの名前 :"); }

    fakes::FakeServices world;
    ComScheduler scheduler;
    CreatedTasksPage* page_ = nullptr;

private:
    Services services_;
    std::unique_ptr<Application> app_;
};

TEST_F(ChangeTaskTest, AChangeOfTheStartReplacesTheTaskInPlace) {
    register_daily("朝の作業");
    show_and_select("朝の作業");
    click(*page_, "変更");
    auto* form = dynamic_cast<DailyEasyForm*>(&front());
    ASSERT_NE(form, nullptr);
    EXPECT_NE(widget_by_text<Label>(*form, " 日毎（かんたんモード\u3000アプリを開く）\u3000―\u3000タスクの変更"), nullptr);
    EXPECT_EQ(name_field(*form).text(), "朝の作業");
    EasyTaskValues expected = task_roads::easy_input(EasyKind::open_application, TriggerType::daily);
    expected.start_date = "2031/04/05";
    EXPECT_EQ(form->values(), expected);
    start_hour(*form).set_text("8");
    start_minute(*form).set_text("30");
    world.boxes.answers = {true};
    click(*form, "タスクを設定する");
    // No question about the existing name: it is the task being changed.
    ASSERT_FALSE(world.boxes.shown.empty());
    EXPECT_EQ(world.boxes.shown.front().title, "設定内容の確認");
    EXPECT_EQ(world.boxes.shown.back(), kDone);
    EXPECT_EQ(own_task_names(), std::vector<std::string>{"朝の作業"});
    EXPECT_EQ(stored_start("朝の作業"), "2031-04-05T08:30:00");
    EXPECT_EQ(&front(), page_);
    EXPECT_EQ(selected_name(), "朝の作業");
}

TEST_F(ChangeTaskTest, ANewNameIsStoredBeforeTheOldTaskGoes) {
    register_daily("朝の作業");
    show_and_select("朝の作業");
    click(*page_, "変更");
    Page& form = front();
    name_field(form).set_text("夕方の作業");
    world.boxes.answers = {true};
    write_file(journal_path(), "");
    click(form, "タスクを設定する");
    EXPECT_EQ(world.boxes.shown.back(), kDone);
    EXPECT_EQ(own_task_names(), std::vector<std::string>{"夕方の作業"});
    const std::vector<std::string> calls = journal();
    const auto at = [&](const std::string& call) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind(call, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(at("ITaskFolder::RegisterTaskDefinition name='夕方の作業'"), 0);
    EXPECT_LT(at("ITaskFolder::RegisterTaskDefinition name='夕方の作業'"), at("ITaskFolder::DeleteTask '朝の作業'"));
    EXPECT_EQ(selected_name(), "夕方の作業");
}

TEST_F(ChangeTaskTest, AFailedRegistrationUnderANewNameKeepsTheOldTask) {
    register_daily("朝の作業");
    show_and_select("朝の作業");
    click(*page_, "変更");
    Page& form = front();
    name_field(form).set_text("夕方の作業");
    world.boxes.answers = {true};
    write_file(control_path(), "ITaskFolder::RegisterTaskDefinition 0x80070005 登録を拒否しました\n");
    click(form, "タスクを設定する");
    ASSERT_FALSE(world.boxes.shown.empty());
    EXPECT_EQ(world.boxes.shown.back().kind, BoxKind::error);
    EXPECT_NE(world.boxes.shown.back().text.find("登録を拒否しました"), std::string::npos);
    DeleteFileW(control_path().c_str());
    EXPECT_EQ(own_task_names(), std::vector<std::string>{"朝の作業"});
    EXPECT_EQ(stored_start("朝の作業"), "2031-04-05T09:07:00");
    EXPECT_EQ(&front(), &form) << "the form stays with what the user typed";
}

TEST_F(ChangeTaskTest, ACopyIsANewTaskUnderTheFirstFreeName) {
    register_daily("朝の作業");
    register_daily("朝の作業 (2)");
    show_and_select("朝の作業");
    click(*page_, "複製");
    Page& form = front();
    EXPECT_EQ(name_field(form).text(), "朝の作業 (3)");
    EXPECT_NE(widget_by_text<Label>(form, " 日毎（かんたんモード\u3000アプリを開く）\u3000―\u3000タスクの複製"), nullptr);
    world.boxes.answers = {true};
    click(form, "タスクを設定する");
    EXPECT_EQ(world.boxes.shown.back(), kDone);
    EXPECT_EQ(own_task_names(), (std::vector<std::string>{"朝の作業", "朝の作業 (2)", "朝の作業 (3)"}));
    const StoredDefinition original = scheduler.read_definition("朝の作業");
    const StoredDefinition copy = scheduler.read_definition("朝の作業 (3)");
    EXPECT_EQ(copy.properties, original.properties);
    EXPECT_EQ(selected_name(), "朝の作業 (3)");
}

TEST_F(ChangeTaskTest, CancellingTheFormChangesNothing) {
    register_daily("朝の作業");
    show_and_select("朝の作業");
    // By the row's menu this time.
    std::unique_ptr<Menu> menu = page_->context_menu();
    ASSERT_TRUE(menu);
    bool chosen = false;
    for (int i = 0; i < GetMenuItemCount(menu->handle()); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu->handle(), static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        if (std::wstring(text) == L"変更(&M)") {
            Menu::dispatch(menu->command_id(static_cast<size_t>(i)));
            chosen = true;
        }
    }
    ASSERT_TRUE(chosen) << "the menu offers 変更(M)";
    pump_messages();
    Page& form = front();
    ASSERT_NE(&form, page_);
    start_hour(form).set_text("23");
    click(form, "キャンセル");
    EXPECT_EQ(&front(), page_);
    EXPECT_EQ(stored_start("朝の作業"), "2031-04-05T09:07:00");
    EXPECT_EQ(own_task_names(), std::vector<std::string>{"朝の作業"});
    EXPECT_EQ(world.boxes.shown, std::vector<Box>{});
}

// A task the console changed opens only after a question that defaults to
// いいえ, in the expert form.
TEST_F(ChangeTaskTest, ATaskChangedOutsideOpensInTheExpertFormOnlyWhenTheUserAgrees) {
    register_daily("朝の作業");
    const std::wstring file = tasks_folder() + L"\\朝の作業";
    std::string xml = stored_xml(L"朝の作業");
    const std::string condition = "<RunOnlyIfNetworkAvailable>true</RunOnlyIfNetworkAvailable>";
    const size_t settings = xml.find("<Settings>");
    ASSERT_NE(settings, std::string::npos);
    xml.insert(settings + std::string("<Settings>").size(), condition);
    write_task_file(file, widen(xml));

    show_and_select("朝の作業");
    world.boxes.answers = {false};
    click(*page_, "変更");
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_EQ(world.boxes.shown[0].kind, BoxKind::question_default_no);
    EXPECT_NE(world.boxes.shown[0].text.find("RunOnlyIfNetworkAvailable"), std::string::npos);
    EXPECT_EQ(&front(), page_);

    world.boxes.answers = {true};
    click(*page_, "変更");
    auto* form = dynamic_cast<DailyExpertForm*>(&front());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->values().exe, task_roads::kApp);
    EXPECT_EQ(form->values().duration, std::optional<std::string>("3650日間"));
}

}  // namespace
}  // namespace qm
