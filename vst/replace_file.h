// Writing a whole file through a temporary file beside it and a rename, so a failed write
// never leaves a half-written file in place of the old one.
#pragma once
#include <cstddef>
#include <string>

namespace tv {

// False when the file could not be written; the target is then unchanged.
bool WriteFileReplacing(const std::string& file, const void* data, std::size_t size);

} // namespace tv
