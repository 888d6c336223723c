// Any bytes as an arrangement holding MIDI data: the read must end without fault, and every
// pool index of the tracks must be valid.
#include "core/song.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::SongGlobals& song = tv::Song();
    for (int t = 1; t <= 255; ++t)
        tv::DefaultTrack(t);
    song.MidiIO = std::make_unique<tv::TMidiIO>();
    tv::EmptyMarkerList();
    tv::MemIniFile arr;
    arr.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    tv::TMidiIO& io = *song.MidiIO;
    if (!io.ReadMidiFromArr(arr)) return 0;
    for (int t = 1; t <= song.NumMidiTracks; ++t)
        for (const tv::TrackDataRec& e : song.TrackInfo[static_cast<size_t>(t)].Data) {
            if (e.Ctrl == tv::kSysEx && e.NLength > 0 && e.Pointr >= io.SysExData.size())
                std::abort();
            if (e.Ctrl == tv::kMeta && e.Note == 0x7F && e.Vel == 1 && e.Pointr >= io.Chords.size())
                std::abort();
            if (e.Ctrl == tv::kNoteOn && (e.NLength < 1 || e.Note > 127)) std::abort();
        }
    return 0;
}
