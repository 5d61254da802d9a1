#include "defaults/defaults_request.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "scheduling/task_shape.h"
#include "scheduling/text_rules.h"

namespace qm {

std::string without_double_quotes(std::string text) {
    std::erase(text, '"');
    return text;
}

namespace {

// The fields of the page by the labels that name them.
const std::array<std::pair<const char*, DefaultsField>, 6> kNamedTexts = {{
    {"既定のタスク名", &DefaultsRecord::taskname},
    {"かんたんモードの既定のファイル", &DefaultsRecord::filename},
    {"かんたんモードの既定のアプリ", &DefaultsRecord::easy_exe},
    {"かんたんモードの既定のURL", &DefaultsRecord::url},
    {"エキスパートモードの既定のプログラム", &DefaultsRecord::expert_exe},
    {"エキスパートモードの既定の引数", &DefaultsRecord::args},
}};

// A warning and the field it is about (none for the whole record).
struct Refusal {
    std::string text;
    DefaultsField field = nullptr;
};

// The warning for values the defaults file's reader would refuse, naming
// the field: saved, they would leave every form and this page at the
// unreadable-file box. Nothing when the file they make reads back.
std::optional<Refusal> unreadable_values(const DefaultsRecord& values) {
    for (const auto& [name, field] : kNamedTexts) {
        if (const auto reason = refused_text_reason(values.*field))
            return Refusal{std::string("「") + name + "」" + *reason, field};
    }
    std::string written;
    try {
        written = written_form(values);
    } catch (const Error& failure) {
        return Refusal{failure.what()};
    }
    if (written.size() <= max_defaults_bytes) return std::nullopt;
    // The whole file would be too large: the field that takes most of it.
    const auto longest = std::max_element(kNamedTexts.begin(), kNamedTexts.end(), [&](const auto& a, const auto& b) {
        return (values.*a.second).size() < (values.*b.second).size();
    });
    return Refusal{std::string("設定の内容が大きすぎます（ファイル全体で ") + std::to_string(max_defaults_bytes) +
                       " バイトまで）。\n「" + longest->first + "」を短くしてください。",
                   longest->second};
}

}  // namespace

std::string defaults_summary(const DefaultsRecord& values) {
    using namespace shape_words;
    return kTaskName + values.taskname + "\n" + kFile + values.filename + "\n" + kApplication + values.easy_exe +
           "\n" + kUrl + values.url + "\n" + kProgram + values.expert_exe + "\n" + kArguments + values.args + "\n" +
           privileges_line(values.administrator_privileges);
}

DefaultsField DefaultsRequest::save_defaults(const std::string& defaults_file, DefaultsRecord values) {
    if (const auto refusal = unreadable_values(values)) {
        services_.messages->show_warning(refusal->text);
        return refusal->field;
    }

    if (!values.filename.empty()) {
        values.filename = without_double_quotes(values.filename);
        if (!services_.files->is_file(values.filename)) {
            services_.messages->show_warning("指定のファイルが見つかりません。");
            return &DefaultsRecord::filename;
        }
    }
    if (!values.easy_exe.empty()) {
        values.easy_exe = without_double_quotes(values.easy_exe);
        if (!services_.files->is_file(values.easy_exe) &&
            !services_.messages->ask("アプリの確認",
                                     "かんたんモードで指定のアプリが見つかりません。\nそのまま設定しますか？"))
            return &DefaultsRecord::easy_exe;
    }
    if (!values.url.empty() && !contains_url(values.url)) {
        services_.messages->show_warning("URLを正しく入力してください。");
        return &DefaultsRecord::url;
    }
    if (!values.expert_exe.empty()) {
        values.expert_exe = without_double_quotes(values.expert_exe);
        if (!services_.files->is_file(values.expert_exe) &&
            !services_.messages->ask("プログラムの確認",
                                     "エキスパートモードで指定のプログラムが見つかりません。\nそのまま設定しますか？"))
            return &DefaultsRecord::expert_exe;
    }
    if (!services_.messages->ask("設定内容の確認", defaults_summary(values) + "\nで設定しますか？")) return nullptr;

    try {
        write_defaults(defaults_file, values, writer_);
    } catch (const Error& failure) {
        services_.messages->show_error(failure.what());
        return nullptr;
    }
    services_.messages->show_done();
    return nullptr;
}

}  // namespace qm
