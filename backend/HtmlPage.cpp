#include "backend/HtmlPage.h"

std::string HtmlPage::Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string HtmlPage::Write(std::string_view title, std::string_view body) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
    page += Escape(title);
    page +=
        "</title><style>body{font-family:sans-serif;max-width:40em;margin:2em auto;padding:0 1em;"
        "color:#222}h1{color:#0a5c36}input,button{font-size:1em;padding:.4em;margin:.3em 0}</style></head><body><h1>";
    page += Escape(title);
    page += "</h1>\n";
    page += body;
    page += "\n</body></html>\n";
    return page;
}

std::string HtmlPage::Paragraph(std::string_view text) { return "<p>" + Escape(text) + "</p>\n"; }
