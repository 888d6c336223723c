// Any bytes as a MIDI input recording (six bytes an event: channel, status, two data bytes and
// a 16-bit time stamp) taken into a song of 16 tracks: the tracks stay in tick order and hold
// only data bytes a file can store.
#include "core/bank_select.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/recorded_events.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tv;
    if (size < 2) return 0;
    SongGlobals& song = Song();
    for (int t = 1; t <= 16; ++t)
        DefaultTrack(t);
    song.MidiIO = std::make_unique<TMidiIO>();
    song.MidiIO->PPQN = 1 + data[0] * 4;
    song.CurrentTempo = data[1] * 5000;
    song.NumMidiTracks = song.NumTracks = 12;
    RecordedLists lists;
    for (size_t i = 2; i + 6 <= size; i += 6) {
        const uint8_t status = uint8_t(0x80 + (data[i + 1] % 7) * 0x10);
        lists[data[i] & 15].push_back(
            {status, data[i + 2], data[i + 3], uint32_t(data[i + 4] | data[i + 5] << 8)});
    }
    RecordingChoice choice;
    choice.Taken.fill(true);
    choice.Use = RecordingUse(data[0] % 3);
    choice.AtBar = 1 + data[1] % 5;
    MidiEditModel model;
    UseRecording(model, lists, choice);
    for (int t = 1; t <= 16; ++t) {
        const TrackEvents& events = song.TrackInfo[size_t(t)].Data;
        if (!std::is_sorted(
                events.begin(), events.end(),
                [](const TrackDataRec& a, const TrackDataRec& b) { return a.When < b.When; }))
            std::abort();
        for (const TrackDataRec& e : events)
            // A program change's Vel holds the bank in force (128 and up on drum channels), so
            // does a bank select's, which keeps the value the file gets.
            if (e.Note > 127 || (e.Ctrl != kProgramChange && ControllerFileValue(e) > 127) ||
                e.When < 0 || e.NLength < 0)
                std::abort();
    }
    return 0;
}
