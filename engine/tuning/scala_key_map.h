// SCALA key maps (".kbm" files): which scale degree each key of a 12-key octave plays.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv::engine {

struct ScalaKeyMapText {
    enum class Check { Ok, WrongNoteCount, BadOctaveSize, WrongMappingCount, BadItems };
    Check Result = Check::Ok;
    int Found = 0, Expected = 0; // the numbers the error names (BadItems: how many in Found)
    // Entry n: the scale degree of key n above the map's first key, or -n when unmapped.
    std::array<int8_t, 12> Entries{};
};

// Reads a .kbm text for a scale of numNotes pitches.
ScalaKeyMapText ReadScalaKeyMap(std::string_view text, int numNotes);

// The error box text of a failed check (empty for Ok).
std::string KeyMapErrorText(const ScalaKeyMapText& map);

} // namespace tv::engine
