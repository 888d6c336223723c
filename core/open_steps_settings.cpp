// The song-level values after the tracks exist: voice limit, song bank and default
// SoundFont, tempo, default banks, per-track keys, markers, play range and selected track.
#include "core/arrangement_keys.h"
#include "core/common.h"
#include "core/core_options.h"
#include "core/markers.h"
#include "core/open_steps.h"
#include "core/song.h"
#include "core/track_keys.h"
#include "core/track_reset.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// The limit leaves as -1 or as a member of VoiceLimitList. Values from 0 to 99 are raised to 100
// before the lookup, so they survive only if the list holds 100: with {100, 200}, 50 becomes 100,
// while 150 and 300 become -1. An empty list turns every limit into -1.
void NormaliseVoiceLimit(int32_t& limit) {
    const std::vector<int>& list = Options().VoiceLimitList;
    const int largest = list.empty() ? 0 : *std::max_element(list.begin(), list.end());
    if (limit >= 0 && limit < 100) limit = 100;
    if (limit > largest) limit = -1;
    if (limit != -1 && std::find(list.begin(), list.end(), limit) == list.end()) limit = -1;
}

// Result 4 when there is no default SoundFont and no arrangement.
int FindSoundFonts(OpenContext& ctx) {
    const std::string& midi = ctx.doc.MidiFileName;
    ctx.doc.SongBank.clear();
    // The order of the extensions is the priority: a .sf2 with the MIDI file's base name wins over
    // a .sfArk.
    for (const char* ext : {".sf2", ".sfArk"}) {
        const std::string bank = ChangeFileExt(midi, ext);
        if (!midi.empty() && FileExists(bank)) {
            ctx.doc.SongBank = bank;
            break;
        }
    }
    std::string def = ctx.host.SoundsHost().DefSf2FileName();
    if (!def.empty() && LowCaseFileExt(def).empty()) def += ".sf2";
    if (!FileExists(def)) {
        def = ctx.host.DialogsHost().ChooseDefaultSoundFont();
        // With an arrangement the opening goes on even if the dialog gives no usable file; a plain
        // MIDI file stops here.
        if ((def.empty() || !FileExists(def)) && !ctx.arr) return 4;
    }
    ods("Default SF2: %s", def.c_str());
    return 0;
}

void ApplyTempo(OpenContext& ctx) {
    SongGlobals& song = Song();
    if (song.CurrentTempo <= 0) song.CurrentTempo = 500000;
    DirectIniFile ini(Common().IniFileName);
    // The integer holds the bit pattern of a float, not a rounded factor. The default 0 reads as
    // 0.0, which the test for a positive factor turns down.
    const float frozen = BitsFloat(ini.ReadInteger("Options", "Frozen BMP Factor", 0));
    const bool frozenDown = ini.ReadBool("Options", "Frozen BMP Down", false);
    float& factor = ctx.settings.BPMFactor;
    if (frozenDown && std::isfinite(frozen) && frozen > 0)
        factor = frozen;
    else if (!(std::isfinite(factor) && factor > 0))
        factor = 1.0f;
    // CurrentTempo counts microseconds per quarter note, so 500000 shows as 120 BPM, and with a
    // factor of 1.5 as 180. The check at the top keeps the divisor above 0.
    ctx.host.ViewsHost().ShowTempo(60000000.0 / song.CurrentTempo,
                                   factor * 60000000.0 / song.CurrentTempo);
}

void SetDefaultBanks(OpenContext& ctx) {
    SongGlobals& song = Song();
    // Relies on FindSoundFonts having set SongBank already.
    const bool songBankOnly = !ctx.doc.SongBank.empty() && !ctx.arr;
    for (int t = 1; t <= song.NumTracks; ++t) {
        TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        if (ti.Data.empty() || ti.MidiChnl < 0) continue;
        // Channels count from 0, so 9 is MIDI channel 10, the drum channel; 128 is the percussion
        // bank of SoundFonts.
        if (ti.MidiChnl == 9) {
            ti.DefBank = 128;
            for (TProgsRec& p : ti.Progs)
                p.DefBank = 128;
        } else if (songBankOnly && ti.DefBank == 1) {
            ti.DefBank = 0;
            for (TProgsRec& p : ti.Progs)
                if (p.DefBank == 1) p.DefBank = 0;
        }
    }
}

