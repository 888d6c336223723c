// Adding a second MIDI file to the song: the second file is read beside the current song
// (the track table, layer and audio tracks included, is as it was afterwards), then its
// tracks are laid onto the song's tracks of the same number, shifted and transposed.
#pragma once
#include "core/midi_io.h"
#include "core/song_records.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct SecondSong {
    std::unique_ptr<TMidiIO> Io;     // its pools, resolution, time signatures and key
    std::vector<TrackEvents> Tracks; // the events of its MIDI tracks 1..B
    bool HasKey = false;             // a key could be determined from its notes
};

// Reads the file into a separate song object; nullopt when it cannot be read. The current
// song's tracks, track counts and tempo are untouched.
std::optional<SecondSong> ReadSecondSong(const std::string& fileName);

// The smallest tick among the first note-on of each of the second song's tracks 1..merged;
// nullopt when none of them has a note.
std::optional<int32_t> FirstNoteTick(const SecondSong& second, int merged);

struct MergePlacement {
    int32_t Offset = 0; // ticks added to every event of the second song
    int Transpose = 0;  // semitones for note-ons off channel 9, kept when out of 1..127
};

// Lays the second song's tracks 1..merged onto the song's tracks 1..merged in time order and
// re-analyses the song. Texts, SysEx data and chords of the second song move into the song's
// pools; ticks that would fall before 0 are put at 0.
void MergeSecondSong(SecondSong& second, int merged, const MergePlacement& placement);

// "Min" for a minor key, else "Maj".
const char* KeyModeText(const TKeySignature& key);

// What the position dialog shows first: the current song's end, where the second song's
// first note lies, and both keys.
struct ConcatDialogSetup {
    int32_t Bar = 1, Beat = 1, Tick = 0;
    std::string FirstNoteText; // "First note found at bbb:bb:ttt"
    bool AlignEnabled = false;
    std::string FirstKeyText, SecondKeyText; // "First: C Maj", "Second: A Min"
    std::string SecondMode;                  // "Min" or "Maj"
    uint8_t SecondKey = 0;
};

// What the user chose in it.
struct ConcatChoice {
    int32_t Bar = 1, Beat = 1;
    double Tick = 0;
    bool Align = false;
    double Transpose = 0;
};

ConcatDialogSetup PrepareConcatDialog(const SecondSong& second, int32_t firstNote);
// The offset (the chosen bar and beat of the current song plus the ticks, less the first
// note when aligned) and the transposition.
MergePlacement PlacementOf(const ConcatChoice& choice, int32_t firstNote);

} // namespace tv
