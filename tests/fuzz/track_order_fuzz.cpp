// Any bytes as an arrangement whose [Arrangement] "Tracks order" the open applies to a song of
// five MIDI tracks and a layer track: every track must still be there exactly once.
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/track_order.h"
#include "platform/file_util.h"
#include "tests/fuzz/input_file.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tv;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int tracks = 0; tracks <= 6; ++tracks)
        if (auto order = ParseStoredOrder(bytes, tracks)) {
            std::vector<bool> seen(size_t(tracks) + 1, false);
            for (int t : *order) {
                // The range is tested before seen is indexed; an order shorter than the track
                // count passes.
                if (t < 1 || t > tracks || seen[size_t(t)]) std::abort();
                seen[size_t(t)] = true;
            }
        }
    SongGlobals& song = Song();
    // The song outlives one call and still holds the last input's tracks, so all six are reset.
    for (int t = 1; t <= 6; ++t)
        DefaultTrack(t);
    song.MidiIO = std::make_unique<TMidiIO>();
    song.NumMidiTracks = 5;
    song.NumTracks = 6;
    // The name carries each track's starting number through the sort.
    for (int t = 1; t <= 6; ++t)
        song.TrackInfo[size_t(t)].TrName = std::to_string(t);
    song.TrackInfo[6].ParentTrack = 2;
    const std::string& arr = fuzz::InputFile("track_order", ".t2arr");
    if (!WriteFileAtomic(arr, bytes)) return 0;
    MidiEditModel model;
    SortTracks(model, arr, false, true);
    std::vector<bool> seen(7, false);
    for (int t = 1; t <= 6; ++t) {
        const int was = std::stoi(song.TrackInfo[size_t(t)].TrName);
        // Six slots with six different numbers from 1 to 6 leave no track lost, so finding no
        // repeat is enough.
        if (seen[size_t(was)]) std::abort();
        seen[size_t(was)] = true;
    }
    // ParentTrack is a position and must follow the parent: if track 2 moves to slot 4, the layer
    // in slot 6 must say 4.
    if (song.TrackInfo[size_t(song.TrackInfo[6].ParentTrack)].TrName != "2") std::abort();
    return 0;
}
