/*
 * Stores a track's settings as keys of the arrangement file and reads them back. WriteTrackKeys
 * numbers its keys by OrigTrack, while the readers get the number from TrackKeyNumber, which also
 * takes the file version. The parent and the audio file name have readers of their own that return
 * the value and leave the track unchanged. ReadTrackKeys itself doesn't restore the sound source.
 */
#include "core/track_keys.h"

#include "core/arrangement_keys.h"
#include "core/document_host.h"
#include "core/song.h"
#include "platform/ini_file.h"

#include <algorithm>

namespace tv {
namespace {

constexpr const char* kArr = "Arrangement";

// An out-of-range number is clamped, not rejected: -1 gives entry 0 and 300 gives entry 255.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo[static_cast<size_t>(std::clamp(track, 0, 255))];
}

} // namespace

// Host lookups take the table index track, the keys take OrigTrack; the two must not be swapped.
void WriteTrackKeys(MemIniFile& arr, int track, const DocumentHost& host) {
    TrackInfoRec& ti = Track(track);
    const int32_t n = ti.OrigTrack;
    auto key = [n](const char* suffix) { return TrackKey(n, suffix); };
    if (ti.MidiChnl >= 0)
        arr.WriteInteger("Pitch Shifting Method", "Track" + std::to_string(n), ti.PerfectPitch);
    arr.WriteBool(kArr, key("LockPresetLive"), ti.LockPresetLive);
    // At most one sound source is written, the first that applies: plug-in, output port,
    // unavailable sound, program list, audio file. A track with both a plug-in and a port above 0
    // stores VSTi, and its MIDIOutPort key is deleted.
    if (std::optional<VstiInfo> vsti = host.PluginsHost().VstInstrument(track)) {
        arr.WriteString(kArr, key("VSTi"), VstiText(*vsti));
        arr.DeleteKey(kArr, key("Sf2 Prog"));
        arr.DeleteKey(kArr, key("MIDIOutPort"));
    } else if (ti.MidiOutPort > 0) {
        arr.WriteString(kArr, key("MIDIOutPort"),
                        MidiOutPortText(ti.MidiOutPort, [&host](int port) {
                            return host.SoundsHost().MidiOutPortName(port);
                        }));
        // A stale sound source would come back on the next open.
        arr.DeleteKey(kArr, key("VSTi"));
        arr.DeleteKey(kArr, key("Sf2 Prog"));
    } else if (!ti.UnavailableSound.Empty()) {
        // The text goes back under the key it belongs to. If that is VSTi, the loop below deletes
        // just MIDIOutPort and Sf2 Prog.
        arr.WriteString(kArr, key(ti.UnavailableSound.Key.c_str()), ti.UnavailableSound.Value);
        for (const char* other : {"VSTi", "MIDIOutPort", "Sf2 Prog"})
            if (ti.UnavailableSound.Key != other) arr.DeleteKey(kArr, key(other));
    } else if (!ti.Progs.empty()) {
        arr.WriteString(kArr, key("Sf2 Prog"),
                        ProgListText(
                            ti, [&](int prog) { return host.SoundsHost().BankPath(track, prog); },
                            host.SoundsHost().DefSf2FileName()));
        arr.DeleteKey(kArr, key("VSTi"));
        arr.DeleteKey(kArr, key("MIDIOutPort"));
    } else if (ti.AudioData) {
        arr.WriteString(kArr, key("Audio Data"), ti.AudioData->FileName);
    }
    for (const auto& [gigaKey, value] : host.SoundsHost().GigaKeys(track))
        arr.WriteString(kArr, gigaKey, value);
    arr.WriteString(kArr, key("extras"), ExtrasText(ti));
    if (ti.ParentTrack != 0) arr.WriteInteger(kArr, key("parent"), ti.ParentTrack);
    arr.WriteString("Track names", std::to_string(n), ti.TrName);
    arr.WriteBool(kArr, key("Ignore Bank Numbers"), ti.IgnoreBanks);
    // Keys in this section have a space after "Track", those of the pitch section have none;
    // ReadTrackKeys spells them the same way.
    arr.WriteString("Pan spread", "Track " + std::to_string(n), PanSpreadText(ti));
    const std::string silent = SilentProgsText(ti);
    // Deleting the key keeps silent flags of an earlier save from coming back.
    if (silent.empty())
        arr.DeleteKey(kArr, key("Silent Progs"));
    else
        arr.WriteString(kArr, key("Silent Progs"), silent);
}

// ParentTrack and Progs must be set beforehand: ParseExtras is told whether the track is a layer,
// and silent flags go only to programs already in the list.
void ReadTrackKeys(const MemIniFile& arr, int32_t version, int track) {
    TrackInfoRec& ti = Track(track);
    const int32_t n = TrackKeyNumber(version, track);
    auto key = [n](const char* suffix) { return TrackKey(n, suffix); };
    const int32_t pitch = arr.ReadInteger("Pitch Shifting Method", "Track" + std::to_string(n), 0);
    // Limits the value to 0 or 1 before the narrowing: 5 gives 1, -3 gives 0, and 256 can't wrap
    // to 0.
    ti.PerfectPitch = pitch > 1 ? 1 : static_cast<uint8_t>(std::max(pitch, 0));
    ti.LockPresetLive = arr.ReadBool(kArr, key("LockPresetLive"), false);
    if (arr.ValueExists(kArr, key("extras")))
        ParseExtras(arr.ReadString(kArr, key("extras")), version, ti.ParentTrack != 0, ti);
    const std::string name = arr.ReadString("Track names", std::to_string(n));
    // Without a stored name the track keeps the one it has.
    if (!name.empty()) ti.TrName = name;
    ti.IgnoreBanks = arr.ReadBool(kArr, key("Ignore Bank Numbers"), false);
    ParsePanSpread(arr.ReadString("Pan spread", "Track " + std::to_string(n)), ti);
    const std::vector<bool> silent = ParseSilentProgs(arr.ReadString(kArr, key("Silent Progs")));
    // The shorter list sets the end: of 3 flags for 2 programs the third is ignored, and programs
    // beyond the flags stay unchanged.
    for (size_t i = 0; i < silent.size() && i < ti.Progs.size(); ++i)
        ti.Progs[i].Silent = silent[i];
}

// A missing or negative entry gives 0, which means no parent.
int32_t ReadParentTrack(const MemIniFile& arr, int32_t version, int track) {
    return std::max(arr.ReadInteger(kArr, TrackKey(TrackKeyNumber(version, track), "parent"), 0),
                    0);
}

std::string ReadAudioDataFile(const MemIniFile& arr, int32_t version, int track) {
    return arr.ReadString(kArr, TrackKey(TrackKeyNumber(version, track), "Audio Data"));
}

} // namespace tv
