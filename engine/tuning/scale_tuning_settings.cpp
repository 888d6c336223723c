// The tuning as the program settings and arrangements keep it: section "Options" and the
// imported scale in section "SCALA scale".
#include "engine/tuning/scale_tuning.h"

#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace tv::engine {
namespace {

constexpr const char* kOptions = "Options";
constexpr const char* kScala = "SCALA scale";

// Keeps empty parts, so "1,,2" gives three parts and an empty text gives one. GetDefaults checks
// the number of parts, so a key that is absent fails that check instead of shifting values to
// other notes.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Rejects NaN, infinities and magnitudes of kMaxTuningCents or more, so none of them can reach the
// table from stored text.
float FiniteOr(double value, float fallback) {
    return std::isfinite(value) && std::fabs(value) < kMaxTuningCents ? float(value) : fallback;
}

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    // Nine significant digits identify any float, so shorter forms are tried first: 701.955
    // already reads back at six digits.
    for (int digits = 6; digits < 9; ++digits) {
        const std::string text = Format("%.*g", digits, double(value));
        if (float(GetFloatVal(text)) == value) return text;
    }
    return Format("%.9g", double(value));
}

} // namespace

void ScaleTuning::GetDefaults(const MemIniFile& ini, bool fromArrangement) {
    ClearScala(ScalaFile);
    if (fromArrangement) {
        DefaultRootKey = 0;
        AddOctaveSize = 0;
        AnchorNote = 60;
    }
    // The stored tuning, or "Equal Temperament" (the first entry) when it is unknown.
    const std::string stored = ini.ReadString(kOptions, "Tuning scale");
    int index = 0;
    for (size_t i = 0; i < names_.size(); ++i)
        if (!stored.empty() && strcasecmp(names_[i].c_str(), stored.c_str()) == 0) index = int(i);
    // Select clears missingName_ and the old scale, so an unknown name can be remembered, and a
    // stored scale loaded, only after it.
    Select(index);
    if (index == 0 && !stored.empty() &&
        (names_.empty() || strcasecmp(names_[0].c_str(), stored.c_str()) != 0))
        missingName_ = stored;
    // An arrangement leaves the default tuning alone; only the program settings choose it.
    if (!fromArrangement && index < int(names_.size())) defaultName_ = names_[size_t(index)];

    if (ini.SectionExists(kScala)) {
        TScalaRec& s = ScalaFile;
        s.FileName = ini.ReadString(kScala, "Source file");
        s.Desc = ini.ReadString(kScala, "Description", "?");
        s.NumNotes = std::clamp(ini.ReadInteger(kScala, "Scala Size", 0), 0, kMaxScalaPitches);
        s.UseScalaFile = s.NumNotes >= 1;
        if (s.UseScalaFile) {
            ShowScalaText();
            const std::vector<std::string> parts =
                Split(ini.ReadString(kScala, "Scale cents"), ';');
            // The base counts as a part, so three pitches need four, as in 0;386.3;702;1200. With
            // any other count the scale is dropped and the table is built from the deviations
            // Select loaded.
            if (int(parts.size()) != s.NumNotes + 1) {
                s.UseScalaFile = false;
                s.NumNotes = 0;
            } else {
                s.Cents.assign(1, 0.0f);
                for (size_t p = 1; p < parts.size(); ++p)
                    s.Cents.push_back(FiniteOr(GetFloatVal(parts[p]), 0));
                // The flag is not stored but derived from the last pitch, which must be exactly
                // 1200 cents.
                s.Octave = s.Cents[size_t(s.NumNotes)] == 1200.0f;
            }
        }
        const std::vector<std::string> map = Split(ini.ReadString(kScala, "Key map"), ',');
        if (s.UseScalaFile && map.size() == 11) {
            s.hasKeyMap = true;
            for (int i = 1; i <= 11; ++i) {
                // In a scale of 7 pitches 6 is kept, while 7, 2.5 or -3 become -i. NumNotes is at
                // most 128, so an accepted degree is at most 127 and fits int8_t.
                const double degree = GetFloatVal(map[size_t(i - 1)]);
                // An entry naming no degree of the scale plays equal temperament.
                s.KeyMap[size_t(i)] =
                    degree >= 0 && degree < s.NumNotes && degree == std::floor(degree)
                        ? int8_t(degree)
                        : int8_t(-i);
            }
        } else if (s.UseScalaFile && s.NumNotes == 12) {
            // Without a usable stored map, twelve pitches get the same one-to-one map as on
            // import.
            for (int i = 1; i <= 11; ++i)
                s.KeyMap[size_t(i)] = int8_t(i);
        }
        if (s.UseScalaFile) {
            // The deviations are not stored with a scale; they are worked out from its pitches
            // through the key map, so the map must be complete by now.
            for (int i = 1; i <= 11; ++i) {
                const float* cents = s.Degree(s.KeyMap[size_t(i)]);
                SetDeviation(i, cents ? *cents - 100.0 * i : 0.0);
            }
            // Replaces the flags Select set for the named tuning: a scale's deviations can be
            // edited, but it is no list entry to save or delete.
            deviationsEnabled_ = true;
            deleteEnabled_ = saveEnabled_ = false;
            mapEnabled_ = s.NumNotes != 12;
        }
    }
    const int root = ini.ReadInteger(kOptions, "Tuning root key", 0);
    // A key outside 0 to 11 falls back to 0, while SetRootKey moves it to the nearest limit: 14
    // gives 0 here and 11 there.
    rootKey_ = root >= 0 && root <= 11 ? root : 0;
    if (!fromArrangement) DefaultRootKey = rootKey_;
    AddOctaveSize = FiniteOr(ini.ReadFloat(kOptions, "Add Octave Size", 0), 0);
    AnchorNote = uint8_t(std::clamp(ini.ReadInteger(kOptions, "Anchor note", 60), 0, 127));
    // Select built the table with the previous key note and without the scale, so it is built
    // again once both are known.
    CreateScaleTuning();
}

