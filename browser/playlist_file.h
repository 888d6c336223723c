// Favourites-list files (".playlist"): one entry per line, a MIDI or arrangement file or a folder
// followed by "/*" (its MIDI files) or "/**" (also those of all sub-folders). Written as UTF-8
// with CR LF and no byte-order mark; read with a UTF-8 or UTF-16 byte-order mark, else as UTF-8,
// else as Windows-1252. Lists made on Windows ("\*", "\**", "\*.*") are read too.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The folder and depth of a folder entry.
struct FolderEntry {
    std::string Folder; // without the trailing separator
    bool Recursive = false;
};

// The folder entry a list line stands for ("/*", "/**", "/*.*" or the same after "\"); nothing
// for a file entry.
std::optional<FolderEntry> ParseFolderEntry(std::string_view entry);
// The entry written for a folder: folder + "/**" or "/*".
std::string FolderEntryText(std::string_view folder, bool recursive);

// The entries of a list file's bytes: empty lines and control characters are left out, folder
// entries come out in the "/*" and "/**" forms.
std::vector<std::string> ParsePlayList(std::string_view bytes);
// The file's bytes for the entries.
std::string FormatPlayList(const std::vector<std::string>& entries);

// Reads a list file; false (entries untouched) when it cannot be read.
bool ReadPlayListFile(const std::string& path, std::vector<std::string>& entries);
// Writes a list file whole; false (the old file kept) when it cannot be written.
bool WritePlayListFile(const std::string& path, const std::vector<std::string>& entries);

} // namespace tv
