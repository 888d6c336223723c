// Moving a file without ever replacing another one.
#pragma once
#include <string>

namespace tv {

// Moves a file but never replaces one: false when the target exists. Across file systems the
// file is copied (complete before it appears) and the source removed; a symbolic link is moved
// as a link. Refused like the other writes after FailNextFileWrites.
bool MoveFileNoReplace(const std::string& from, const std::string& to);

} // namespace tv
