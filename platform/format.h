// printf-style formatting into a std::string (the design's Format), locale-independent for
// the program's own texts.
#pragma once
#include <cstdarg>
#include <string>

namespace tv {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* fmt, va_list args);

} // namespace tv
