// Which names a new SoundFont file may have.
#pragma once
#include <string_view>

namespace tv {

// The characters a file name may not hold, as the new-name dialog shows them.
inline constexpr const char* kInvalidNameChars = "\\ / : * ? \" < > |";

// A non-empty name without \ / : * ? " < > |, NUL or control characters.
bool ValidSf2FileName(std::string_view name);

} // namespace tv
