#pragma once
// The one reader of the stand-in's XML documents: Windows' own XmlLite
// (IXmlReader) turned into a tree of elements. Entity and character
// references are resolved and CDATA sections read as text, as the service
// reads a document; a document type declaration is refused.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

// A place in a document's text: 1-based line, and column in UTF-16 units.
struct TextPlace {
    int line = 0;
    int column = 0;
};

struct XmlElement {
    std::wstring name;  // local name: the task namespace is not looked at
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    // The text of an element without child elements (text, CDATA and
    // blanks together); empty for one with children.
    std::wstring text;
    std::vector<XmlElement> children;
    TextPlace content;  // the first character after the start tag
    TextPlace end;      // the "<" of the end tag (the content's place for <Tag/>)

    const XmlElement* child(std::wstring_view tag) const;
    const std::wstring* attribute(std::wstring_view attribute_name) const;
};

// The root element of a well-formed document; none otherwise, or when the
// reader cannot be loaded.
std::optional<XmlElement> read_xml(const std::wstring& document);

}  // namespace standin
