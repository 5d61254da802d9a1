/*
 * Vets a settings record and saves it as the new defaults. Values that the reader would refuse are
 * turned away first, then the paths lose their quotes and are looked up, and the web address is
 * tested. What remains is shown as a summary to confirm and handed to `write_defaults`. A refusal,
 * a "no" or a failed save ends the run at that point, so the done message appears only after a
 * completed write.
 */
#include "defaults/defaults_request.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "scheduling/text_rules.h"

namespace qm {

std::string without_double_quotes(std::string text) {
    std::erase(text, '"');
    return text;
}

namespace {

// The fields of the page by the labels that name them, with their values.
std::array<std::pair<const char*, const std::string*>, 6> named_texts(const DefaultsRecord& values) {
    // The pointers lead into `values`, so the array must not outlive that record.
    return {{{"既定のタスク名", &values.taskname},
             {"かんたんモードの既定のファイル", &values.filename},
             {"かんたんモードの既定のアプリ", &values.easy_exe},
             {"かんたんモードの既定のURL", &values.url},
             {"エキスパートモードの既定のプログラム", &values.expert_exe},
             {"エキスパートモードの既定の引数", &values.args}}};
}

// The warning for values the defaults file's reader would refuse, naming
// the field: saved, they would leave every form and this page at the
// unreadable-file box. Nothing when the file they make reads back.
std::optional<std::string> unreadable_values(const DefaultsRecord& values) {
    const auto texts = named_texts(values);
    for (const auto& [name, text] : texts) {
        if (const auto reason = refused_text_reason(*text)) return std::string("「") + name + "」" + *reason;
    }
    // Building the text that would be saved also finds invalid UTF-8, which `refused_text_reason`
    // does not test for.
    std::string written;
    try {
        written = written_form(values);
    } catch (const Error& failure) {
        return std::string(failure.what());
    }
    if (written.size() <= max_defaults_bytes) return std::nullopt;
    // The whole file would be too large: the field that takes most of it.
    const auto longest = std::max_element(
        texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.second->size() < b.second->size(); });
    return std::string("設定の内容が大きすぎます（ファイル全体で ") + std::to_string(max_defaults_bytes) +
           " バイトまで）。\n「" + longest->first + "」を短くしてください。";
}

}  // namespace

std::string defaults_summary(const DefaultsRecord& values) {
    return "タスク名: " + values.taskname + "\n" + "ファイル: " + values.filename + "\n" +
           "アプリ: " + values.easy_exe + "\n" + "URL: " + values.url + "\n" + "プログラム: " + values.expert_exe +
           "\n" + "引数: " + values.args + "\n" + "管理者権限: " + (values.administrator_privileges ? "True" : "False");
}

// `values` is a copy, so removing quotes leaves the caller's record alone. Empty fields skip their
// checks and may be saved empty.
void DefaultsRequest::save_defaults(const std::string& defaults_file, DefaultsRecord values) {
    // Done before the quotes are removed; that only shortens a text, so the result still holds
    // afterwards.
    if (const auto refusal = unreadable_values(values)) {
        services_.messages->show_warning(*refusal);
        return;
    }

    if (!values.filename.empty()) {
        // The stripped path replaces the typed one, so the lookup, the summary and the saved file
        // all use the same text. A missing file here ends the save, while a missing program below
        // is only asked about.
        values.filename = without_double_quotes(values.filename);
        if (!services_.files->is_file(values.filename)) {
            services_.messages->show_warning("指定のファイルが見つかりません。");
            return;
        }
    }
    if (!values.easy_exe.empty()) {
        values.easy_exe = without_double_quotes(values.easy_exe);
        if (!services_.files->is_file(values.easy_exe) &&
            !services_.messages->ask("アプリの確認",
                                     "かんたんモードで指定のアプリが見つかりません。\nそのまま設定しますか？"))
            return;
    }
    if (!values.url.empty() && !contains_url(values.url)) {
        services_.messages->show_warning("URLを正しく入力してください。");
        return;
    }
    if (!values.expert_exe.empty()) {
        values.expert_exe = without_double_quotes(values.expert_exe);
        if (!services_.files->is_file(values.expert_exe) &&
            !services_.messages->ask("プログラムの確認",
                                     "エキスパートモードで指定のプログラムが見つかりません。\nそのまま設定しますか？"))
            return;
    }
    // Asked last, so the summary shows the values exactly as they will be written.
    if (!services_.messages->ask("設定内容の確認", defaults_summary(values) + "\nで設定しますか？")) return;

    try {
        write_defaults(defaults_file, values, writer_);
    } catch (const Error& failure) {
        services_.messages->show_error(failure.what());
        return;
    }
    services_.messages->show_done();
}

}  // namespace qm
