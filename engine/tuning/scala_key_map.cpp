/*
 * Turns key map text into twelve scale degrees, or into the first reason it cannot be used, and
 * words that reason for the user. ReadScalaKeyMap collects seven header numbers and then the
 * mapping entries in one pass, and judges them only after the whole text is read. On failure
 * Entries keeps its zeros, so callers must look at Result first; KeyMapErrorText builds its
 * message from the same record.
 */
#include "engine/tuning/scala_key_map.h"

#include "engine/tuning/scala_scale.h"
#include "platform/format.h"
#include "platform/text_codec.h"

#include <charconv>
#include <vector>

namespace tv::engine {
namespace {

constexpr int kHeaderItems = 7;

// std::from_chars accepts no leading plus, so it is removed first. "+7" gives 7, while "7x", "7.5"
// and numbers too large for an int fail.
bool Whole(std::string_view text, int& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool Decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

ScalaKeyMapText ReadScalaKeyMap(std::string_view text, int numNotes) {
    std::vector<int> header;
    std::vector<int> entries; // the first 13 entries
    int count = 0;
    int bad = 0; // entries that are no degree, "x" or empty line
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t eol = text.find('\n', pos);
        const std::string_view raw =
            text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        // The mark is looked for before trimming, so only a line whose very first character is "!"
        // is skipped.
        if (!raw.empty() && raw.front() == '!') continue;
        const std::string_view line = TrimControls(raw);
        int value = -1;
        const bool whole = Whole(line, value);
        if (!whole) value = -1;
        if (int(header.size()) < kHeaderItems) {
            // Lines that are not numbers are passed over here. A decimal such as 440.0 takes its
            // slot as -1, which keeps the later header items at their indexes.
            if (whole || Decimal(line)) header.push_back(value);
            continue;
        }
        // An unmapped entry ("x", or a degree the scale does not have) is stored as -n; text
        // or a number no scale has as a degree is a bad item.
        if (whole ? value < 0 || value >= kMaxScalaPitches : !line.empty() && line != "x") ++bad;
        const int n = count++;
        // With 12 notes, entry 4 becomes -4 for "x" and also for "15". Thirteen are kept because
        // the check for a closing entry needs the last one; count still covers them all.
        if (n < 13) entries.push_back(value < 0 || value >= numNotes ? -n : value);
    }
    // A header that ended early is padded with -1, so both reads below stay in range and a missing
    // last item fails the note count check.
    header.resize(kHeaderItems, -1);
    ScalaKeyMapText map;
    const int size = header[0], formalOctave = header[6];
    if (numNotes != formalOctave) {
        map.Result = ScalaKeyMapText::Check::WrongNoteCount;
        map.Found = formalOctave;
        map.Expected = numNotes;
        return map;
    }
    if (size != 12) {
        map.Result = ScalaKeyMapText::Check::BadOctaveSize;
        map.Found = size;
        map.Expected = 12;
        return map;
    }
    // With 12 notes, a thirteenth line of "12" is no degree of the scale, was stored as -12 and is
    // dropped. A thirteenth line of "0" stays and makes the count wrong.
    if (count == 13 && entries[12] < 0) count = 12; // a closing unmapped entry is dropped
    if (count != 12) {
        map.Result = ScalaKeyMapText::Check::WrongMappingCount;
        map.Found = count;
        map.Expected = 12;
        return map;
    }
    if (bad > 0) {
        map.Result = ScalaKeyMapText::Check::BadItems;
        map.Found = bad;
        return map;
    }
    // The count check guarantees at least twelve stored entries by this point.
    for (size_t n = 0; n < 12; ++n)
        map.Entries[n] = int8_t(entries[n]);
    return map;
}

std::string KeyMapErrorText(const ScalaKeyMapText& map) {
    switch (map.Result) {
    case ScalaKeyMapText::Check::Ok:
        return {};
    case ScalaKeyMapText::Check::WrongNoteCount:
        return Format(
            "Wrong number of notes to map  (found %d, expected %d). Will not use key map.",
            map.Found, map.Expected);
    case ScalaKeyMapText::Check::BadOctaveSize:
        return Format("Bad size of an octave  (found %d, expected %d). Will not use key map.",
                      map.Found, map.Expected);
    case ScalaKeyMapText::Check::WrongMappingCount:
        return Format(
            "Wrong number ofmappings in the file  (found %d, expected %d). Will not use key map.",
            map.Found, map.Expected);
    case ScalaKeyMapText::Check::BadItems:
        return "There were " + std::to_string(map.Found) + " items in the file!";
    }
    // Reached only if Result holds a value outside the enumeration.
    return {};
}

} // namespace tv::engine
