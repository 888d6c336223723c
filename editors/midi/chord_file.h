// The chord definitions of the piano roll's chord drawing: an INI text whose sections are chord
// groups and whose keys are chords, each valued with up to five comma-separated intervals in
// semitones above the root. Read again only when the file's age changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class MemIniFile;

struct ChordDef {
    std::string Name;
    uint32_t Intervals = 0; // bit i: the interval i (0..31 read, 0..24 used)
};

struct ChordGroup {
    std::string Name;
    std::vector<ChordDef> Chords;
};

struct ChordFileRead {
    std::vector<ChordGroup> Groups; // every section read, in file order
    // Empty, or the conversion error naming the file and line; the groups before it stay.
    std::string Error;
};

// The intervals of one chord value; false with bad set to the first part that is no integer.
// Parts beyond the fifth are ignored, values outside 0..31 set nothing.
bool ReadChordIntervals(const std::string& value, uint32_t& intervals, std::string& bad);

// Every section of the loaded chord file, stopping at the first value that is no integer.
ChordFileRead ReadChordFile(const MemIniFile& ini);

// The indices of the groups that have at least one chord: the n-th listed group is the n-th
// group with chords.
std::vector<int> ListedChordGroups(const std::vector<ChordGroup>& groups);

// The chord file with the age of its last read: Load reads it only when its age changed.
class ChordLibrary {
public:
    // True when the file was read (its age differs from the last read's).
    bool Load(const std::string& fileName);
    const ChordFileRead& Chords() const { return read_; }

private:
    double age_ = 0; // a missing file (age 0) is never read
    ChordFileRead read_;
};

// The intervals 0..24 of a chord, ascending, at most max of them (the holder's bars).
std::vector<int> ChordBarIntervals(uint32_t intervals, int max = 5);

// The keys a chord inserts: the root first, then root + i for each interval 1..24 of the bars;
// the interval 0 (the root itself) and keys above 127 are left out.
std::vector<int> ChordKeys(int root, uint32_t intervals);

} // namespace tv
