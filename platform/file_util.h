// File services the program relies on: existence, last-write time as a day count, read-only
// test, temporary files, whole-file writes that never leave a half-written file in place,
// rename and copy across file systems, and case-insensitive listings.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// True for a regular file (not a folder, device or pipe).
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Last-write time in days since 1899-12-30, local time, with the fraction of the day; 0 when
// the file is missing.
double FileAge(const std::string& path);
// True when the file exists and its owner may not write it.
bool IsReadOnlyFile(const std::string& path);

// Folder part with its trailing "/" ("" for a bare name); the name part.
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
// The path from the root, resolved against the current folder ("" stays "").
std::string AbsoluteFileName(const std::string& path);

// Creates an empty file with a unique name in the folder (mkstemp) and returns its path;
// empty on failure. The name starts with prefix.
std::string MakeTempFile(const std::string& folder, const std::string& prefix = ".tv");
// Gives a temporary file that will replace target the target's permission bits, or those a
// new file gets under the umask when there is no target (mkstemp leaves it private).
bool GiveModeOfTarget(const std::string& temp, const std::string& target);

bool ReadWholeFile(const std::string& path, std::string& bytes);
// Writes the bytes to a temporary file in the target's folder and renames it over the target;
// on failure the old file stays as it was and false is returned. The new file keeps the old
// file's permission bits.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// rename(); across file systems the file is copied and the source removed.
bool RenameFile(const std::string& from, const std::string& to);
// Copies contents, permission bits and last-write time; the target is replaced whole.
bool CopyFile(const std::string& from, const std::string& to);

// Files under a folder whose names match one of the masks ("*.mid;*.KAR", "*" and "?"
// wildcards, letter case ignored); sorted by path. Sub-folders too when recursive.
std::vector<std::string> ListFiles(const std::string& folder, std::string_view masks,
                                   bool recursive);
bool MatchesMask(std::string_view name, std::string_view mask);
// File names compared with letter case ignored.
bool SameFileName(std::string_view a, std::string_view b);

// Test hook: the next count writes, renames or copies fail as if the disk refused them (the
// tests run as root, where permission bits cannot make a write fail).
void FailNextFileWrites(int count);

} // namespace tv
