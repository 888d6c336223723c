/*
 * Moves SongOptions between memory and the keys of an arrangement or settings file. Saving goes
 * through one table of writers: SaveSongOptions runs the whole table, WriteSongOptionKey only the
 * entry whose key matches, and StoreSongOptionKey wraps the latter in a read and an update of the
 * settings file. Loading is written out by hand in LoadSongOptions and its helpers, so a new
 * option needs both a table entry and a line there. Values out of range are clamped or replaced by
 * a default while loading.
 */
#include "options/song_options_ini.h"

#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tv {
namespace {

constexpr const char* kOptions = "Options";
constexpr const char* kMetronome = "Metronome";
constexpr const char* kArrangement = "Arrangement";

// The pitch of A sits in a different section in each kind of file. Loader and saver both ask here,
// so they agree on the place.
const char* StdASection(bool arrangement) {
    return arrangement ? kArrangement : kOptions;
}

void WriteMetronome(MemIniFile& ini, const MetronomeOptions& m) {
    ini.WriteBool(kMetronome, "Status", m.On);
    ini.WriteInteger(kMetronome, "Volume", m.VolIndex);
    ini.WriteInteger(kMetronome, "Pan", m.Pan);
    ini.WriteBool(kMetronome, "In empty bars only", m.InEmptyBars);
    ini.WriteBool(kMetronome, "Write to file", m.ToFile);
    ini.WriteBool(kMetronome, "In first empty bars only", m.FirstOnly);
    ini.WriteBool(kMetronome, "Use Soundfile", m.UseSound);
    // With no bank open the stored file name stays as it was; likewise Preset and Note below are
    // written only once a sound was chosen or loaded.
    if (!m.SoundFile.empty()) ini.WriteString(kMetronome, "Soundfile", m.SoundFile);
    if (m.HasPreset) {
        ini.WriteString(kMetronome, "Preset", Format("%d:%d", m.Bank, m.Preset));
        ini.WriteInteger(kMetronome, "Note", m.Note);
    }
    // The older percent key would override the item at every later load.
    ini.DeleteKey(kOptions, "Metronome volume");
}

// One table entry: Key is the name WriteSongOptionKey compares with, and the bool given to Write
// tells whether ini is an arrangement.
struct KeyWriter {
    std::string_view Key;
    std::function<void(MemIniFile&, bool, const SongOptions&)> Write;
};

// The stored order of the saver.
const std::vector<KeyWriter>& KeyWriters() {
    // Built once, at the first call. The string_view keys point to literals and a constant, which
    // live as long as the program.
    static const std::vector<KeyWriter> writers = {
        {"New note turns off",
         [](MemIniFile& ini, bool, const SongOptions& o) {
             ini.WriteInteger(kOptions, "New note turns off", o.OverlappingNotes);
         }},
        {"Output sample rates",
         [](MemIniFile& ini, bool, const SongOptions& o) {
             ini.WriteString(kOptions, "Output sample rates", SampleRateListText(o.SampleRates));
         }},
        {"Output sample rate",
         [](MemIniFile& ini, bool, const SongOptions& o) {
             ini.WriteInteger(kOptions, "Output sample rate", o.SamplesPerSec);
         }},
        {"Output volume adjustment",
         [](MemIniFile& ini, bool, const SongOptions& o) {
             ini.WriteInteger(kOptions, "Output volume adjustment", o.OutputVolume);
         }},
        {"Note Cut Short Time 1",
         [](MemIniFile& ini, bool, const SongOptions& o) {
             // The sign carries the on/off flag: 100 ms switched off is stored as -100, and
             // LoadCutShort splits it again. This relies on CutShortMs never being 0, which the
             // entries of kCutShortTimes ensure.
             ini.WriteInteger(kOptions, "Note Cut Short Time 1",
                              o.CutShort ? o.CutShortMs : -o.CutShortMs);
         }},
        {"Use SBLive LP cutoff",
         [](MemIniFile& ini, bool, const SongOptions& o) {
             ini.WriteBool(kOptions, "Use SBLive LP cutoff", o.UseSBLiveCutOff);
         }},
        {kMetronomeKeys,
         [](MemIniFile& ini, bool, const SongOptions& o) { WriteMetronome(ini, o.Metronome); }},
        {"Initial silence",
         [](MemIniFile& ini, bool, const SongOptions& o) {
             ini.WriteInteger(kArrangement, "Initial silence", o.InitialSilence);
         }},
        {"Midi fade out",
         [](MemIniFile& ini, bool, const SongOptions& o) {
             // Stored in tenths of a second, so 2.5 becomes 25; LoadSongOptions divides by 10
             // again.
             ini.WriteInteger(kArrangement, "Midi fade out", std::lround(o.FadeOutSec * 10));
         }},
        {"Midi fade out, use",
         [](MemIniFile& ini, bool, const SongOptions& o) {
             ini.WriteBool(kArrangement, "Midi fade out, use", o.FadeOut);
         }},
        {"Std A",
         [](MemIniFile& ini, bool arrangement, const SongOptions& o) {
             // The only entry that looks at the arrangement flag; the others use the same section
             // in both kinds of file.
             ini.WriteInteger(StdASection(arrangement), "Std A", o.StdAPitch);
         }},
        {"Aux perc chnls",
         [](MemIniFile& ini, bool, const SongOptions& o) {
             ini.WriteString(kArrangement, "Aux perc chnls", AuxPercText(o.AuxPercChannels));
         }},
    };
    return writers;
}

void LoadMetronome(const MemIniFile& ini, const std::string& defSf2, MetronomeOptions& m) {
    m.On = ini.ReadBool(kMetronome, "Status", false);
    // The default -1 marks the older percent key as absent, and MetronomeVolumeItem then takes the
    // newer "Volume" item.
    m.VolIndex = MetronomeVolumeItem(ini.ReadInteger(kOptions, "Metronome volume", -1),
                                     ini.ReadInteger(kMetronome, "Volume", 5));
    m.Pan = std::clamp(ini.ReadInteger(kMetronome, "Pan", 0), -50, 50);
    m.InEmptyBars = ini.ReadBool(kMetronome, "In empty bars only", false);
    m.ToFile = ini.ReadBool(kMetronome, "Write to file", false);
    m.FirstOnly = ini.ReadBool(kMetronome, "In first empty bars only", false);
    m.UseSound = ini.ReadBool(kMetronome, "Use Soundfile", false);
    m.Note = ini.ReadInteger(kMetronome, "Note", 60);
    // A note outside 0..127 falls back to 60 and is not moved to the nearest limit, unlike the pan
    // above.
    if (m.Note < 0 || m.Note > 127) m.Note = 60;
    // Cleared before the early return, so without a sound the saver leaves the stored Preset and
    // Note alone.
    m.HasPreset = false;
    if (!m.UseSound) return;
    std::string file = ini.ReadString(kMetronome, "Soundfile", defSf2);
    if (!FileExists(file)) file = defSf2;
    m.SoundFile = file;
    ParseMetronomePreset(ini.ReadString(kMetronome, "Preset", "128:0"), m.Bank, m.Preset);
    // defSf2 may itself be empty, and then there is no bank to take a preset from.
    m.HasPreset = !file.empty();
}

// For example, -60 gives CutShort false and 60 ms, which NearestCutShortTime turns into 50.
void LoadCutShort(const MemIniFile* arr, const MemIniFile& settings, SongOptions& o) {
    const char* key = "Note Cut Short Time 1";
    int ms = arr && arr->ValueExists(kOptions, key) ? arr->ReadInteger(kOptions, key, 25)
                                                    : settings.ReadInteger(kOptions, key, 25);
    o.CutShort = ms >= 0;
    // INT32_MIN has no positive counterpart in an int, so negating it would overflow; INT32_MAX
    // stands in and ends up as the longest time, 1000.
    if (ms < 0) ms = ms == INT32_MIN ? INT32_MAX : -ms;
    o.CutShortMs = NearestCutShortTime(ms);
}

} // namespace

