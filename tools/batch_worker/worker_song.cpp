/*
 * Keeps one song loaded in the program's global tables and adjusts it for each variation. The
 * constructor loads settings from a private copy, Open loads a song through a WorkerDocumentHost,
 * and ApplyVariation then writes the item's values onto the tracks and the output choice. Requests
 * a worker cannot meet do not stop the load; they leave a text in Unsharable, which Open turns
 * into its error. Since Song(), Common() and Sf2Pool() are shared by the whole process, one
 * WorkerSong at a time is the rule.
 */
#include "tools/batch_worker/worker_song.h"

#include "app/startup/render_settings_fill.h"
#include "app/startup/unit_init.h"
#include "banks/override_table.h"
#include "banks/sf2_pool.h"
#include "banks/track_sounds.h"
#include "core/common.h"
#include "core/core_options.h"
#include "core/document_host.h"
#include "core/song.h"
#include "core/track_reset.h"
#include "engine/effects/effect_sections.h"
#include "engine/tuning/tuning_section_host.h"
#include "options/perc_channel_banks.h"
#include "options/settings_loader.h"
#include "options/song_options_ini.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"

#include <algorithm>

namespace tv {

namespace {

// Track sounds without dialogs; asks for hardware ports or plug-ins are noted, as a worker
// cannot reach them.
class WorkerTrackSounds : public AssignmentTrackSounds {
public:
    WorkerTrackSounds(TSoundAssignment& assignment, std::string& unsharable)
        : AssignmentTrackSounds(assignment), unsharable_(unsharable) {}
    bool PlayListRunning() override { return true; }
    bool IsDrumChannel(int channel) override {
        // One bit per channel: with only bit 9 set, channel 9 is a drum channel and the others are
        // not. The range test comes first because a shift by a negative count or by 64 and more is
        // undefined.
        return channel >= 0 && channel < 64 && ((tv::Options().DrumChannels >> channel) & 1);
    }
    // This and the two answers below overwrite an earlier note, so the last one found is the one
    // reported.
    int MidiPortNumber(const std::string&) override {
        unsharable_ = "the song has tracks on MIDI output ports";
        return 0;
    }
    bool SerialPortPresent(int) override {
        unsharable_ = "the song has tracks on serial ports";
        return false;
    }
    bool AssignVsti(int, const std::vector<std::string>&) override {
        unsharable_ = "the song has VST instruments";
        return false;
    }

private:
    // Refers to WorkerDocumentHost::Unsharable, so a note survives this object, which lives for a
    // single call.
    std::string& unsharable_;
};

// The open's slices: the pool, the override table and the track sounds above; stored plug-in
// effects noted as for the track sounds; the effect, tuning and song-option sections; no
// messages.
class WorkerDocumentHost : public SongSoundHost,
                           public SongPluginHost,
                           public ArrangementSectionHost,
                           public DocumentPlaybackHost {
public:
    WorkerDocumentHost(TSoundAssignment& assignment, engine::ScaleTuning& tuning,
                       engine::EffectSections& effects, SongOptions& songOpts,
                       const std::string& defSf2)
        : assignment_(assignment), tuning_(tuning), effects_(effects), songOpts_(songOpts),
          defSf2_(defSf2) {}

    // All four slices point at this one object, so it must outlive their use; Open keeps it on the
    // stack around OpenFile.
    DocumentHost Slices() {
        DocumentHost h;
        h.Sounds = this;
        h.Plugins = this;
        h.Sections = this;
        h.Playback = this;
        return h;
    }
    std::string Unsharable;

    void UpdatePool() override { Sf2Pool().Update(true); }
    std::string DefSf2FileName() override { return defSf2_; }
    void ClearPool() override { Sf2Pool().Clear(); }
    std::string OverrideFileName() override { return Overrides().OvrFile; }
    void ReadOverrides(const std::string& file) override { Overrides().ReadOverrides(file); }
    // The settings are read afresh from the file named in Common().IniFileName, which the
    // WorkerSong constructor has pointed at the private copy.
    bool ResolveTrackSounds(MemIniFile& arr) override {
        WorkerTrackSounds host(assignment_, Unsharable);
        return tv::ResolveTrackSounds(arr, MemIniFile(Common().IniFileName), host);
    }
    void RouteTracksToDefaultPort() override {
        WorkerTrackSounds host(assignment_, Unsharable);
        CheckUseMidiOutAlways(MemIniFile(Common().IniFileName), host);
    }

    bool RecreateEffect(const EffectEntry&) override {
        Unsharable = "the song has VST effects";
        return false;
    }

    std::optional<MainReverbSettings> MainReverb() override { return effects_.MainReverb(); }
    // The arrangement goes in along with the settings copy, while the constructor passes null
    // because no song is open yet.
    void ReadSongOptions(const MemIniFile& arr) override {
        engine::TuningSectionHost(tuning_).ReadSongOptions(arr);
        LoadSongOptions(&arr, MemIniFile(Common().IniFileName), defSf2_, songOpts_);
    }
    void CreateReverbsAndEqualizers(const MemIniFile* arr) override {
        effects_.CreateReverbsAndEqualizers(arr);
    }
    bool PlayListRunning() override { return true; }

private:
    TSoundAssignment& assignment_;
    engine::ScaleTuning& tuning_;
    engine::EffectSections& effects_;
    SongOptions& songOpts_;
    std::string defSf2_;
};

} // namespace

// When the settings cannot be copied, the constructor returns early with error_ set and the
// options not loaded, so a caller has to check Error() before it calls Open.
WorkerSong::WorkerSong(const WorkerSetup& setup) : setup_(setup) {
    // The engine's tables and the empty track table, as the program's start makes them.
    InitializeUnits();
    // Track numbers start at 1, so entry 0 is left out.
    for (int t = 1; t <= 255; ++t)
        DefaultTrack(t);
    // Reads go to a copy, so the render's own writes (the ISRC counter) never reach the
    // program's file.
    const std::string copy = setup.ScratchFolder + "Tonvale.ini";
    if (!CopyFile(setup.SettingsFile, copy)) {
        error_ = "Cannot access the configuartion file!";
        return;
    }
    // Has to come before any open: the document host and ApplyVariation find the settings through
    // this name, and ApplyVariation writes to it.
    Common().IniFileName = copy;
    MemIniFile ini(copy);
    OptionsLoadContext ctx;
    ctx.CpuCount = setup.Cores;
    LoadProgramOptions(ini, ctx, options_);
    ApplyProgramOptions(options_);
    Common().ArrFolder = options_.ArrPath;
    LoadSongOptions(nullptr, ini, setup.DefSf2File, songOpts_);
    PublishSongOptions(songOpts_, options_, false);
    effects_.SetMainReverb(engine::ReadMainReverb(ini));
    Sf2Pool().SetDefSf2FileName(setup.DefSf2File);
    // An unreadable default bank is logged without setting error_, so the worker still takes
    // songs.
    if (!Sf2Pool().GetSF(setup.DefSf2File, false, false))
        ods("Default SoundFont not readable: " + setup.DefSf2File);
    assignment_.InstallHooks();
}

WorkerSong::~WorkerSong() {
    // openPath_ is set only at the end of a successful Open, so a worker that opened nothing has
    // no tracks to free here.
    if (!openPath_.empty()) FreeTracks(HeadlessDocumentHost());
}

// The arrangement is preferred to the bare song when the item names one. Items in a row with the
// same path return at once from the second on, which saves reading the song and its banks again.
std::string WorkerSong::Open(const BatchWorkItem& item) {
    const std::string path = item.ArrPath.empty() ? item.SongPath : item.ArrPath;
    if (path == openPath_) return {};
    // Cleared before the load, so that after a failure the same path is tried again instead of
    // passing for open.
    openPath_.clear();
    WorkerDocumentHost host(assignment_, tuning_, effects_, songOpts_, setup_.DefSf2File);
    doc_.MidiFileName = path;
    const int result = doc_.OpenFile(true, false, settings_, host.Slices());
    if (result != 0) return "Cannot open " + path;
    // The load itself succeeded here, but openPath_ stays empty, so the next item with this song
    // goes through the load again and gets its own answer.
    if (!host.Unsharable.empty()) return "One at a time: " + host.Unsharable;
    // What the program's song options and master volume panels do after an open.
    PublishSongOptions(songOpts_, options_, false);
    ApplyPercChannelBanks(Song(), songOpts_.AuxPercChannels);
    engine::LiveValues().MasterVolL = float(settings_.MasterVolL);
    engine::LiveValues().MasterVolR = float(settings_.MasterVolR);
    // Set last, once the options, channel banks and volumes are in place, because a matching path
    // makes Open skip all of them.
    openPath_ = path;
    return {};
}

void WorkerSong::ApplyVariation(const BatchWorkItem& item) {
    SongGlobals& song = Song();
    // A song that stays open is not reloaded between variations, so tracks the item does not list
    // keep the Play and NewVol they have.
    for (const BatchTrackVolume& t : item.Tracks) {
        // Valid numbers run from 1 to NumTracks; others are passed over without an error, which
        // keeps the index inside the track table.
        if (t.Track < 1 || t.Track > song.NumTracks) continue;
        TrackInfoRec& track = song.TrackInfo[size_t(t.Track)];
        track.Play = t.Play;
        // Clamped before the cast to 16 bits: 70000 becomes 65535, where the bare cast would wrap
        // to 4464, and -5 becomes 0. A track that does not play keeps its old NewVol.
        if (t.Play) track.NewVol = uint16_t(std::clamp(t.NewVol, 0, 65535));
    }
    output_.OutputFormat = item.OutputFormat;
    output_.OutputBitDepth = item.OutputBitDepth;
    output_.BitRate = item.BitRate;
    output_.VBRPreset = item.VBRPreset;
    output_.NormalizeMaxPeak = item.NormalizeMaxPeak;
    output_.NoVoiceLimit = item.NoVoiceLimit;
    output_.SaveSylt = item.SaveSylt;
    output_.FileTags = item.Tags;
    output_.IsrcBase = item.IsrcBase;
    // A number of 0 or below means no code for this variation.
    output_.AddISRC = item.IsrcNumber > 0;
    // The render takes the code's number from the settings copy (and counts it up there).
    if (output_.AddISRC) {
        // Written before the render starts, so that the render finds this item's number and not
        // the one a previous variation left.
        MemIniFile ini(Common().IniFileName);
        ini.WriteInteger("ISRC", "Next", item.IsrcNumber);
        ini.UpdateFile();
    }
}

} // namespace tv
