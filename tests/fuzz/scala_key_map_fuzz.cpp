// The SCALA key map reader on arbitrary text; the first byte is the scale's note count. Every
// accepted entry n names a degree of the scale or is unmapped (-n).
#include "engine/tuning/scala_key_map.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int numNotes = data[0] % 130;
    const auto map = tv::engine::ReadScalaKeyMap(
        std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), numNotes);
    if (map.Result == tv::engine::ScalaKeyMapText::Check::Ok)
        for (int n = 0; n < 12; ++n) {
            const int entry = map.Entries[size_t(n)];
            if (entry != -n && (entry < 0 || entry >= numNotes)) std::abort();
        }
    (void)tv::engine::KeyMapErrorText(map);
    return 0;
}
