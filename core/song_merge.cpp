/*
 * Reads a second MIDI file through the global track table and merges its events into the current
 * song. The events are taken out of the table before the old one is put back, so both songs then
 * exist side by side. The tick of the first note feeds the dialog values and the placement, whose
 * offset and transposition drive the merge. Merging empties the second song's merged tracks, so a
 * SecondSong serves one merge. Dialog, placement and merge dereference Song().MidiIO, so a song
 * must be loaded.
 */
#include "core/song_merge.h"

#include "core/names.h"
#include "core/round_even.h"
#include "core/song.h"
#include "core/text_pool.h"
#include "core/time_ordered_insert.h"
#include "platform/format.h"

#include <algorithm>

namespace tv {
namespace {

constexpr uint8_t kMinorMode = 3;
constexpr uint8_t kSequencerMeta = 0x7F;
constexpr int8_t kDrumChannel = 9;

bool IsChord(const TrackDataRec& e) {
    return e.Ctrl == kMeta && e.Note == kSequencerMeta && e.Vel == 1;
}

// The song's track table while the second file is read into the global one.
struct SavedTable {
    std::array<TrackInfoRec, 256> Tracks;
    int32_t NumMidiTracks, NumTracks, CurrentTempo;

    // The array is moved element by element, which leaves plain fields such as MidiChnl with their
    // old values. Tracks 1..255 are therefore reset before the second file is read.
    SavedTable() {
        SongGlobals& song = Song();
        Tracks = std::move(song.TrackInfo);
        NumMidiTracks = song.NumMidiTracks;
        NumTracks = song.NumTracks;
        CurrentTempo = song.CurrentTempo;
        for (int t = 1; t < int(song.TrackInfo.size()); ++t)
            DefaultTrack(t);
    }
    // Runs on every exit from the reading function, a failed read included, and replaces whatever
    // the read left in the table.
    ~SavedTable() {
        SongGlobals& song = Song();
        song.TrackInfo = std::move(Tracks);
        song.NumMidiTracks = NumMidiTracks;
        song.NumTracks = NumTracks;
        song.CurrentTempo = CurrentTempo;
    }
};

// Moves what the event points at in the second song's pools into the song's pools.
void Rehome(TrackDataRec& e, TMidiIO& from, TMidiIO& to, int32_t offset) {
    // Pointr is an index into a pool: SysEx entry 0 of the second song becomes entry 5 when the
    // song already holds five.
    if (e.Ctrl == kSysEx) {
        if (e.Pointr < from.SysExData.size()) {
            to.SysExData.push_back(std::move(from.SysExData[e.Pointr]));
            e.Pointr = uint32_t(to.SysExData.size() - 1);
        }
    } else if (IsChord(e)) {
        if (e.Pointr < from.Chords.size()) {
            TChord chord = from.Chords[e.Pointr];
            chord.when = std::max(0, chord.when + offset);
            to.Chords.push_back(chord);
            e.Pointr = uint32_t(to.Chords.size() - 1);
        }
    } else if (HoldsPoolText(e)) {
        e.Pointr = uint32_t(to.NewMessage(from.GetMessage(e.Pointr)));
    }
}

} // namespace

std::optional<SecondSong> ReadSecondSong(const std::string& fileName) {
    SecondSong second;
    second.Io = std::make_unique<TMidiIO>();
    SavedTable saved;
    if (!second.Io->ReadFile(fileName, false) || Song().NumMidiTracks < 1) return std::nullopt;
    // The key comes from the notes of the table the file was read into.
    second.HasKey = second.Io->GetKeySignature();
    // Track k ends up at index k - 1. The events must leave the table here, because the destructor
    // of saved overwrites it.
    for (int t = 1; t <= Song().NumMidiTracks; ++t)
        second.Tracks.push_back(std::move(Song().TrackInfo[size_t(t)].Data));
    return second;
}

std::optional<int32_t> FirstNoteTick(const SecondSong& second, int merged) {
    std::optional<int32_t> first;
    const int last = std::min(merged, int(second.Tracks.size()));
    for (int k = 0; k < last; ++k) {
        const TrackEvents& data = second.Tracks[size_t(k)];
        // Taking the first match as the earliest note relies on the events being in time order.
        const auto note = std::find_if(data.begin(), data.end(),
                                       [](const TrackDataRec& e) { return e.Ctrl == kNoteOn; });
        if (note != data.end() && (!first || note->When < *first)) first = note->When;
    }
    return first;
}

void MergeSecondSong(SecondSong& second, int merged, const MergePlacement& placement) {
    SongGlobals& song = Song();
    TMidiIO& io = *song.MidiIO;
    const int last = std::min({merged, int(second.Tracks.size()), song.NumMidiTracks});
    for (int k = 1; k <= last; ++k) {
        TrackEvents& added = second.Tracks[size_t(k - 1)];
        if (added.empty()) continue;
        TrackInfoRec& ti = song.TrackInfo[size_t(k)];
        // The channel tested is that of the song's track, whatever channel the second file used.
        const bool transpose = placement.Transpose != 0 && ti.MidiChnl != kDrumChannel;
        for (TrackDataRec& e : added) {
            e.When = std::max(0, e.When + placement.Offset);
            e.Trck = uint16_t(k);
            if (transpose && e.Ctrl == kNoteOn) {
                // Computed as int so that the range is checked before narrowing: 120 + 12 = 132
                // leaves the note at 120.
                const int note = e.Note + placement.Transpose;
                if (note >= 1 && note <= 127) e.Note = uint8_t(note);
            }
            Rehome(e, *second.Io, io, placement.Offset);
        }
        // Shifting by a negative offset may have moved several events onto tick 0.
        std::stable_sort(
            added.begin(), added.end(),
            [](const TrackDataRec& a, const TrackDataRec& b) { return a.When < b.When; });
        MergeInTimeOrder(ti.Data, added);
        TrackEvents().swap(added);
    }
    RepointTextPool(io, song.NumMidiTracks);
    io.AnalyzeTracks(0, true);
}

const char* KeyModeText(const TKeySignature& key) {
    return key.Mode == kMinorMode ? "Min" : "Maj";
}

ConcatDialogSetup PrepareConcatDialog(const SecondSong& second, int32_t firstNote) {
    ConcatDialogSetup setup;
    const TMidiIO& first = *Song().MidiIO;
    first.GetBarBeatTick(first.FullStopWhen, setup.Bar, setup.Beat, setup.Tick);
    int32_t bar = 1, beat = 1, tick = 0;
    second.Io->GetBarBeatTick(firstNote, bar, beat, tick);
    setup.FirstNoteText = Format("First note found at %.3d:%.2d:%.3d", bar, beat, tick);
    // Aligning subtracts firstNote, which changes nothing when that is 0.
    setup.AlignEnabled = firstNote > 0;
    setup.FirstKeyText = Format("First: %s %s", NoteName(first.KeySignature.Key).c_str(),
                                KeyModeText(first.KeySignature));
    const TKeySignature& key = second.Io->KeySignature;
    setup.SecondMode = KeyModeText(key);
    setup.SecondKey = key.Key;
    setup.SecondKeyText =
        Format("Second: %s %s", NoteName(key.Key).c_str(), setup.SecondMode.c_str());
    return setup;
}

MergePlacement PlacementOf(const ConcatChoice& choice, int32_t firstNote) {
    MergePlacement placement;
    // Clamping comes before the narrowing, as 65536 would become 0 in uint16_t.
    placement.Offset =
        Song().MidiIO->GetWhenFromBarBeat(uint16_t(std::clamp(choice.Bar, 1, 65535)),
                                          uint16_t(std::clamp(choice.Beat, 1, 65535))) +
        int32_t(RoundEven(choice.Tick));
    // With the chosen position at tick 7680 and the first note at 480 the offset is 7200, so that
    // note lands on 7680.
    if (choice.Align) placement.Offset -= firstNote;
    placement.Transpose = int(RoundEven(choice.Transpose));
    return placement;
}

} // namespace tv
