// The beat and bar lines of a song from tick 0 onwards, through its time-signature changes: the
// grid of the piano roll, the bar numbers of its ruler and the bar lines of its overview all
// walk the song the same way, one beat at a time.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tv {

class TMidiIO;

// The end of one beat.
struct BeatLine {
    double X = 0;        // pixels from tick 0
    bool BarEnd = false; // the line ends a bar (a signature change ends one too)
    bool Change = false; // a new time signature starts here
    int BeatsPerBar = 4; // the signature in force from here on
    int BeatLen = 4;
    int NextBar = 2; // the number of the bar that starts here (counted while bars end)
};

class BeatWalk {
public:
    // pixelsPerQuarter > 0; a song without bar size must not be walked.
    BeatWalk(const TMidiIO& io, double pixelsPerQuarter);
    // Pixels of the beat that starts at the last line.
    double BeatWidth() const { return beatPixels_; }
    // The line at the end of the next beat.
    BeatLine Next();

private:
    void Use(int beatsPerBar, int beatLen);

    const TMidiIO& io_;
    double pixelsPerQuarter_;
    double tick_ = 0, ticksPerBeat_ = 0, beatPixels_ = 0;
    int beat_ = 0, bar_ = 1, beatsPerBar_ = 4, beatLen_ = 4;
    size_t signature_ = 0;
};

} // namespace tv
