// File-name tests: extensions of MIDI files, arrangements and sound sources, and file times.
#pragma once
#include <string>

namespace tv {

// The extension with its dot, in lower case; empty when there is none. "/" and "\" both
// separate folders (paths from Windows files).
std::string LowCaseFileExt(const std::string& fileName);
// ".mid", ".midi", ".kar", ".rmi". A text longer than 4 characters that does not start with
// "." is reduced to its extension first; a bare extension must be given in lower case.
bool IsMidiFile(const std::string& fileName);
// As IsMidiFile, and the arrangements ".tvarr" and ".t2arr".
bool IsGoodFileExt(const std::string& fileName);
// A bank, sample, group file or plug-in that can sound a track.
bool SupportedSoundSourceType(const std::string& fileName);
// The name part of a path written here or on Windows ("/" and "\" separate folders).
std::string AnyFileName(const std::string& path);
// The path with its extension replaced (or the extension added when it has none).
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// Last-write time in days since 1899-12-30 (local time); 0 when the file is missing.
double MyFileAge(const std::string& fileName);

} // namespace tv
