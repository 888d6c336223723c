/*
 * Converts favourites lists between the bytes of a file and a vector of entry lines. Reading
 * decodes the bytes, splits them at line feeds, cleans each line and rewrites folder entries in
 * one form; writing joins the entries again. The functions share no state, and the reader uses the
 * same folder parsing and formatting that other callers get.
 */
#include "browser/playlist_file.h"

#include "platform/file_util.h"
#include "platform/text_codec.h"

#include <cstdint>

namespace tv {
namespace {

// The two-byte marks are tested first and cut off before decoding; true stands for the high byte
// coming first.
std::string DecodeListText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return Utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return Utf16ToUtf8(bytes.substr(2), true);
    return DecodeTextFile(bytes); // UTF-8 (its mark dropped), else Windows-1252
}

// The line without control characters and without blanks at its ends.
std::string CleanLine(std::string_view line) {
    std::string clean;
    clean.reserve(line.size());
    // Splitting at line feeds leaves the carriage return of a CR LF ending, which goes here.
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 names
    // would lose them.
    for (char c : line)
        if (uint8_t(c) >= 0x20 && c != 0x7F) clean += c;
    const size_t first = clean.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return clean.substr(first, clean.find_last_not_of(' ') - first + 1);
}

std::string NormalizeEntry(std::string line) {
    if (const auto folder = ParseFolderEntry(line))
        return FolderEntryText(folder->Folder, folder->Recursive);
    return line;
}

} // namespace

std::optional<FolderEntry> ParseFolderEntry(std::string_view entry) {
    struct Form {
        std::string_view Tail;
        bool Recursive;
    };
    static constexpr Form forms[] = {{"/**", true},    {"\\**", true}, {"/*.*", false},
                                     {"\\*.*", false}, {"/*", false},  {"\\*", false}};
    for (const Form& f : forms)
        if (entry.size() > f.Tail.size() && entry.ends_with(f.Tail))
            return FolderEntry{std::string(entry.substr(0, entry.size() - f.Tail.size())),
                               f.Recursive};
    // The root folder itself.
    if (entry == "/**" || entry == "/*") return FolderEntry{"", entry == "/**"};
    return std::nullopt;
}

std::string FolderEntryText(std::string_view folder, bool recursive) {
    std::string text(folder);
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    if (text == "/") text.clear();
    return text + (recursive ? "/**" : "/*");
}

std::vector<std::string> ParsePlayList(std::string_view bytes) {
    const std::string text = DecodeListText(bytes);
    std::vector<std::string> entries;
    size_t start = 0;
    // After a final line feed, start equals the size once more; that pass yields an empty line,
    // which is dropped, and end + 1 then ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = CleanLine(std::string_view(text).substr(start, end - start));
        if (!line.empty()) entries.push_back(NormalizeEntry(std::move(line)));
        start = end + 1;
    }
    return entries;
}

std::string FormatPlayList(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& e : entries)
        text += e + "\r\n";
    return text;
}

bool ReadPlayListFile(const std::string& path, std::vector<std::string>& entries) {
    std::string bytes;
    if (!FileExists(path) || !ReadWholeFile(path, bytes)) return false;
    entries = ParsePlayList(bytes);
    return true;
}

bool WritePlayListFile(const std::string& path, const std::vector<std::string>& entries) {
    return WriteFileAtomic(path, FormatPlayList(entries));
}

} // namespace tv
