#include "xml_reader.h"

#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <algorithm>

namespace standin {
namespace {

// {7279FC81-709D-4095-B63D-69FE4B0D9030}; MinGW's headers declare it, no
// library defines it.
constexpr IID iid_xml_reader = {0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};

using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
using CreateInput = HRESULT(WINAPI*)(IUnknown*, IMalloc*, UINT, BOOL, LPCWSTR, IXmlReaderInput**);

// xmllite.dll of the system folder, loaded once and kept; the SDK's import
// library is not part of MinGW.
struct XmlLite {
    CreateReader create_reader = nullptr;
    CreateInput create_input = nullptr;
    XmlLite() {
        HMODULE module = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module) return;
        create_reader = reinterpret_cast<CreateReader>(reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")));
        create_input = reinterpret_cast<CreateInput>(
            reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReaderInputWithEncodingCodePage")));
    }
};

const XmlLite& xmllite() {
    static const XmlLite loaded;
    return loaded;
}

template <class I>
struct Owned {
    I* p = nullptr;
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() {
        if (p) p->Release();
    }
    I* operator->() const { return p; }
};

// Where each line of the text starts, to turn the reader's places into
// offsets.
class Lines {
public:
    explicit Lines(const std::wstring& text) : text_(text) {
        starts_.push_back(0);
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == L'\n') starts_.push_back(i + 1);
    }
    size_t offset(UINT line, UINT column) const {
        if (line == 0 || line > starts_.size()) return text_.size();
        return std::min(text_.size(), starts_[line - 1] + (column ? column - 1 : 0));
    }
    TextPlace place(size_t offset) const {
        size_t line = 1;
        while (line < starts_.size() && starts_[line] <= offset) ++line;
        return {static_cast<int>(line), static_cast<int>(offset - starts_[line - 1]) + 1};
    }
    // The offset after the ">" of the start tag whose name begins at `at`.
    size_t after_start_tag(size_t at) const {
        wchar_t quote = 0;
        for (; at < text_.size(); ++at) {
            const wchar_t c = text_[at];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == L'"' || c == L'\'') {
                quote = c;
            } else if (c == L'>') {
                return at + 1;
            }
        }
        return at;
    }

private:
    const std::wstring& text_;
    std::vector<size_t> starts_;
};

std::wstring value_of(IXmlReader& reader) {
    const wchar_t* value = nullptr;
    UINT length = 0;
    if (FAILED(reader.GetValue(&value, &length)) || !value) return {};
    return std::wstring(value, length);
}

std::wstring local_name_of(IXmlReader& reader) {
    const wchar_t* name = nullptr;
    UINT length = 0;
    if (FAILED(reader.GetLocalName(&name, &length)) || !name) return {};
    return std::wstring(name, length);
}

// The reader's place of the node it stands on (an element's name, the
// name of an end tag).
size_t node_offset(IXmlReader& reader, const Lines& lines) {
    UINT line = 0, column = 0;
    reader.GetLineNumber(&line);
    reader.GetLinePosition(&column);
    return lines.offset(line, column);
}

// Wine's reader closes the elements still open at the end of the text as
// if their end tags were there; a document cut short is no document. Its
// text must end with the root's end tag ("</Task", or the "/" of <Task/>),
// then ">", blanks, comments and processing instructions.
bool ends_with_root(const std::wstring& text, const std::wstring& root_end) {
    size_t end = text.size();
    const auto blanks = [&] {
        while (end > 0 && (text[end - 1] == L' ' || text[end - 1] == L'\t' || text[end - 1] == L'\r' ||
                           text[end - 1] == L'\n'))
            --end;
    };
    const auto ends_with = [&](std::wstring_view tail) {
        return end >= tail.size() && text.compare(end - tail.size(), tail.size(), tail) == 0;
    };
    for (;;) {
        blanks();
        if (ends_with(L"-->")) {
            const size_t open = text.rfind(L"<!--", end - 3);
            if (open == std::wstring::npos) return false;
            end = open;
        } else if (ends_with(L"?>")) {
            const size_t open = text.rfind(L"<?", end - 2);
            if (open == std::wstring::npos) return false;
            end = open;
        } else {
            break;
        }
    }
    if (!ends_with(L">") || root_end.empty()) return false;
    --end;
    blanks();
    return ends_with(root_end);
}

}  // namespace

