// SongDocument::OpenFile: preparation, reset, the steps of core/open_steps.h, and the finish.
#include "core/common.h"
#include "core/file_types.h"
#include "core/layer_tracks.h"
#include "core/open_steps.h"
#include "core/smf_signature.h"
#include "core/song.h"
#include "core/track_reset.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>

namespace tv {
namespace {

// "?n": n tracks, at least 1, at most 255.
int NewSongTracks(const std::string& path) {
    // Reads digits from behind the "?" up to the first other character. The test against 1000
    // stops long inputs before the int can overflow. "?12" gives 12, a bare "?" gives 0 and thus
    // 1, and "?300" gives 255.
    int n = 0;
    for (size_t i = 1; i < path.size() && path[i] >= '0' && path[i] <= '9' && n < 1000; ++i)
        n = n * 10 + (path[i] - '0');
    return std::clamp(n, 1, 255);
}

// Drops the open song and leaves an empty one for the steps to fill. From here on the previous
// song cannot be restored, so a file that should be refused without losing it must be refused
// before this call.
void ResetSong(OpenContext& ctx) {
    SongDocument& doc = ctx.doc;
    SongGlobals& song = Song();
    doc.LiveInputArrangement = false;
    doc.TrackSetChanged = false;
    // Stays set while the steps run; Finish clears it for success and failure alike.
    doc.FileLoading = true;
    ctx.host.SoundsHost().ClearPool();
    song.MidiIO = std::make_unique<TMidiIO>();
    song.MidiIO->ForPreview = ctx.host.PlaybackHost().PreviewPlaying(doc.MidiFileName);
    doc.ArrChanged = doc.MidiChanged = false;
    doc.HasArrangement = false;
    doc.ArrAsRead.reset();
    StatusText("");
    StatusText("CPU", 1);
    FreeTracks(ctx.host);
    // Covers the whole table and not just the tracks in use, so that nothing of a longer previous
    // song shows up when the new one grows.
    for (int t = 1; t <= 255; ++t)
        DefaultTrack(t);
    song.NumTracks = song.NumMidiTracks = 0;
    song.CurrentTempo = 0;
}

// Runs after the reset whatever the steps returned, and is where the arrangement is released and
// the loading state ends.
void Finish(OpenContext& ctx, int result) {
    SongDocument& doc = ctx.doc;
    if (FileExists(doc.MidiFileName)) Common().MidiFolder = ExtractFilePath(doc.MidiFileName);
    doc.DdeOutputFile.clear();
    doc.SongBank.clear();
    if (result == 0) {
        // The copy has to come before ReleaseArrangement, which empties ctx.arr. It is what
        // KeepOpenSong later reads the arrangement's name from.
        if (ctx.arr) doc.ArrAsRead = std::make_shared<const MemIniFile>(*ctx.arr);
        ReleaseArrangement(ctx);
        StatusText("Finalizing ... please wait");
        SetDefVolAndPan(ctx.host, ctx.settings.BPMFactor);
        // Cleared before the views are told, so that they find a document that is no longer
        // loading.
        doc.FileLoading = false;
        ctx.host.ViewsHost().SongOpened(doc);
        StatusText("");
        StatusText("Done!");
        ctx.host.ViewsHost().AddRecentFile(doc.ArrFileName.empty() ? doc.MidiFileName
                                                                   : doc.ArrFileName);
        ods("<< Open file DONE!");
        return;
    }
    // ReadArrangementNames turns messages off, so a failure after that point shows no box here.
    if (!ctx.noMessages)
        MessageDlg(
            Format("Could not successfully open MIDI or Arrangement file! Error code=%d.", result),
            DlgType::Error, mbOK);
    ReleaseArrangement(ctx);
    doc.HasArrangement = false;
    doc.FileLoading = false;
    ods("OpenFile Error Result=%d", result);
    StatusText("Error");
}

// The names of the song still loaded, which the caller had replaced by the refused file's.
void KeepOpenSong(SongDocument& doc) {
    // Null when no song has been created yet; the name is then empty.
    const TMidiIO* io = Song().MidiIO.get();
    doc.MidiFileName = io ? io->Filename : std::string();
    doc.HasArrangement = doc.ArrAsRead != nullptr;
    doc.ArrFileName = doc.ArrAsRead ? doc.ArrAsRead->FileName() : std::string();
}

// Runs the steps in their fixed order; the first nonzero code ends the open and is passed on to
// Finish.
int RunOpen(OpenContext& ctx) {
    SongDocument& doc = ctx.doc;
    if (int r = ResolveNames(ctx)) return r;
    // An arrangement for live input has no MIDI file, so an empty name is an error only for the
    // others.
    if (!doc.LiveInputArrangement && doc.MidiFileName.empty()) {
        ctx.arr.reset();
        doc.HasArrangement = false;
        MidiFileNotFound(ctx);
        return 1;
    }
    if (!doc.ArrFileName.empty() && !doc.ReadArrData) {
        // Releasing empties ctx.arr, so HasArrangement comes out false below and the later steps
        // see no arrangement.
        ReleaseArrangement(ctx);
        doc.HasArrangement = false;
    }
    doc.HasArrangement = ctx.arr != nullptr;
    ctx.host.ViewsHost().EnableAddAlternative(doc.HasArrangement);
    ctx.host.ViewsHost().EnableReloadWithoutArr(doc.HasArrangement && !doc.ArrHasMidiData);
    ods("OpenFile (MIDI): %s", doc.MidiFileName.c_str());
    if (doc.HasArrangement) ods("OpenFile (ARR): %s", doc.ArrFileName.c_str());
    if (int r = ReadSong(ctx)) return r;
    BuildTrackSet(ctx);
    return ApplySongSettings(ctx);
}

} // namespace

// Checks the name first and resets the song only afterwards; the two early returns happen while
// the old song is still loaded. Once ResetSong has run, control goes through RunOpen and Finish.
int SongDocument::OpenFile(bool noMessages, bool doNotReadArrMidi, SongSettings& settings,
                           const DocumentHost& host) {
    OpenContext ctx{.doc = *this,
                    .settings = settings,
                    .host = host,
                    .noMessages = noMessages,
                    .doNotReadArrMidi = doNotReadArrMidi,
                    .arr = nullptr,
                    .fallbackPath = {}};
    settings.SelectedTrack = 1;
    ctx.host.ViewsHost().EnableRemoveAlternative(false);
    // "<<" is a request, not a path: it stands for the file stored as "Last 2" and also reloads
    // the decay option.
    if (MidiFileName == "<<") {
        DirectIniFile ini(Common().IniFileName);
        MidiFileName = ini.ReadString("Files", "Last 2");
        settings.ReleaseEnvDecay = ini.ReadInteger("Options", "Release Env Decay", 1);
    }
    ctx.newSong = !MidiFileName.empty() && MidiFileName[0] == '?';
    if (ctx.newSong) ctx.newTracks = NewSongTracks(MidiFileName);
    // CheckDrive takes the name by reference and may replace it with the place where the file was
    // found, so the checks below use the corrected name.
    if (!MidiFileName.empty() && !ctx.newSong && !CheckDrive(ctx, MidiFileName, true, true)) {
        ods("OpenFile Error Result=1");
        return 1;
    }
    // A MIDI file that cannot be read says so once, with its name, before the open song goes.
    if (!ctx.newSong && ArrFileName.empty() && IsMidiFile(MidiFileName)) {
        if (const std::string problem = SmfFileProblem(MidiFileName); !problem.empty()) {
            if (!noMessages)
                MessageDlg("Could not open " + MidiFileName + ": " + problem + ".", DlgType::Error,
                           mbOK);
            ods("OpenFile Error: " + MidiFileName + ": " + problem);
            // The caller has already put the refused name into the document; this brings back the
            // names that match the song still loaded.
            KeepOpenSong(*this);
            return 2;
        }
    }
    ctx.host.ViewsHost().ResetViews();
    ResetSong(ctx);
    BusyCursor busy;
    const int result = RunOpen(ctx);
    Finish(ctx, result);
    return result;
}

} // namespace tv
