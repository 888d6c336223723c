/*
 * Fills the program's options from the settings file and hands part of them on to the core and the
 * voice engine. Each value is read with a default and, where it has a range, clamped or replaced
 * by that default. Loading also moves settings stored under older names to their present place,
 * which changes the settings in memory; the file variant writes them back only when that happened.
 * Applying is a separate step that callers make once the options are loaded.
 */
#include "options/settings_loader.h"

#include "core/core_options.h"
#include "engine/voice_settings.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cctype>

namespace tv {
namespace {

constexpr const char* kOptions = "Options";

// Booleans as 0/1 and as "true"/"false"; anything else gives the default.
bool ReadFlag(const MemIniFile& ini, const char* section, const char* key, bool def) {
    // The words are tested first, in any letter case; 0, 1, a missing key and other text are left
    // to ReadBool.
    std::string text = ini.ReadString(section, key, "");
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (text == "true") return true;
    if (text == "false") return false;
    return ini.ReadBool(section, key, def);
}

// A value out of range moves to the nearer bound, where ReadChoice goes back to the default: -5
// with a low bound of 0 gives 0.
int ReadClamped(const MemIniFile& ini, const char* section, const char* key, int def, int low,
                int high) {
    return std::clamp(int(ini.ReadInteger(section, key, def)), low, high);
}

// A radio group's index: out of range gives the default.
int ReadChoice(const MemIniFile& ini, const char* section, const char* key, int def, int count) {
    const int v = ini.ReadInteger(section, key, def);
    return v >= 0 && v < count ? v : def;
}

void ReadFirstOptions(const MemIniFile& ini, ProgramOptions& o) {
    o.OpenLast = ReadFlag(ini, kOptions, "Open last file", true);
    // Stored as a number but kept as a flag; ApplyProgramOptions turns it back into a base of 1 or
    // 0.
    o.ChannelNumbers = ini.ReadInteger(kOptions, "Midi Channel Base", 0) > 0;
    o.RetainExtracted = ReadFlag(ini, kOptions, "Retain extracted files", true);
    o.AssignToAll = ReadFlag(ini, kOptions, "Assign To All", false);
    o.AssignVSTiToAll = ReadFlag(ini, kOptions, "Assign VSTi to all", false);
    o.CreateTrackMarkers = ReadFlag(ini, kOptions, "Create Track Markers", true);
    o.ExternalMidiEditor = ini.ReadString(kOptions, "External MIDI Editor", "");
    o.AskToSave = ReadFlag(ini, kOptions, "Ask to save", true);
    o.SaveMidiHistory = ReadFlag(ini, kOptions, "Save Midi History", false);
    o.SaveMidiInArrangement = ReadFlag(ini, kOptions, "Save midi in arranagement", false);
}

void ReadPorts(const MemIniFile& ini, ProgramOptions& o) {
    o.AudioOutputPort = ini.ReadInteger(kOptions, "AudioOutputPort", -1);
    o.AudioOutputPortName = ini.ReadString(kOptions, "AudioOutputPortName", "");
    // Stored one higher than used: 3 means port 2, and 0 or a missing key gives -1.
    o.ASIOOutputPort = ini.ReadInteger(kOptions, "ASIOOutputPort", 0) - 1;
    o.UseASIOOutput = ReadFlag(ini, kOptions, "UseASIOOutput", false);
    o.AudioInputPortName = ini.ReadString(kOptions, "AudioInputPortName", "");
    o.MidiInputPortName0 = ini.ReadString(kOptions, "MidiInputPortName0", "");
    o.MidiInputPortName1 = ini.ReadString(kOptions, "MidiInputPortName1", "");
    o.MidiInputPort0 = ini.ReadInteger(kOptions, "MidiInputPort0", -2);
    o.MidiInputPort1 = ini.ReadInteger(kOptions, "MidiInputPort1", -1);
}

void ReadBuffers(const MemIniFile& ini, ProgramOptions& o) {
    o.PlayBufferSize =
        ReadClamped(ini, kOptions, "Play Buffer Size", 3, kMinPlaybackBuffer, kMaxPlaybackBuffer);
    // Only a stored 10 turns splitting on; a missing key counts as 10, so it is on by default.
    o.SplitTracks = ini.ReadInteger(kOptions, "Split tracks", 10) == 10;
    // The live engine needs a selected size and count: what lies outside the lists gives the
    // defaults "3072" and "4".
    const int size = ini.ReadInteger(kOptions, "Small Buffer Size", 3);
    // This is an index into kSmallBufSizes, so the last valid one is the table's size less 1;
    // SmallBufferNumber below is the count itself.
    o.SmallBufferSize = size >= 0 && size < int(std::size(kSmallBufSizes)) ? size : 3;
    const int number = ini.ReadInteger(kOptions, "Small Buffer Number", 4);
    o.SmallBufferNumber = number >= kMinBuffers && number <= kMaxBuffers ? number : 4;
}

// Brings two older places of the setting to the "Play Control" section. The first block copies the
// old "Play Controls" section there before erasing it, so the second test finds the new section
// and reads the value back. With neither section present, the key in "Options" is moved instead.
// Once the section is saved, later loads take the middle branch and change nothing.
void MigratePlayControls(MemIniFile& ini, ProgramOptions& o) {
    if (ini.SectionExists("Play Controls")) {
        o.ShowPlayControls = ReadFlag(ini, "Play Controls", "Show", true);
        ini.WriteBool("Play Control", "Show", o.ShowPlayControls);
        ini.EraseSection("Play Controls");
    }
    if (ini.SectionExists("Play Control")) {
        o.ShowPlayControls = ReadFlag(ini, "Play Control", "Show", false);
        o.PlayControlsOnTop = ReadFlag(ini, "Play Control", "Always on top", false);
    } else {
        // On this path PlayControlsOnTop keeps the value the caller passed in.
        o.ShowPlayControls = ReadFlag(ini, kOptions, "Show Play Controls", true);
        ini.WriteBool("Play Control", "Show", o.ShowPlayControls);
        ini.DeleteKey(kOptions, "Show Play Controls");
    }
}

void ReadPianoRoll(MemIniFile& ini, ProgramOptions& o) {
    o.SortMarkers = ReadFlag(ini, "Pianoroll", "Sort markers", true);
    // -1 marks a missing mode. Then both fields get fixed values and a stored smooth mode is not
    // looked at; otherwise modes above 2 are lowered to 2.
    const int scrollTo = ini.ReadInteger("Pianoroll", "Scroll mode", -1);
    if (scrollTo < 0) {
        o.ScrollTo = 2;
        o.ScrollSmoothMode = 0;
    } else {
        o.ScrollSmoothMode = ReadChoice(ini, "Pianoroll", "Scroll smooth mode", 0, 4);
        o.ScrollTo = std::min(scrollTo, 2);
    }
    // Deleting these keys changes the settings text, which makes the file loader write the file
    // once.
    for (const char* key :
         {"Pianoroll scroll", "Pianoroll scroll mode", "Pianoroll scroll page-wise"})
        ini.DeleteKey(kOptions, key);
}

void ReadMidiOutPort(const MemIniFile& ini, bool readGmMode, ProgramOptions& o) {
    constexpr const char* kSection = "Default MIDI Out Port";
    o.UseMidiOutAlwaysPortName = ini.ReadString(kSection, "Port name", "");
    // "Use always" has no effect without a port name.
    o.UseMidiOutAlways =
        !o.UseMidiOutAlwaysPortName.empty() && ReadFlag(ini, kSection, "Use always", false);
    // Without the request GMmode keeps its earlier content; with it, the list is replaced, not
    // appended to.
    if (!readGmMode) return;
    o.GMmode.clear();
    // Nothing is filtered here, so the port keys read above are not taken out of the list.
    for (const auto& [key, value] : ini.ReadSectionValues(kSection))
        o.GMmode.push_back(key + "=" + value);
}

} // namespace

// Takes the settings writable because the play control and piano roll steps move or delete old
// keys. Those changes stay in memory; saving them is up to the caller.
void LoadProgramOptions(MemIniFile& ini, const OptionsLoadContext& ctx, ProgramOptions& o) {
    ReadFirstOptions(ini, o);
    ReadPorts(ini, o);
    ReadBuffers(ini, o);
    o.VstFolders = ReadFolderSection(ini, kVstFoldersSection);
    o.VstiFolders = ReadFolderSection(ini, kVstiFoldersSection);
    MigratePlayControls(ini, o);
    o.ShowHints = ReadFlag(ini, kOptions, "Show hints", true);
    // The three paths come from the caller's context, not from the settings.
    o.ArrPath = ctx.ArrPath;
    o.DataPath = ctx.DataPath;
    o.AudioFilesPath = ctx.AudioFilesPath;
    o.CheckEmptyBars = ReadFlag(ini, kOptions, "Check Empty Bars", true);
    o.MaxNumEmptyBars = ReadClamped(ini, kOptions, "MaxNum Empty Bars", 3, 0, kMaxEmptyBars);
    ReadPianoRoll(ini, o);
    o.RomWarning = ReadFlag(ini, kOptions, "ROM Warning", true);
    o.UseShortChords = ReadFlag(ini, kOptions, "Use Short Chords", false);
    o.MinimizeToTray = ReadFlag(ini, kOptions, "Minimize To Tray", false);
    o.ConfirmBanks = ReadFlag(ini, "Default banks", "Bank confirm", true);
    o.RelativeArrPath = ReadFlag(ini, "Files", "Use relative TvArr folder", false);
    o.RelativeTempPath = ReadFlag(ini, "Files", "Use relative Temp folder", false);
    o.RelativeEditor = ReadFlag(ini, "Files", "Use relative Midi Editor", false);
    o.RelativeDefSf2 = ReadFlag(ini, "Files", "Use relative Default SoundFont", false);
    o.ShowMenuIcons = ReadFlag(ini, kOptions, "Show Menu Icons", true);
    o.UseDefaultAudioFolder = ReadFlag(ini, kOptions, "Use Default Audio Folder", false);
    o.UseHomeKey = ReadFlag(ini, kOptions, "Use HOME Key", false);
    o.TrackDoubleClick = ReadChoice(ini, kOptions, "Track double click", 0, 2);
    // With fewer than two processors both multi-core options are off, whatever is stored; the
    // stored values are not changed.
    const bool multi = ctx.CpuCount >= 2;
    o.UseMultiCores = multi && ReadFlag(ini, kOptions, "Use multi cores", true);
    o.UseMultiCoresVSTI = multi && ReadFlag(ini, kOptions, "Use multi cores VSTI", false);
    o.NumCpuThreads = ini.ReadInteger(kOptions, "Num CPU threads", 0);
    ReadMidiOutPort(ini, ctx.ReadGmMode, o);
    o.ReleaseEnvDecay = ReadChoice(ini, kOptions, "Release Env Decay", 1, 3);
    o.StartWithParameter = ReadFlag(ini, kOptions, "Start with parameter", false);
    o.ProgramCaption = ReadChoice(ini, kOptions, "Program caption", 1, 2);
    o.Latency = ReadClamped(ini, kOptions, "Latency", 0, 0, kMaxLatency);
}

bool LoadProgramOptionsFromFile(const std::string& fileName, const OptionsLoadContext& ctx,
                                ProgramOptions& o) {
    MemIniFile ini(fileName);
    // Leaves before anything is read, so the options keep their earlier values when false is
    // returned.
    if (!ini.Loaded()) {
        MessageDlg("Cannot access the configuartion file!", DlgType::Error, mbOK);
        return false;
    }
    // Comparing the whole text before and after shows whether old keys were moved, so an ordinary
    // load does not write the file.
    const std::string before = ini.GetText();
    LoadProgramOptions(ini, ctx, o);
    if (ini.GetText() != before) ini.UpdateFile();
    return true;
}

// Copies only what the core and the voice engine use, under their own names. It is a one-time
// copy: a later change to the options reaches them only through another call.
void ApplyProgramOptions(const ProgramOptions& o) {
    CoreOptions& core = Options();
    core.UseShortChords = o.UseShortChords;
    core.CheckEmptyBars = o.CheckEmptyBars;
    core.EmptyBarsSize = o.MaxNumEmptyBars;
    core.MidiHistory = o.SaveMidiHistory;
    core.SaveMidiInArrFile = o.SaveMidiInArrangement;
    core.AskSaveArrOnExit = o.AskToSave;
    core.SortMarkersAutomatically = o.SortMarkers;
    core.MidiChannelBase = o.ChannelNumbers ? 1 : 0;
    core.RetainExtractedFiles = o.RetainExtracted;
    core.AlwaysSplitTracks = o.SplitTracks;
    core.CreateTrackMarkers = o.CreateTrackMarkers;
    engine::VoiceSettings().ReleaseEnvDecay = o.ReleaseEnvDecay;
}

} // namespace tv