const XmlElement* XmlElement::child(std::wstring_view tag) const {
    for (const XmlElement& c : children)
        if (c.name == tag) return &c;
    return nullptr;
}

const std::wstring* XmlElement::attribute(std::wstring_view attribute_name) const {
    for (const auto& [n, v] : attributes)
        if (n == attribute_name) return &v;
    return nullptr;
}

std::optional<XmlElement> read_xml(const std::wstring& document) {
    const XmlLite& lite = xmllite();
    if (!lite.create_reader || !lite.create_input) return std::nullopt;
    // The reader is given the text as UTF-8, whatever its declaration says:
    // Wine's reader overruns its buffer on UTF-16 input of more than 16 KB.
    const int size = WideCharToMultiByte(CP_UTF8, 0, document.data(), static_cast<int>(document.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, document.data(), static_cast<int>(document.size()), bytes.data(), size, nullptr,
                        nullptr);
    Owned<IStream> stream;
    stream.p = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    if (!stream.p) return std::nullopt;
    Owned<IXmlReaderInput> input;
    if (FAILED(lite.create_input(stream.p, nullptr, CP_UTF8, FALSE, nullptr, &input.p))) return std::nullopt;
    Owned<IXmlReader> reader;
    if (FAILED(lite.create_reader(iid_xml_reader, reinterpret_cast<void**>(&reader.p), nullptr))) return std::nullopt;
    reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    if (FAILED(reader->SetInput(input.p))) return std::nullopt;

    // The reader's places count UTF-16 units of the document's text.
    const Lines lines(document);
    std::vector<XmlElement> open;
    std::optional<XmlElement> root;
    const auto close = [&](XmlElement element) {
        if (!element.children.empty()) element.text.clear();
        if (open.empty())
            root = std::move(element);
        else
            open.back().children.push_back(std::move(element));
    };
    std::wstring root_end;  // how the root element's text ends
    XmlNodeType type;
    HRESULT hr;
    while ((hr = reader->Read(&type)) == S_OK) {
        switch (type) {
        case XmlNodeType_Element: {
            if (root) return std::nullopt;
            if (open.empty() && reader->IsEmptyElement()) root_end = L"/";
            XmlElement element;
            element.name = local_name_of(*reader.p);
            const size_t name_at = node_offset(*reader.p, lines);
            for (HRESULT a = reader->MoveToFirstAttribute(); a == S_OK; a = reader->MoveToNextAttribute()) {
                // Namespace declarations are not the element's own values.
                const wchar_t* prefix = nullptr;
                UINT prefix_length = 0;
                reader->GetPrefix(&prefix, &prefix_length);
                std::wstring attribute_name = local_name_of(*reader.p);
                if ((prefix_length == 5 && std::wstring_view(prefix, 5) == L"xmlns") || attribute_name == L"xmlns")
                    continue;
                element.attributes.emplace_back(std::move(attribute_name), value_of(*reader.p));
            }
            reader->MoveToElement();
            element.content = lines.place(lines.after_start_tag(name_at));
            if (reader->IsEmptyElement()) {
                element.end = element.content;
                close(std::move(element));
            } else {
                open.push_back(std::move(element));
            }
            break;
        }
        case XmlNodeType_EndElement: {
            if (open.empty()) return std::nullopt;
            XmlElement element = std::move(open.back());
            open.pop_back();
            const size_t name_at = node_offset(*reader.p, lines);
            element.end = lines.place(name_at >= 2 ? name_at - 2 : 0);
            if (open.empty()) {
                const wchar_t* qualified = nullptr;
                UINT qualified_length = 0;
                reader->GetQualifiedName(&qualified, &qualified_length);
                if (qualified) root_end = L"</" + std::wstring(qualified, qualified_length);
            }
            close(std::move(element));
            break;
        }
        case XmlNodeType_Text:
        case XmlNodeType_CDATA:
        case XmlNodeType_Whitespace:
            if (!open.empty()) open.back().text += value_of(*reader.p);
            break;
        default: break;  // the declaration, comments, processing instructions
        }
    }
    if (FAILED(hr) || !open.empty() || !root || !ends_with_root(document, root_end)) return std::nullopt;
    return root;
}

}  // namespace standin
