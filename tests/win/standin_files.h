#pragma once
// The stand-in scheduler's files as the tests read them: the task files in
// the Tasks folder of the system directory, and in the stand-in's own folder
// inside it the journal of calls (kept while it exists) and the control file
// that makes a call fail.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_io.h"
#include "base/text_win.h"

namespace standin_files {

inline std::wstring tasks_folder() {
    wchar_t directory[MAX_PATH];
    UINT n = GetSystemDirectoryW(directory, MAX_PATH);
    return std::wstring(directory, n) + L"\\Tasks";
}

inline std::wstring own_folder() { return tasks_folder() + L"\\.quillmere"; }
inline std::wstring journal_path() { return own_folder() + L"\\journal.txt"; }
inline std::wstring control_path() { return own_folder() + L"\\fail.txt"; }

// A file's bytes; none when it does not exist (yet).
inline std::string read_file(const std::wstring& path) {
    try {
        return qm::read_file_bytes(qm::narrow(path));
    } catch (const qm::FileMissing&) {
        return {};
    }
}

// Writes the file, in a folder made for it when there is none.
inline void write_file(const std::wstring& path, const std::string& bytes) {
    CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
    qm::OutputFile out(qm::narrow(path));
    out.write(bytes);
    out.finish();
}

// A task file as the service keeps it: UTF-16 with a byte order mark.
inline void write_task_file(const std::wstring& path, const std::wstring& xml) {
    std::wstring document = L"\xFEFF" + xml;
    write_file(path, std::string(reinterpret_cast<const char*>(document.data()), document.size() * sizeof(wchar_t)));
}

// The stand-in journals its calls while the journal file exists: an empty
// one starts it afresh.
inline void start_journal() { write_file(journal_path(), ""); }

inline std::vector<std::string> journal() {
    std::vector<std::string> lines;
    std::string text = read_file(journal_path());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

inline void clear_folder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            clear_folder(path);
            RemoveDirectoryW(path.c_str());
        } else {
            DeleteFileW(path.c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Names of the task files, journal and control file left out.
inline std::vector<std::wstring> task_files() {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((tasks_folder() + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != L'.')
            names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// The XML document of a stored task, as UTF-8.
inline std::string stored_xml(const std::wstring& file_name) {
    std::string bytes = read_file(tasks_folder() + L"\\" + file_name);
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return {};
    return qm::narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2));
}

inline std::string unescaped(std::string text) {
    const std::pair<std::string, std::string> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, c] : entities) {
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + c.size()))
            text.replace(at, entity.size(), c);
    }
    return text;
}

// The text of the element at a path such as "Triggers/TimeTrigger/StartBoundary",
// each step looked for inside the element found before; nothing when absent.
inline std::optional<std::string> element(const std::string& xml, const std::string& path) {
    size_t begin = 0, end = xml.size();
    size_t step_start = 0;
    while (step_start <= path.size()) {
        size_t slash = path.find('/', step_start);
        std::string tag = path.substr(step_start, slash == std::string::npos ? std::string::npos : slash - step_start);
        size_t open = begin;
        for (;;) {
            open = xml.find("<" + tag, open);
            if (open == std::string::npos || open >= end) return std::nullopt;
            char after = xml[open + 1 + tag.size()];
            if (after == '>' || after == ' ') break;
            ++open;
        }
        size_t content = xml.find('>', open) + 1;
        size_t close = xml.find("</" + tag + ">", content);
        if (close == std::string::npos || close > end) return std::nullopt;
        begin = content;
        end = close;
        if (slash == std::string::npos) break;
        step_start = slash + 1;
    }
    return unescaped(xml.substr(begin, end - begin));
}

}  // namespace standin_files
