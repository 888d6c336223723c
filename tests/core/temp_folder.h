// A fresh folder under the test's TMPDIR, with helpers to write files into it.
#pragma once
#include "platform/file_util.h"
#include "platform/folders.h"

#include <cstdlib>
#include <string>

namespace tv::test {

inline std::string NewTempFolder() {
    std::string pattern = SystemTempFolder() + "tvXXXXXX";
    char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string();
}

// Writes the bytes, creating the folders on the way.
inline std::string PutFile(const std::string& path, const std::string& bytes) {
    ForceDirectories(ExtractFilePath(path));
    WriteFileAtomic(path, bytes);
    return path;
}

} // namespace tv::test
