// Reading the song: the arrangement's song-level values, then the MIDI data from the
// arrangement or the MIDI file, or the empty song of a live-input arrangement or "?n".
#include "core/arrangement_keys.h"
#include "core/common.h"
#include "core/core_options.h"
#include "core/layer_tracks.h"
#include "core/markers.h"
#include "core/open_steps.h"
#include "core/song.h"
#include "core/song_settings_io.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>

namespace tv {
namespace {

// Clears the automation and volume mode first, then fills the settings from the arrangement or
// resets them to their defaults. ctx.version is set only with an arrangement, and the later key
// readers are given it.
void ReadArrangementSettings(OpenContext& ctx) {
    SongSettings& s = ctx.settings;
    s.LogVolMode = 0;
    s.SyncLRVol = true;
    s.VolAutoL.clear();
    s.VolAutoR.clear();
    s.BPMAuto.clear();
    s.NewVolAuto = s.NewBPMAuto = false;
    if (ctx.arr) {
        if (!ReadArrVersion(*ctx.arr, ctx.version)) ctx.version = OwnVersionNumber();
        ReadSongSettings(*ctx.arr, ctx.version, s);
        ctx.doc.SaveWithMidiData = ctx.doc.ArrHasMidiData;
    } else {
        // Both volumes are saved first because the assignment below overwrites the whole record.
        const double left = s.MasterVolL, right = s.MasterVolR;
        s = SongSettings{};
        if (Options().FreezeVolumes) { // the frozen volumes stay
            s.MasterVolL = left;
            s.MasterVolR = right;
        }
    }
}

// A live-input arrangement's tracks or the n tracks of a "?n" path (the first a meta track).
void MakeEmptySong(OpenContext& ctx, int count) {
    SongGlobals& song = Song();
    song.NumTracks = song.NumMidiTracks = 0;
    // The song of a "?n" path gets its first track by hand, holding one tempo event at tick 0.
    if (ctx.newSong) {
        DefaultTrack(1);
        song.NumTracks = song.NumMidiTracks = 1;
        TrackInfoRec& meta = song.TrackInfo[1];
        meta.TrName = "METADATA";
        TrackDataRec tempo;
        tempo.When = 0;
        tempo.Ctrl = kMeta;
        // 81 is 0x51, the set-tempo meta event; 500000 microseconds per quarter note are 120 BPM.
        tempo.Note = 81;
        tempo.Chnl = -1;
        tempo.Trck = 1;
        tempo.Tempo = 500000;
        meta.Data.push_back(tempo);
        // The meta track counts as one of the n, so "?5" gives it and four more.
        --count;
    }
    // The call in the condition does the work. The first track that can't be made ends the loop,
    // so the song may hold fewer tracks than asked for.
    for (int i = 0; i < count && NewMidiTrack(ctx.host); ++i) {
    }
    ctx.doc.MidiFileName = "New unsaved file.mid";
    if (ctx.newSong) song.MidiIO->NewUnsavedFile = true;
    song.MidiIO->BarSize = 4;
}

// A 10, stored in the arrangement or chosen through AlwaysSplitTracks, comes out as 14, the value
// ReadSong tests after the read. Other stored values pass unchanged, and an arrangement without
// the key gives 6.
int SplitState(const OpenContext& ctx) {
    int split = ctx.arr ? ctx.arr->ReadInteger("File", "Split tracks", 6)
                        : (Options().AlwaysSplitTracks ? 10 : -1);
    return split == 10 ? 14 : split;
}

bool ReadMidiData(OpenContext& ctx) {
    SongGlobals& song = Song();
    song.MidiIO->Filename = ctx.doc.MidiFileName;
    bool ok = false;
    if (Options().ReadMidiFromArr && ctx.fromArr && ctx.arr) {
        ok = song.MidiIO->ReadMidiFromArr(*ctx.arr);
        if (!ok) { // the file read wants a fresh song object
            // The split state and file name live in the object being replaced, so they are carried
            // over by hand. The counts go back to 0 so that tracks from the failed attempt don't
            // remain.
            const int32_t split = song.MidiIO->DoSplitTracks;
            song.MidiIO = std::make_unique<TMidiIO>();
            song.MidiIO->DoSplitTracks = split;
            song.MidiIO->Filename = ctx.doc.MidiFileName;
            song.NumTracks = song.NumMidiTracks = 0;
        }
    }
    if (!ok) ok = song.MidiIO->ReadFile(ctx.doc.MidiFileName, ctx.noMessages);
    return ok;
}

} // namespace

// Returns 0 when the song is ready, 1 when the MIDI file is missing, and 2 when the read fails or
// gives no track. The empty songs return early and so skip the analysis and the setup of
// OrigTrack.
int ReadSong(OpenContext& ctx) {
    SongDocument& doc = ctx.doc;
    SongGlobals& song = Song();
    ReadArrangementSettings(ctx);
    if (!(doc.LiveInputArrangement || doc.ArrHasMidiData || ctx.newSong ||
          FileExists(doc.MidiFileName))) {
        if (!ctx.noMessages)
            MessageDlg("MIDI file not found: " + doc.MidiFileName, DlgType::Error, mbOK);
        MidiFileNotFound(ctx);
        return 1;
    }
    EmptyMarkerList();
    AddMarker("Start", 0, mrtStart, 0);
    if (!ctx.arr) ctx.settings.VoiceLimit = -1;

    if (doc.LiveInputArrangement) {
        MakeEmptySong(ctx, std::clamp(ctx.arr->ReadInteger("File", "Num tracks", 32), 0, 255));
        return 0;
    }
    // Must be set before the read; ReadMidiData keeps it even when it changes the song object.
    song.MidiIO->DoSplitTracks = SplitState(ctx);
    if (ctx.newSong) {
        MakeEmptySong(ctx, ctx.newTracks);
        return 0;
    }
    // Kept aside because ReadMidiData may put a new object in place of this one, and the flag
    // would go with it.
    const bool wasNew = song.MidiIO->NewUnsavedFile;
    if (!ReadMidiData(ctx) || song.NumMidiTracks < 1) {
        doc.ArrFileName.clear();
        // A failed read that still left tracks keeps the MIDI file name; only a song without
        // tracks clears it and returns to the first page.
        if (song.NumMidiTracks < 1) {
            doc.MidiFileName.clear();
            ctx.host.ViewsHost().ShowFirstPage();
        }
        song.MidiIO->NewUnsavedFile = wasNew;
        return 2;
    }
    // At this point the MIDI tracks are all the tracks; BuildTrackSet adds the layer and audio
    // tracks behind them.
    song.NumTracks = song.NumMidiTracks;
    if (!ctx.arr && song.MidiIO->DoSplitTracks == 14)
        DirectIniFile(Common().IniFileName).WriteInteger("Options", "Split tracks", 10);
    song.MidiIO->AnalyzeTracks(0, true);
    ods("AnalyzeTracks done");
    if (Options().CheckEmptyBars && !ctx.noMessages)
        song.MidiIO->CheckEmptyBars(Options().EmptyBarsSize);
    for (int t = 1; t <= song.NumMidiTracks; ++t) {
        TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        ti.OrigTrack = static_cast<uint16_t>(t);
        ti.SelNote.EventNr = -1;
    }
    return 0;
}

} // namespace tv
