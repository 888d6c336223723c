// Any bytes as an arrangement: every key parser and the settings and track read-back.
#include "core/arrangement_keys.h"
#include "core/song.h"
#include "core/song_settings_io.h"
#include "core/track_keys.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <string_view>

// Parses the input as INI text and runs it through the arrangement code in two ways: first the
// readers that find their own keys, for tracks 1 to 4 and the song settings, then the single-value
// parsers on every value in the file. The song is shared and outlives a call, so its four tracks
// are set up again for each input. No result is compared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::SongGlobals& song = tv::Song();
    for (int t = 1; t <= 4; ++t) {
        tv::DefaultTrack(t);
        song.TrackInfo[static_cast<size_t>(t)].MidiChnl = static_cast<int8_t>(t);
        song.TrackInfo[static_cast<size_t>(t)].Progs.resize(2);
    }
    song.NumTracks = song.NumMidiTracks = 4;
    tv::MemIniFile arr;
    arr.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    int32_t version = 0;
    // Input without a readable version is read as this program's own version, so the readers below
    // still run.
    if (!tv::ReadArrVersion(arr, version)) version = tv::OwnVersionNumber();
    tv::ReadPlayFlags(arr, version);
    std::array<int32_t, 64> buses{};
    tv::ParseMidiChnlToVSTBus(arr.ReadString("Arrangement", "MidiChnl to VSTBus"), buses);
    for (int t = 1; t <= 4; ++t) {
        tv::ReadTrackKeys(arr, version, t);
        tv::ReadParentTrack(arr, version, t);
        tv::ReadAudioDataFile(arr, version, t);
    }
    tv::SongSettings settings;
    tv::ReadSongSettings(arr, version, settings);
    for (const auto& section : arr.ReadSections())
        for (const auto& [key, value] : arr.ReadSectionValues(section)) {
            // A new record for each value, so what one value left behind cannot change how the
            // next one parses.
            tv::TrackInfoRec ti;
            tv::ParseExtras(value, version, false, ti);
            tv::ParsePanSpread(value, ti);
            tv::ParseGigaDims(value);
            tv::ParseSilentProgs(value);
            tv::EffectEntry e;
            tv::ParseEffectEntry(key, value, e);
            tv::EffectInstanceFromKey(key);
            std::string file;
            bool active = false, replace = false;
            int32_t program = 0, left = 0, top = 0;
            tv::GetEffectsDetails(value, file, active, program, replace, left, top);
        }
    return 0;
}
