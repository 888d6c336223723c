/*
 * Builds a chord's text from a root letter, an accidental and a type name taken from one of two
 * parallel tables.
 */
#include "core/chord_names.h"

namespace tv {
namespace {

constexpr const char* kAccidentals[8] = {"bbb", "bb", "b", "", "#", "##", "###", "?"};

constexpr const char* kLongTypes[35] = {
    "Maj",  "Maj6",    "Maj7",   "Maj7#11", "Maj9",   "Maj7+9",  "Maj6+9",  "aug",       "min",
    "min6", "min7",    "min7b5", "min9",    "min7+9", "min7+11", "minMaj7", "minMaj7+9", "dim",
    "dim7", "7th",     "7sus4",  "7b5",     "7+9",    "7#11",    "7+13",    "7+b9",      "7+b13",
    "7#9",  "Maj7aug", "7aug",   "1+8",     "1+5",    "sus4",    "1+2+5",   "cc",
};

// Must match kLongTypes index for index, because ct selects from either table.
constexpr const char* kShortTypes[35] = {
    "",     "6",     "7",     "7#11", "9",    "7+9",   "6+9",   "aug",   "m",
    "m6",   "m7",    "m7b5",  "m9",   "m7+9", "m7+11", "mM7",   "mM7+9", "dim",
    "dim7", "7th",   "7sus4", "7b5",  "7+9",  "7#11",  "7+13",  "7+b9",  "7+b13",
    "7#9",  "M7aug", "7aug",  "1+8",  "1+5",  "sus4",  "1+2+5", "cc",
};

} // namespace

std::string ChordName(uint8_t cr, uint8_t ct, bool shortNames) {
    // The low three bits pick the letter and the high half the accidental: 0x41 gives index 1 and
    // index 4, so "C#". Bit 3 is ignored.
    std::string name(1, "?CDEFGAB"[cr % 8]);
    name += kAccidentals[(cr / 16) % 8];
    if (ct < 35)
        name += shortNames ? kShortTypes[ct] : kLongTypes[ct];
    else
        name += "?";
    // Long combinations lose their tail: "C###minMaj7+9" becomes "C###minMaj".
    if (name.size() > 10) name.resize(10);
    return name;
}

} // namespace tv
