/*
 * Parses chord definitions into interval bit masks and turns a mask into the keys to insert.
 * ChordLibrary caches the result of ReadChordFile, which reads each value through
 * ReadChordIntervals and looks up a line number only for an error message. ChordKeys builds on
 * ChordBarIntervals, so the drawn bars and the inserted keys follow the same limits.
 */
#include "editors/midi/chord_file.h"

#include "core/file_types.h"
#include "platform/format.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace tv {
namespace {

std::string Trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// The whole trimmed text must be a number that fits an int: "7x", "1 2" and an empty text fail. A
// leading plus is stepped over because std::from_chars does not accept one.
bool StrictInt(const std::string& text, int& value) {
    const std::string t = Trimmed(text);
    const char* first = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
    const char* last = t.data() + t.size();
    if (first == last) return false;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
}

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The 1-based line of the section's key in the file's text; 0 when not found.
int LineOf(const MemIniFile& ini, const std::string& section, const std::string& key) {
    // Searches the text again, as the values read from the sections carry no line numbers.
    std::istringstream text(ini.GetText());
    std::string line;
    bool inSection = false;
    for (int n = 1; std::getline(text, line); ++n) {
        const std::string t = Trimmed(line);
        if (!t.empty() && t.front() == '[') {
            const size_t close = t.find(']');
            // A header without a closing bracket matches no section, so the keys below it are
            // passed over.
            inSection = close != std::string::npos && SameText(t.substr(1, close - 1), section);
        } else if (inSection) {
            const size_t eq = t.find('=');
            if (eq != std::string::npos && SameText(Trimmed(t.substr(0, eq)), key)) return n;
        }
    }
    return 0;
}

} // namespace

bool ReadChordIntervals(const std::string& value, uint32_t& intervals, std::string& bad) {
    intervals = 0;
    std::istringstream parts(value);
    std::string part;
    // "0,4,7" sets bits 0, 4 and 7, which is 145. An empty value yields no parts and succeeds with
    // no intervals, while the empty part in "4,,7" is an error.
    for (int n = 0; n < 5 && std::getline(parts, part, ','); ++n) {
        int v = 0;
        if (!StrictInt(part, v)) {
            bad = part;
            return false;
        }
        if (v >= 0 && v <= 31) intervals |= 1u << v;
    }
    return true;
}

ChordFileRead ReadChordFile(const MemIniFile& ini) {
    ChordFileRead read;
    for (const std::string& section : ini.ReadSections()) {
        ChordGroup group{section, {}};
        for (const auto& [name, value] : ini.ReadSectionValues(section)) {
            ChordDef chord{name, 0};
            std::string bad;
            if (!ReadChordIntervals(value, chord.Intervals, bad)) {
                read.Error =
                    Format("%s, line %d: '%s' is not a valid integer value", ini.FileName().c_str(),
                           LineOf(ini, section, name), bad.c_str());
                // The group being read is dropped, as it is added only after its last chord.
                return read;
            }
            group.Chords.push_back(std::move(chord));
        }
        read.Groups.push_back(std::move(group));
    }
    return read;
}

std::vector<int> ListedChordGroups(const std::vector<ChordGroup>& groups) {
    std::vector<int> listed;
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groups[i].Chords.empty()) listed.push_back(int(i));
    return listed;
}

bool ChordLibrary::Load(const std::string& fileName) {
    const double age = MyFileAge(fileName);
    // The age is compared exactly, which works because it is stored as returned, without
    // arithmetic.
    if (age == age_) return false;
    // Kept even if the read then reports an error, so a faulty file is not parsed again until its
    // age changes.
    age_ = age;
    read_ = ReadChordFile(MemIniFile(fileName));
    return true;
}

std::vector<int> ChordBarIntervals(uint32_t intervals, int max) {
    std::vector<int> bars;
    // The interval 0 counts towards max as well.
    for (int i = 0; i <= 24 && int(bars.size()) < max; ++i)
        if (intervals & (1u << i)) bars.push_back(i);
    return bars;
}

std::vector<int> ChordKeys(int root, uint32_t intervals) {
    std::vector<int> keys{root};
    // Root 60 with the intervals 0, 4 and 7 gives 60, 64 and 67; root 125 with the same intervals
    // gives only 125.
    for (int i : ChordBarIntervals(intervals))
        if (i > 0 && root + i <= 127) keys.push_back(root + i);
    return keys;
}

} // namespace tv
