// Any bytes as a release note: both conversions end, and a note's plain text never holds more
// characters than the note has bytes (each byte gives at most one character).
#include "options/support/rtf_to_html.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    const auto html = tv::RtfToHtml(rtf);
    const auto text = tv::RtfToPlainText(rtf);
    if (html.has_value() != text.has_value()) std::abort();
    if (text && text->size() > 4 * size) std::abort();
    return 0;
}
