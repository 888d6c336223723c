/*
 * Produces the text of every grid cell and the row order of the tracks. TrackCellText dispatches
 * on the column and leaves the longer cases to SoundSourceText, GetCurrPresetName and ProgramText,
 * which share the tests for percussion, for tracks without playable events and for the current
 * program. Reading a cell is not free of side effects: SyncProgramCount corrects numProgs and
 * currProg, and GetCurrPresetName stores DefPreset and DefBank, which the program and bank cells
 * print. Names known only to the caller come through the optional callbacks in TrackTextSources,
 * each with a fallback text.
 */
#include "player/track_texts.h"

#include "banks/sf2_model.h"
#include "banks/sf2_riff.h"
#include "core/core_options.h"
#include "core/midi_out_port.h"
#include "core/names.h"
#include "core/song.h"
#include "core/track_data.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/log.h"

#include <exception>

namespace tv {
namespace {

TrackInfoRec& Track(int track) {
    return Song().TrackInfo[static_cast<size_t>(track)];
}

bool IsPercussion(const TrackInfoRec& ti) {
    // DrumChannels is a bit mask, so channel 9 is tested by bit 9. The range check must stay in
    // front because the channel is the shift count.
    return ti.MidiChnl >= 0 && ti.MidiChnl < 64 && ((Options().DrumChannels >> ti.MidiChnl) & 1);
}

int NumberBase() {
    return Options().MidiChannelBase > 0 ? 1 : 0;
}

// "%.3d=%s" of the track's DefPreset with the drum-kit or General MIDI name.
std::string ProgramText(const TrackInfoRec& ti) {
    const std::string name = IsPercussion(ti) || ti.DefBank == 128
                                 ? DrumPatch(ti.DefPreset)
                                 : GMProgramNames()[ti.DefPreset & 127];
    // The number follows the user's numbering while the name uses the stored value: preset 0 shows
    // as "001=" with base 1 and "000=" with base 0.
    return Format("%.3d=%s", ti.DefPreset + NumberBase(), name.c_str());
}

// True when the events are all meta events, which includes a track with no events at all.
bool SimpleTrack(const TrackInfoRec& ti) {
    const TrackInfoRec* source = &ti;
    // A layer track is judged by its parent's events. The parent is found by OrigTrack; if none
    // matches, the track's own events count.
    if (ti.ParentTrack != 0)
        for (int t = 1; t <= Song().NumMidiTracks; ++t)
            if (Track(t).OrigTrack == ti.ParentTrack) source = &Track(t);
    for (const TrackDataRec& e : source->Data)
        if (e.Ctrl != kMeta) return false;
    return true;
}

bool PlaysSomething(const TrackInfoRec& ti) {
    return !ti.Progs.empty() && !SimpleTrack(ti) && ti.MidiChnl >= 0;
}

// Must run before Progs is indexed with currProg. Afterwards currProg is a valid index whenever
// numProgs is above 0; for an empty list it is 0 and callers still have to test numProgs.
void SyncProgramCount(TrackInfoRec& ti) {
    ti.numProgs = static_cast<uint16_t>(ti.Progs.size());
    if (ti.currProg >= ti.numProgs) ti.currProg = 0;
}

// "Unavailable: " and the stored instrument's file or port name.
std::string UnavailableText(const StoredSoundRec& sound) {
    // Everything from the first '>' on is cut off; without one, find returns npos and the whole
    // value stays.
    const std::string name = sound.Value.substr(0, sound.Value.find('>'));
    return "Unavailable: " + (sound.Key == "VSTi" ? ExtractFileName(name) : name);
}

std::string VstiName(int track, const TrackTextSources& sources) {
    return sources.VstiName ? sources.VstiName(track) : "[VSTi]";
}

std::string OutPortText(int port, const TrackTextSources& sources) {
    // Serial ports are named here by number; for the others the caller's name is used, or the bare
    // port number without a callback.
    if (const OutPortTarget out = OutPortOf(port); out.Kind == OutPortKind::Serial)
        return Format("COM %d", out.Number);
    return sources.OutPortName ? sources.OutPortName(port) : std::to_string(port);
}

std::string SoundSourceText(int track, const TrackTextSources& sources) {
    TrackInfoRec& ti = Track(track);
    // The order of these tests sets the priority: a missing sound is reported before an out port,
    // a port before an instrument, and the SoundFont comes last.
    if (!PlaysSomething(ti)) return "N/A";
    if (!ti.UnavailableSound.Empty()) return UnavailableText(ti.UnavailableSound);
    if (ti.MidiOutPort > 0) return OutPortText(ti.MidiOutPort, sources);
    if (ti.VSTInstrument)
        return Format("[VSTi] %s(%d)", VstiName(track, sources).c_str(), ti.VSTIInstance);
    SyncProgramCount(ti);
    if (ti.numProgs == 0) return "N/A";
    const TSf2Riff* bank = ti.Progs[ti.currProg].Sf2;
    if (!bank) return {};
    // The star marks a bank with changes.
    return (bank->FChanged ? "*" : "") + ExtractFileName(bank->FileName);
}

std::string VstiPresetName(int track, const TrackTextSources& sources) {
    std::string name;
    // The name comes from a callback that may throw; a failure is logged and shown as "[VSTi]",
    // just like an empty name.
    try {
        if (sources.VstiProgramName) name = sources.VstiProgramName(track);
    } catch (const std::exception& e) {
        ods("GetCurrPresetName: %s", e.what());
        name.clear();
    }
    return name.empty() ? "[VSTi]" : name;
}

} // namespace

bool SimpleTrack(int track) {
    return SimpleTrack(Track(track));
}

bool IsLayerTrack(int track) {
    // Layer tracks are stored after the MIDI tracks, but so are audio tracks; a nonzero
    // ParentTrack tells them apart.
    return track > Song().NumMidiTracks && track <= Song().NumTracks &&
           Track(track).ParentTrack != 0;
}

bool HasLayerTracks(int track) {
    const uint16_t orig = Track(track).OrigTrack;
    for (int l = Song().NumMidiTracks + 1; l <= Song().NumTracks; ++l)
        if (l != track && Track(l).ParentTrack != 0 && Track(l).ParentTrack == orig) return true;
    return false;
}

bool IsPercussionTrack(int track) {
    return IsPercussion(Track(track));
}

std::string TrackColumnCaption(int column) {
    static const char* const captions[kTrackColumns] = {
        "Track", "Color",         "Play",          "Name",    "Num\nNotes",
        "CHN",   "BANK",          "MIDI Program",  "",        "VOL",
        "PAN",   "Sound\nSource", "Sound\nPreset", "Fx\nBus", "PSM"};
    // An unknown column gives an empty caption instead of reading past the table.
    return column >= 0 && column < kTrackColumns ? captions[column] : "";
}

std::string GetCurrPresetName(int track, const TrackTextSources& sources) {
    TrackInfoRec& ti = Track(track);
    std::string name = "N/A";
    if (SimpleTrack(ti) || ti.MidiChnl < 0) return name;
    // With an out port or a missing sound there is no preset to ask, so the program's own name
    // stands in.
    if (ti.MidiOutPort > 0 || !ti.UnavailableSound.Empty()) return ProgramText(ti);
    if (ti.VSTInstrument) return VstiPresetName(track, sources);
    SyncProgramCount(ti);
    if (ti.numProgs == 0) return name;
    try {
        const TProgsRec& p = ti.Progs[ti.currProg];
        // Copies the current program into the track's defaults, with presets from 128 up stored as
        // 0. Tracks that returned above keep their defaults.
        ti.DefPreset = p.DefPreset >= 128 ? 0 : p.DefPreset;
        ti.DefBank = p.DefBank;
        // Sources are tried from exact to general: the resolved preset, the bank's own lookup,
        // then the General MIDI name.
        if (p.PPreset && p.PPreset->Sf2) return p.PPreset->PresetName;
        if (p.Sf2) return p.Sf2->GetPresetName(p.ArrBank, p.ArrPreset);
        return GMProgramNames()[p.ArrPreset & 127];
    } catch (const std::exception& e) {
        ods("GetCurrPresetName: %s", e.what());
        // Drops the three digits and the '=', so "005=Name" leaves "Name".
        return ProgramText(ti).substr(4);
    }
}

std::string TrackCellText(int track, int column, const TrackTextSources& sources) {
    if (track < 1 || track > Song().NumTracks) return {};
    TrackInfoRec& ti = Track(track);
    switch (column) {
    case colTrack:
        // A layer shows its parent's number with an L, so a layer of track 3 reads "003L".
        return IsLayerTrack(track) ? Format("%.3dL", ti.ParentTrack) : Format("%.3d", track);
    case colColor:
        // An empty text means the track plays; otherwise Active decides between "Mute" and "N/A".
        return ti.Play ? std::string() : ti.Active ? "Mute" : "N/A";
    case colName:
        return ti.TrName;
    case colChannel:
        return ti.MidiChnl < 0 ? std::string() : std::to_string(ti.MidiChnl + NumberBase());
    case colBank:
        if (ti.AudioData) return "-";
        SyncProgramCount(ti);
        return std::to_string(ti.DefBank);
    case colVolume:
        return std::to_string(ti.DefVol);
    case colPan:
        return std::to_string(ti.DefPan) + (ti.PanSpreadType == 1   ? "\\"
                                            : ti.PanSpreadType == 2 ? "/"
                                                                    : "");
    case colVstBus: {
        // Buses are kept per channel; without a table or a channel in 0..63 the track counts as on
        // the main output.
        const int bus = sources.VstBuses && ti.MidiChnl >= 0 && ti.MidiChnl < 64
                            ? (*sources.VstBuses)[size_t(ti.MidiChnl)]
                            : 0;
        return bus < 1 ? "XMain" : Format("XM+Bus%d", bus);
    }
    case colPitch:
        if (ti.VSTInstrument) return "N/A";
        return ti.PerfectPitch == 0 ? "STD" : ti.PerfectPitch == 1 ? "PPS" : "";
    case colProgram: {
        if (!PlaysSomething(ti)) return "N/A";
        const std::string text = ProgramText(ti);
        // Parentheses mark a program that does not come from a program change in the track.
        return ti.HasProgChange ? text : "(" + text + ")";
    }
    case colSoundFile:
        // A failing lookup costs only this cell; the rest of the grid can still be drawn.
        try {
            return SoundSourceText(track, sources);
        } catch (const std::exception& e) {
            ods("Sound source text of track %d: %s", track, e.what());
            return "N/A";
        }
    case colPreset:
        return GetCurrPresetName(track, sources);
    default:
        return {};
    }
}

// Numbers the rows so that each MIDI track is followed by its layers, with the audio tracks at the
// end. With MIDI tracks 1 and 2, layer 3 of track 1 and audio track 4, the rows 1 to 4 hold tracks
// 1, 3, 2, 4, and 4 is returned.
int AssignGridRows() {
    SongGlobals& song = Song();
    // Clearing first matters because a layer whose parent is not found gets no number below; it
    // must end with 0, not an outdated row.
    for (int t = 1; t <= song.NumTracks; ++t)
        Track(t).GridRow = 0;
    int row = 0;
    for (int t = 1; t <= song.NumMidiTracks; ++t) {
        Track(t).GridRow = static_cast<int16_t>(++row);
        for (int l = song.NumMidiTracks + 1; l <= song.NumTracks; ++l)
            if (Track(l).ParentTrack != 0 && Track(l).ParentTrack == Track(t).OrigTrack &&
                !Track(l).AudioData)
                Track(l).GridRow = static_cast<int16_t>(++row);
    }
    for (int t = song.NumMidiTracks + 1; t <= song.NumTracks; ++t)
        if (Track(t).AudioData) Track(t).GridRow = static_cast<int16_t>(++row);
    return row;
}

} // namespace tv
