// Key detection: the key whose scale leaves out the fewest of the song's first notes.
#include "core/song.h"
#include "core/track_merge.h"
#include "platform/log.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tv {
namespace {

// Upper limit on the notes FirstMelodicNotes gathers, so the key follows the opening of the song;
// a shorter song gives what it has.
constexpr int kMaxNotes = 200;
constexpr const char* kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};

struct Scale {
    const char* Name;
    std::array<int, 7> Steps;
};
// GetKeySignature addresses this table by position: score and tonic 0 are major, 1 lydian, 2
// minor, so a change of order must be repeated there.
constexpr Scale kScales[3] = {{"major", {0, 2, 4, 5, 7, 9, 11}},
                              {"lydian", {0, 2, 4, 6, 7, 9, 11}},
                              {"minor", {0, 2, 3, 5, 7, 8, 10}}};

// The first notes of the melodic tracks merged by tick (ties to the lower track).
std::vector<uint8_t> FirstMelodicNotes() {
    SongGlobals& song = Song();
    MergedTracks merged([](const TrackDataRec& ev) { return ev.Ctrl == kNoteOn; });
    const int last = std::clamp(song.NumMidiTracks, 0, 255);
    for (int t = 1; t <= last; ++t) {
        const TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        // Channel 9 is the drum channel, whose note numbers stand for instruments rather than
        // pitches and would distort the count.
        if (ti.NumNotes > 0 && ti.DefMidiChnl >= 0 && ti.DefMidiChnl <= 15 && ti.DefMidiChnl != 9)
            merged.Add(ti.Data);
    }
    std::vector<uint8_t> keys;
    while (keys.size() < kMaxNotes) {
        const TrackDataRec* ev = merged.Next();
        if (!ev) break;
        keys.push_back(ev->Note);
    }
    return keys;
}

} // namespace

// Counts the notes per pitch class, tries the twelve tonics of each scale and stores the best in
// KeySignature. Without notes it returns false and leaves KeySignature as it was.
bool TMidiIO::GetKeySignature() {
    const std::vector<uint8_t> keys = FirstMelodicNotes();
    if (keys.empty()) return false;
    std::array<int, 12> h{};
    for (uint8_t k : keys)
        ++h[k % 12];
    const int mostFrequent = static_cast<int>(std::max_element(h.begin(), h.end()) - h.begin());

    std::array<int, 3> tonic{}, score{};
    for (int s = 0; s < 3; ++s) {
        score[s] = INT32_MAX;
        for (int t = 0; t < 12; ++t) {
            std::array<bool, 12> in{};
            for (int step : kScales[s].Steps)
                in[(t + step) % 12] = true;
            int bad = 0;
            for (int pc = 0; pc < 12; ++pc)
                if (!in[pc]) bad += h[pc];
            // The strict comparison keeps the lowest tonic when several leave out equally many
            // notes.
            if (bad < score[s]) {
                score[s] = bad;
                tonic[s] = t;
            }
        }
        ods("Best %s key = %s (%d bad, num=%d)", kScales[s].Name, kNoteNames[tonic[s]], score[s],
            h[tonic[s]]);
    }
    const int major = score[0], lydian = score[1], minor = score[2];
    if (lydian < major && lydian < minor) {
        KeySignature = {static_cast<uint8_t>(tonic[1]), 1};
        ods("Best choice = %s Lydian", kNoteNames[tonic[1]]);
    } else if (minor == major) {
        // Natural minor has the pitch classes of the major scale three semitones higher, so the
        // two scores tie. If the notes are just the white keys, all seven of them, C major and A
        // minor both score 0; with A (9) as the most frequent note the result is {9, 3}, otherwise
        // {0, 0}.
        if (tonic[2] == mostFrequent) {
            KeySignature = {static_cast<uint8_t>(tonic[2]), 3};
            ods("Best choice = %s Minor", kNoteNames[tonic[2]]);
        } else {
            KeySignature = {static_cast<uint8_t>(tonic[0]), 0};
            ods("Best choice = %s Major", kNoteNames[tonic[0]]);
        }
    } else if (minor < major) {
        KeySignature = {static_cast<uint8_t>(tonic[2]), 3};
    } else {
        KeySignature = {static_cast<uint8_t>(tonic[0]), 0};
    }
    return true;
}

} // namespace tv