void ReadPerTrackKeys(OpenContext& ctx) {
    SongGlobals& song = Song();
    DirectIniFile ini(Common().IniFileName);
    // These defaults go in before the arrangement's track keys are read, so that the keys are
    // applied on top of them.
    if (ini.ReadBool("Pan spread", "Use on all", false)) {
        const std::string defaults = ini.ReadString("Pan spread", "Defaults");
        for (int t = 1; t <= song.NumTracks; ++t)
            ParsePanSpread(defaults, song.TrackInfo[static_cast<size_t>(t)]);
    }
    if (ctx.arr) {
        for (int t = 1; t <= song.NumTracks; ++t)
            ReadTrackKeys(*ctx.arr, ctx.version, t);
        ParseMidiChnlToVSTBus(ctx.arr->ReadString("Arrangement", "MidiChnl to VSTBus"),
                              ctx.doc.MidiChnlToVSTBus);
        ReadPlayFlags(*ctx.arr, ctx.version);
    }
    song.PlayRangeStart = song.PlayRangeStop = 0;
    // The tracks of a type 2 file are independent sequences without a common timeline, so they
    // give no markers.
    if (Options().CreateTrackMarkers && !song.MidiIO->wasType2)
        for (int t = 1; t <= song.NumMidiTracks; ++t)
            AddMarkers(t);
    if (ctx.arr) {
        // SelectTrack reads banksReplaced later, to tell the user and mark the arrangement as
        // changed.
        ctx.banksReplaced = ctx.host.SoundsHost().ResolveTrackSounds(*ctx.arr);
        for (const UserMarker& m : ctx.settings.UserMarkers)
            AddMarker(m.Txt, m.When, mrtUser, 0);
    } else {
        ctx.host.SoundsHost().RouteTracksToDefaultPort();
    }
}

bool HasNotes(int track) {
    const TrackInfoRec& ti = Song().TrackInfo[static_cast<size_t>(track)];
    return std::any_of(ti.Data.begin(), ti.Data.end(),
                       [](const TrackDataRec& e) { return e.Ctrl == kNoteOn; });
}

void SelectTrack(OpenContext& ctx) {
    SongGlobals& song = Song();
    int32_t& selected = ctx.settings.SelectedTrack;
    if (ctx.arr) {
        if (ctx.banksReplaced) {
            if (!ctx.host.PlaybackHost().PlayListRunning())
                MessageDlg("The Arrangement has changed: some SoundFonts have been replaced or "
                           "the path has changed.",
                           DlgType::Information, mbOK);
            ctx.doc.ArrChanged = true;
        }
    } else {
        selected = song.NumTracks >= 2 ? 2 : 1;
    }
    // The inner max keeps the upper bound at 1 or more, which std::clamp needs when the song has
    // no tracks. A stored selection of 7 in a song of 5 tracks becomes 5.
    selected = std::clamp(selected, 1, std::max(song.NumTracks, 1));
    // A selected track without notes gives way to the first MIDI track that has some; if there is
    // none, the selection stays. The range test keeps HasNotes away from track 1 of a song without
    // tracks.
    if (selected <= song.NumTracks && !HasNotes(selected))
        for (int t = 1; t <= song.NumMidiTracks; ++t)
            if (HasNotes(t)) {
                selected = t;
                break;
            }
}

} // namespace

// The steps depend on their order: SetDefaultBanks uses the song bank found by FindSoundFonts, and
// SelectTrack uses the flag set in ReadPerTrackKeys. A nonzero result ends the work before the
// tempo, banks and tracks are touched.
int ApplySongSettings(OpenContext& ctx) {
    SongGlobals& song = Song();
    NormaliseVoiceLimit(ctx.settings.VoiceLimit);
    if (const int result = FindSoundFonts(ctx)) return result;
    ApplyTempo(ctx);
    SetDefaultBanks(ctx);
    ReadPerTrackKeys(ctx);
    // Zero stands for a stop point not set yet, which then falls on the end of the last note.
    if (song.MidiIO->FullStopWhen == 0) song.MidiIO->FullStopWhen = song.MidiIO->lastNoteEnd;
    if (ctx.arr) ctx.host.SectionsHost().ReadSongOptions(*ctx.arr);
    SelectTrack(ctx);
    return 0;
}

} // namespace tv
