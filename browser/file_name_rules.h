// Name rules of the file dialogs: which extensions a list filter makes good, which characters a
// typed name may hold, and the path pieces the dialogs join and compare. Folder paths end in "/".
#pragma once
#include <string>
#include <string_view>

namespace tv::browser {

// An extension (with its dot) is good when its lower-case form occurs in the filter text
// ("*.midi" makes ".mid" good); a filter of "*" or "*.*" makes every extension good.
bool IsGoodExt(std::string_view ext, std::string_view filter);
// The extension of a file name is good (a name without extension is not).
bool GoodExtension(std::string_view fileName, std::string_view filter);

// The extension of the name part with its dot, as typed; empty when there is none.
std::string ExtOf(std::string_view path);
// A path may hold no NUL, no control character and no wildcard ("*", "?").
bool ValidPathChars(std::string_view text);
// No NUL and no control character: the text can be joined to a folder.
bool JoinableText(std::string_view text);
// As ValidPathChars, and no folder separator.
bool ValidNameChars(std::string_view name);

// Folder part with its trailing "/" (empty for a bare name) and name part.
std::string FolderPart(std::string_view path);
std::string NamePart(std::string_view path);
// Two leading separators: a network path, which the dialogs leave alone.
bool IsNetworkPath(std::string_view path);
// The path without trailing separators; the root stays "/".
std::string WithoutTrailingSeparators(std::string_view path);
// The path with one trailing "/".
std::string WithTrailingSeparator(std::string_view path);
// text joined to folder when relative, then "." and ".." resolved and repeated "/" merged
// (without looking at the disk); a trailing "/" is kept.
std::string GetCanon(std::string_view folder, std::string_view text);

} // namespace tv::browser
