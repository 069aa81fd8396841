#pragma once
// Text as a page holds it: the file's bytes shown as characters, never as
// markup, and pictures inside the page as data: addresses.

#include <string>
#include <string_view>

namespace report {

// The bytes as display_text shows them, with &, <, >, " and ' escaped.
void append_html_text(std::string& out, std::string_view bytes);
std::string html_text(std::string_view bytes);

// "data:image/svg+xml;base64,..." for the bytes of a file of that type.
std::string data_address(std::string_view media_type, std::string_view bytes);

}  // namespace report