// Replaces the whole rate list and the current rate. LoadSongOptions later only adds to that list,
// through SetSampleRate.
void InitSampleRates(const MemIniFile& settings, SongOptions& o) {
    o.SampleRates =
        BuildSampleRateList(settings.ReadString(kOptions, "Output sample rates"),
                            settings.ReadString(kOptions, "Output sample rate"), o.SamplesPerSec);
}

void LoadSongOptions(const MemIniFile* arr, const MemIniFile& settings, const std::string& defSf2,
                     SongOptions& o) {
    // A key missing from an open arrangement gets its default, not the value in the settings file;
    // the cut-short time is the exception.
    const MemIniFile& ini = arr ? *arr : settings;
    const int rate = ini.ReadInteger(kOptions, "Output sample rate", kDefaultRate);
    SetSampleRate(o, rate > 0 ? rate : kDefaultRate);
    o.FadeOutSec =
        std::clamp(ini.ReadInteger(kArrangement, "Midi fade out", 0), 0, kMaxFadeOutSec * 10) /
        10.0;
    o.FadeOut = ini.ReadBool(kArrangement, "Midi fade out, use", false);
    o.InitialSilence =
        std::clamp(ini.ReadInteger(kArrangement, "Initial silence", 0), 0, kMaxInitialSilence);
    // The volume and the cutoff flag below default to what o already holds, so a file without
    // these keys leaves both unchanged.
    o.OutputVolume =
        std::clamp(ini.ReadInteger(kOptions, "Output volume adjustment", o.OutputVolume),
                   kMinOutputVolume, kMaxOutputVolume);
    o.UseSBLiveCutOff = ini.ReadBool(kOptions, "Use SBLive LP cutoff", o.UseSBLiveCutOff);
    LoadMetronome(ini, defSf2, o.Metronome);
    o.OverlappingNotes = ini.ReadInteger(kOptions, "New note turns off", 0);
    if (o.OverlappingNotes < 0 || o.OverlappingNotes > 2) o.OverlappingNotes = 0;
    LoadCutShort(arr, settings, o);
    // Without the key both drum channels are set. When the key exists, its text alone decides
    // about the layer channels.
    o.AuxPercChannels = ini.ValueExists(kArrangement, "Aux perc chnls")
                            ? ParseAuxPercChannels(ini.ReadString(kArrangement, "Aux perc chnls"))
                            : kMidiDrumBit | kLayerDrumBit;
    o.StdAPitch = std::clamp(ini.ReadInteger(StdASection(arr != nullptr), "Std A", 440), 300, 600);
}

// Fills the ini in memory only; writing the file is left to the caller.
void SaveSongOptions(MemIniFile& ini, bool arrangement, const SongOptions& o) {
    for (const KeyWriter& w : KeyWriters())
        w.Write(ini, arrangement, o);
}

// A key that matches no table entry writes nothing and reports nothing, so callers must use the
// exact spelling of the table.
void WriteSongOptionKey(MemIniFile& ini, bool arrangement, const SongOptions& o,
                        std::string_view key) {
    for (const KeyWriter& w : KeyWriters())
        if (w.Key == key) w.Write(ini, arrangement, o);
}

void StoreSongOptionKey(const std::string& iniFileName, const SongOptions& o,
                        std::string_view key) {
    MemIniFile ini(iniFileName);
    if (!ini.Loaded()) return;
    // Passing false puts the pitch of A into [Options], where LoadSongOptions looks for it when no
    // arrangement is given.
    WriteSongOptionKey(ini, false, o, key);
    (void)ini.UpdateFile();
}

} // namespace tv