void ScaleTuning::SaveTuning(MemIniFile& arr) const {
    const TScalaRec& s = ScalaFile;
    if (!s.UseScalaFile && !missingName_.empty())
        arr.WriteString(kOptions, "Tuning scale", missingName_);
    else if (Selected() < 0 || s.UseScalaFile)
        arr.DeleteKey(kOptions, "Tuning scale");
    else
        arr.WriteString(kOptions, "Tuning scale", names_[size_t(Selected())]);
    // The key note too: without it a tuning read back would sound in another key.
    arr.WriteInteger(kOptions, "Tuning root key", rootKey_);
    arr.WriteString(kOptions, "Add Octave Size", FloatText(AddOctaveSize));
    arr.WriteInteger(kOptions, "Anchor note", AnchorNote);
    if (!s.UseScalaFile) {
        // GetDefaults would load a scale left over from an earlier save in place of the named
        // tuning.
        arr.EraseSection(kScala);
        return;
    }
    arr.WriteString(kScala, "Source file", s.FileName);
    arr.WriteString(kScala, "Description", s.Desc);
    arr.WriteInteger(kScala, "Scala Size", s.NumNotes);
    // Writes the base and then NumNotes pitches, the count GetDefaults insists on.
    std::string cents = "0";
    for (int d = 1; d <= s.NumNotes; ++d)
        cents += ";" + FloatText(s.Degree(d) ? *s.Degree(d) : 0.0f);
    arr.WriteString(kScala, "Scale cents", cents);
    // Unmapped notes are written as negative numbers, such as -4 for note 4, and GetDefaults turns
    // them back into the same value.
    std::string map;
    for (int i = 1; i <= 11; ++i)
        map += Format(i > 1 ? ",%d" : "%d", int(s.KeyMap[size_t(i)]));
    arr.WriteString(kScala, "Key map", map);
}

} // namespace tv::engine
