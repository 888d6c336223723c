// A release note's rich text as HTML for a text browser, and as plain text. Handles the subset
// release notes use: groups, paragraphs, line breaks, tabs, bold, italic, underline, font size,
// "\'hh" (Windows-1252), "\uN" with "\ucN", skipped destinations and HYPERLINK fields. Nesting
// and size are bounded: a note nested deeper than kMaxRtfDepth stops there.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tv {

inline constexpr int kMaxRtfDepth = 64;
inline constexpr size_t kMaxRtfBytes = 4u << 20;

// Nothing for a text that is no rich text ("{\rtf" missing) or is larger than kMaxRtfBytes.
std::optional<std::string> RtfToHtml(std::string_view rtf);
std::optional<std::string> RtfToPlainText(std::string_view rtf);

// Links in a note open only with these schemes.
bool IsOpenableLink(std::string_view url);

} // namespace tv
