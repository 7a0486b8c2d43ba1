// Text made safe for the places the public pages and the API put it.
#pragma once

#include <string>

// For HTML text and attribute values.
std::string HtmlEscape(const std::string& text);
// The inside of a JSON string: quotes, backslashes and control characters
// escaped, and "<", ">" and "&" too, so the text is harmless even when a
// reader pastes it into a page. Bytes above 127 come out as \u00XX.
std::string JsonEscape(const std::string& text);
// A stored name without the blanks the game pads it with.
std::string ShownName(const std::string& name);
// Unix time as "2026-12-13T02:40:37Z"; "" for 0 (not known).
std::string IsoUtc(long long unixTime);
