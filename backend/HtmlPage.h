#pragma once
// The back end's small web pages: one plain layout, and every text from outside escaped before it
// goes into one.
#include <string>
#include <string_view>

class HtmlPage {
public:
    // `text` with &, <, >, " and ' written as character references.
    static std::string Escape(std::string_view text);
    // A whole page: `title` (escaped here) and `body`, which is already HTML.
    static std::string Write(std::string_view title, std::string_view body);
    // One paragraph of escaped text.
    static std::string Paragraph(std::string_view text);
};
