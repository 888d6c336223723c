/*
 * Stores a ProgramOptions value in the settings file in four passes and hands the choices to the
 * windows between them. SaveProgramOptions calls WriteGroup once per pass, and the writing helpers
 * only set keys in the MemIniFile they are given. Since a pass starts by reading the file again,
 * it builds on what the earlier passes stored and keeps keys that no helper touches. The settings
 * file for the next start goes last, into a separate registry file, and its outcome does not
 * affect the result.
 */
#include "options/settings_saver.h"

#include "options/registry_keys.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

namespace tv {
namespace {

constexpr const char* kOptions = "Options";
constexpr const char* kCannotSave = "Cannot save settings to Tonvale.ini!";

// One group of keys: read the file afresh, write the keys, save it whole.
template <typename Write> bool WriteGroup(const std::string& fileName, Write write) {
    MemIniFile ini(fileName);
    // Nothing is written after a failed read, because saving then could replace the file with one
    // that holds only this group's keys. A failed read and a failed write end in the same message.
    if (ini.Loaded()) {
        write(ini);
        if (ini.UpdateFile()) return true;
    }
    MessageDlg(kCannotSave, DlgType::Error, mbOK);
    return false;
}

void WritePortsAndPlayback(MemIniFile& ini, const ProgramOptions& o) {
    // An empty audio port name leaves the stored one in place, whereas the MIDI input names below
    // are written even when empty.
    if (!o.AudioInputPortName.empty())
        ini.WriteString(kOptions, "AudioInputPortName", o.AudioInputPortName);
    if (!o.AudioOutputPortName.empty())
        ini.WriteString(kOptions, "AudioOutputPortName", o.AudioOutputPortName);
    ini.WriteInteger(kOptions, "AudioOutputPort", o.AudioOutputPort);
    ini.WriteString(kOptions, "MidiInputPortName0", o.MidiInputPortName0);
    ini.WriteString(kOptions, "MidiInputPortName1", o.MidiInputPortName1);
    ini.WriteBool(kOptions, "UseASIOOutput", o.UseASIOOutput);
    // Stored one higher than the value in memory, so -1 becomes 0 and 0 becomes 1; a reader of
    // this key has to subtract one.
    ini.WriteInteger(kOptions, "ASIOOutputPort", o.ASIOOutputPort + 1);
    ini.WriteInteger(kOptions, "Small Buffer Number", o.SmallBufferNumber);
    ini.WriteInteger(kOptions, "Small Buffer Size", o.SmallBufferSize);
    ini.WriteInteger(kOptions, "Play Buffer Size", o.PlayBufferSize);
    ini.WriteBool(kOptions, "Ask to save", o.AskToSave);
    ini.WriteBool(kOptions, "Save Midi History", o.SaveMidiHistory);
    ini.WriteBool(kOptions, "Check Empty Bars", o.CheckEmptyBars);
    ini.WriteInteger(kOptions, "MaxNum Empty Bars", o.MaxNumEmptyBars);
    ini.WriteBool(kOptions, "ROM Warning", o.RomWarning);
    ini.WriteBool(kOptions, "Use Short Chords", o.UseShortChords);
    ini.WriteBool("Files", "Use relative TvArr folder", o.RelativeArrPath);
    ini.WriteBool("Files", "Use relative Temp folder", o.RelativeTempPath);
    ini.WriteBool("Files", "Use relative Midi Editor", o.RelativeEditor);
    ini.WriteBool("Files", "Use relative Default SoundFont", o.RelativeDefSf2);
    ini.WriteBool(kOptions, "Use HOME Key", o.UseHomeKey);
    ini.WriteBool(kOptions, "Create Track Markers", o.CreateTrackMarkers);
    ini.WriteInteger(kOptions, "Midi Channel Base", o.ChannelNumbers ? 1 : 0);
    ini.WriteBool(kOptions, "Retain extracted files", o.RetainExtracted);
    ini.WriteBool(kOptions, "Assign VSTi to all", o.AssignVSTiToAll);
    ini.WriteInteger(kOptions, "Track double click", o.TrackDoubleClick);
    ini.WriteBool(kOptions, "Save midi in arranagement", o.SaveMidiInArrangement);
    ini.WriteBool(kOptions, "Use multi cores", o.UseMultiCores);
    ini.WriteBool(kOptions, "Use multi cores VSTI", o.UseMultiCoresVSTI);
    ini.WriteBool("Play Control", "Show", o.ShowPlayControls);
    ini.WriteBool("Play Control", "Always on top", o.PlayControlsOnTop);
}

void WriteFoldersAndStart(MemIniFile& ini, const ProgramOptions& o) {
    ini.WriteBool(kOptions, "Open last file", o.OpenLast);
    ini.WriteString("Files", "TvArr folder", o.ArrPath);
    ini.WriteString("Files", "Temp folder", o.DataPath);
    ini.WriteBool(kOptions, "Minimize To Tray", o.MinimizeToTray);
    // The flag is stored as 10 for on and -1 for off, so the key cannot be read back as a plain 0
    // or 1.
    ini.WriteInteger(kOptions, "Split tracks", o.SplitTracks ? 10 : -1);
}

void WriteMenuAndStart(MemIniFile& ini, const ProgramOptions& o) {
    ini.WriteBool("Default banks", "Bank confirm", o.ConfirmBanks);
    ini.WriteBool(kOptions, "Show Menu Icons", o.ShowMenuIcons);
    ini.WriteBool(kOptions, "Use Default Audio Folder", o.UseDefaultAudioFolder);
    ini.WriteBool(kOptions, "Start with parameter", o.StartWithParameter);
}

// The MIDI-output keys: the default port and one "gm,sysex" line per device.
void WriteMidiOutPort(MemIniFile& ini, const ProgramOptions& o) {
    constexpr const char* kSection = "Default MIDI Out Port";
    ini.WriteString(kSection, "Port name", o.UseMidiOutAlwaysPortName);
    ini.WriteBool(kSection, "Use always", o.UseMidiOutAlways);
    // Only devices listed in GMmode are written; nothing is deleted here, so lines stored earlier
    // for other devices stay.
    for (const std::string& line : o.GMmode) {
        // Splits at the first '=': "Synth=1,0" gives the key "Synth" with the value "1,0". Lines
        // without '=' or with nothing before it name no device and are skipped.
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        const std::string device = line.substr(0, eq);
        // Devices share the section with the two fixed keys, so a device of either name would
        // overwrite the setting written just above.
        if (device == "Port name" || device == "Use always") continue;
        ini.WriteString(kSection, device, line.substr(eq + 1));
    }
}

void WriteLast(MemIniFile& ini, const ProgramOptions& o) {
    ini.WriteInteger(kOptions, "Release Env Decay", o.ReleaseEnvDecay);
    ini.WriteBool(kOptions, "Show hints", o.ShowHints);
    ini.WriteBool("Pianoroll", "Sort markers", o.SortMarkers);
    ini.WriteInteger(kOptions, "Program caption", o.ProgramCaption);
    ini.WriteInteger(kOptions, "Latency", o.Latency);
}

// Calling an empty std::function throws std::bad_function_call, so a hook that is not set is
// skipped.
template <typename F, typename... Args> void Call(const F& hook, Args... args) {
    if (hook) hook(args...);
}

} // namespace

// Changes only the ini in memory; the caller has to call UpdateFile to store it.
void WriteScrollModes(MemIniFile& ini, const ProgramOptions& o) {
    ini.WriteInteger("Pianoroll", "Scroll smooth mode", o.ScrollSmoothMode);
    ini.WriteInteger("Pianoroll", "Scroll mode", o.ScrollTo);
}

bool SaveProgramOptions(const ProgramOptions& o, const OptionsSaveTarget& target,
                        const OptionsSaveHooks& hooks) {
    const std::string& file = target.IniFileName;
    // The three helpers share one read and one write, so a failure shows a single message for all
    // their keys.
    bool ok = WriteGroup(file, [&](MemIniFile& ini) {
        WritePortsAndPlayback(ini, o);
        WriteFoldersAndStart(ini, o);
        WriteMenuAndStart(ini, o);
    });
    // The windows take the choices whether or not the file could be written.
    Call(hooks.PlayControlsOnTop, o.PlayControlsOnTop);
    Call(hooks.MinimizeToTray, o.MinimizeToTray);
    Call(hooks.MenuIcons, o.ShowMenuIcons);
    Call(hooks.RefreshCaption);

    // WriteGroup stands to the left of &&, so it runs even when ok is already false. The other way
    // round, one failed group would keep the later ones from being written.
    ok = WriteGroup(file, [&](MemIniFile& ini) { WriteScrollModes(ini, o); }) && ok;
    // The hook takes the scroll target first and the smooth mode second, the reverse of the key
    // order in WriteScrollModes. Both parameters are int, so the compiler would not notice a swap.
    Call(hooks.PianoRollScrollModes, o.ScrollTo, o.ScrollSmoothMode);
    ok = WriteGroup(file, [&](MemIniFile& ini) { WriteMidiOutPort(ini, o); }) && ok;
    ok = WriteGroup(file, [&](MemIniFile& ini) { WriteLast(ini, o); }) && ok;

    // The choice of settings file for the next start; a failure here is not reported.
    MemIniFile registry(target.RegistryFileName);
    // An empty ConfigFile leaves the stored choice as it is.
    if (registry.Loaded() && !target.ConfigFile.empty()) {
        registry.WriteString(kRegistryKey, kConfigFileValue, target.ConfigFile);
        registry.UpdateFile();
    }
    return ok;
}

} // namespace tv
