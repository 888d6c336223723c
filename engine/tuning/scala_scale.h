// SCALA scales (".scl" files): the imported scale record and the reader of the file's text.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv::engine {

constexpr int kMaxScalaPitches = 128;
// Pitches and deviations in cents are kept below this size (stored settings included).
constexpr double kMaxTuningCents = 1e7;

struct TScalaRec {
    std::string FileName;      // the .scl file
    std::string Desc;          // its description
    bool UseScalaFile = false; // the tuning comes from this scale
    bool Octave = false;       // the scale repeats at the octave
    bool mapChanged = false;   // the key map was changed
    bool hasKeyMap = false;    // a key map was read from the settings
    int32_t NumNotes = 0;      // pitches; never more than Cents holds beyond entry 0
    std::vector<float> Cents;  // entry 0 = 0, then the pitches in cents above the base
    // For each note 1..11 semitones above the key note the scale degree it plays; negative
    // plays equal temperament. Entry 0 is unused.
    std::array<int8_t, 12> KeyMap{};

    // The cents of a degree, or nothing when the scale has no such degree.
    const float* Degree(int degree) const {
        return degree >= 0 && degree <= NumNotes && size_t(degree) < Cents.size()
                   ? &Cents[size_t(degree)]
                   : nullptr;
    }
};

// No scale: names empty, no pitches, flags off, every note mapped to no degree (-i).
void ClearScala(TScalaRec& scala);

// What a .scl text gives: description, pitches (at most 128, fewer when the file holds
// fewer than it announces), whether it repeats at the octave and how many pitch lines could
// not be read (those count as 0 cents).
struct ScalaScaleText {
    std::string Desc;
    std::vector<float> Pitches;
    bool Octave = false;
    int BadItems = 0;
};
ScalaScaleText ReadScalaScale(std::string_view text);

} // namespace tv::engine
