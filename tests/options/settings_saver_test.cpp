/*
 * Checks that SaveProgramOptions turns a ProgramOptions value into the exact text of the settings
 * file and stores the config file's path in a second, registry-like file. The results are read
 * back from disk through a new MemIniFile, so what counts is what was really written. One set of
 * filled options serves for the golden text, for the way back through LoadProgramOptions, for the
 * reading by Python and for the case of a failed write. The last argument of a save holds hooks,
 * through which a running program hears of the saved options; most tests leave them empty.
 */
#include "options/settings_loader.h"
#include "options/settings_saver.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/source_tree.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tv {
namespace {

// Options with a value of its own in most keys, so that a key written from the wrong field
// shows in the file.
ProgramOptions Chosen() {
    ProgramOptions o;
    o.AudioInputPortName = "Line In";
    o.AudioOutputPortName = "Speakers";
    o.AudioOutputPort = 1;
    o.MidiInputPortName0 = "Keys";
    o.MidiInputPortName1 = "Pads";
    o.UseASIOOutput = true;
    // The file holds this index one higher: 0 here becomes ASIOOutputPort=1 in kGolden, while
    // AudioOutputPort=1 is written as it is.
    o.ASIOOutputPort = 0;
    o.SmallBufferNumber = 6;
    o.SmallBufferSize = 1;
    o.PlayBufferSize = 7;
    o.AskToSave = false;
    o.SaveMidiHistory = true;
    o.CheckEmptyBars = false;
    o.MaxNumEmptyBars = 2;
    o.RomWarning = false;
    o.UseShortChords = true;
    o.RelativeArrPath = true;
    o.RelativeDefSf2 = true;
    o.UseHomeKey = true;
    o.CreateTrackMarkers = false;
    o.ChannelNumbers = true;
    o.RetainExtracted = false;
    o.AssignVSTiToAll = true;
    o.TrackDoubleClick = 1;
    o.SaveMidiInArrangement = true;
    o.UseMultiCores = false;
    o.UseMultiCoresVSTI = true;
    o.ShowPlayControls = true;
    o.PlayControlsOnTop = true;
    o.OpenLast = false;
    o.ArrPath = "/songs/arr/";
    o.DataPath = "/tmp/tv/";
    o.MinimizeToTray = true;
    // The key holds a number other than 0 or 1: false is written as Split tracks=-1, while default
    // options give 10.
    o.SplitTracks = false;
    o.ConfirmBanks = false;
    o.ShowMenuIcons = false;
    o.UseDefaultAudioFolder = true;
    o.StartWithParameter = true;
    o.ScrollTo = 1;
    o.ScrollSmoothMode = 3;
    o.UseMidiOutAlwaysPortName = "Synth A";
    o.UseMidiOutAlways = true;
    // These are the lines of the section [Default MIDI Out Port] as they stand in the file, the
    // two general ones first and then one for each port.
    o.GMmode = {"Port name=Synth A", "Use always=1", "Synth A=1,0", "Synth B=0,1"};
    o.ReleaseEnvDecay = 0;
    o.ShowHints = false;
    o.SortMarkers = false;
    o.ProgramCaption = 0;
    o.Latency = 12;
    return o;
}

// The comparison is byte for byte, so key order, spelling, the blank line before each later
// section and the last line end all count. A new option needs its line at the place where the
// saver writes it. Some keys do not resemble their fields: ChannelNumbers becomes Midi Channel
// Base, DataPath becomes Temp folder and ScrollTo becomes Scroll mode.
const char* const kGolden = "[Options]\n"
                            "AudioInputPortName=Line In\n"
                            "AudioOutputPortName=Speakers\n"
                            "AudioOutputPort=1\n"
                            "MidiInputPortName0=Keys\n"
                            "MidiInputPortName1=Pads\n"
                            "UseASIOOutput=1\n"
                            "ASIOOutputPort=1\n"
                            "Small Buffer Number=6\n"
                            "Small Buffer Size=1\n"
                            "Play Buffer Size=7\n"
                            "Ask to save=0\n"
                            "Save Midi History=1\n"
                            "Check Empty Bars=0\n"
                            "MaxNum Empty Bars=2\n"
                            "ROM Warning=0\n"
                            "Use Short Chords=1\n"
                            "Use HOME Key=1\n"
                            "Create Track Markers=0\n"
                            "Midi Channel Base=1\n"
                            "Retain extracted files=0\n"
                            "Assign VSTi to all=1\n"
                            "Track double click=1\n"
                            "Save midi in arranagement=1\n"
                            "Use multi cores=0\n"
                            "Use multi cores VSTI=1\n"
                            "Open last file=0\n"
                            "Minimize To Tray=1\n"
                            "Split tracks=-1\n"
                            "Show Menu Icons=0\n"
                            "Use Default Audio Folder=1\n"
                            "Start with parameter=1\n"
                            "Release Env Decay=0\n"
                            "Show hints=0\n"
                            "Program caption=0\n"
                            "Latency=12\n"
                            "\n[Files]\n"
                            "Use relative TvArr folder=1\n"
                            "Use relative Temp folder=0\n"
                            "Use relative Midi Editor=0\n"
                            "Use relative Default SoundFont=1\n"
                            "TvArr folder=/songs/arr/\n"
                            "Temp folder=/tmp/tv/\n"
                            "\n[Play Control]\n"
                            "Show=1\n"
                            "Always on top=1\n"
                            "\n[Default banks]\n"
                            "Bank confirm=0\n"
                            "\n[Pianoroll]\n"
                            "Scroll smooth mode=3\n"
                            "Scroll mode=1\n"
                            "Sort markers=0\n"
                            "\n[Default MIDI Out Port]\n"
                            "Port name=Synth A\n"
                            "Use always=1\n"
                            "Synth A=1,0\n"
                            "Synth B=0,1\n";

// gtest builds a new fixture object for each test, so a test may change its target without
// touching the others.
class SettingsSaver : public testing::Test {
protected:
    void SetUp() override {
        target.IniFileName = test::TempPath("Tonvale.ini");
        target.RegistryFileName = test::TempPath("registry.ini");
        target.ConfigFile = "/home/me/.local/share/Tonvale/Tonvale.ini";
        // Opening the file for output creates it and cuts off anything left at that path, so each
        // test starts from empty settings.
        std::ofstream(target.IniFileName).flush();
    }
    std::string Text() const { return MemIniFile(target.IniFileName).GetText(); }

    OptionsSaveTarget target;
};

TEST_F(SettingsSaver, WritesEveryKeyInItsOrder) {
    // The saver does not get ui as an argument. A ScriptedUi collects the messages while it is
    // alive, so it has to exist before the save.
    test::ScriptedUi ui;
    EXPECT_TRUE(SaveProgramOptions(Chosen(), target, {}));
    EXPECT_EQ(Text(), kGolden);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(MemIniFile(target.RegistryFileName).ReadString("Software\\Tonvale", "Config file"),
              target.ConfigFile);
}

TEST_F(SettingsSaver, SavedOptionsLoadBackEqual) {
    ProgramOptions saved = Chosen();
    saved.GMmode = {"Synth A=1,0"};
    saved.UseMidiOutAlwaysPortName = "Synth A";
    ASSERT_TRUE(SaveProgramOptions(saved, target, {}));
    MemIniFile ini(target.IniFileName);
    OptionsLoadContext ctx;
    ctx.CpuCount = 8;
    ctx.ArrPath = saved.ArrPath;
    ctx.DataPath = saved.DataPath;
    ProgramOptions loaded;
    LoadProgramOptions(ini, ctx, loaded);
    // The saver wrote the port name and the flag from their own fields although GMmode lacked
    // those lines, and the loader returns the whole section in GMmode. The expected value
    // therefore gets both lines in front.
    saved.GMmode = {"Port name=Synth A", "Use always=1", "Synth A=1,0"};
    EXPECT_EQ(loaded, saved);
}

TEST_F(SettingsSaver, KeysOfOthersStayAndPortNamesAreKeptWithoutADeviceList) {
    {
        // UpdateFile puts the keys on disk, where the saver finds them; the block ends this
        // object's life before the save.
        MemIniFile ini(target.IniFileName);
        ini.WriteString("Options", "AudioOutputPortName", "Old card");
        ini.WriteString("Options", "Window state", "2");
        ini.WriteString("Equalizer10", "Rock", "1,2,3");
        ASSERT_TRUE(ini.UpdateFile());
    }
    ASSERT_TRUE(SaveProgramOptions(ProgramOptions{}, target, {}));
    const MemIniFile ini(target.IniFileName);
    EXPECT_EQ(ini.ReadString("Options", "AudioOutputPortName"), "Old card");
    EXPECT_EQ(ini.ReadString("Options", "Window state"), "2");
    EXPECT_EQ(ini.ReadString("Equalizer10", "Rock"), "1,2,3");
    EXPECT_EQ(ini.ReadString("Options", "Split tracks"), "10");
}

TEST_F(SettingsSaver, AFailingGroupIsReportedAndLaterGroupsAreWritten) {
    test::ScriptedUi ui;
    std::vector<std::string> calls;
    OptionsSaveHooks hooks;
    // All hooks record into one list, so the check covers their order as well as their arguments.
    hooks.PlayControlsOnTop = [&](bool on) { calls.push_back(on ? "top" : "normal"); };
    hooks.MinimizeToTray = [&](bool on) { calls.push_back(on ? "tray" : "taskbar"); };
    hooks.MenuIcons = [&](bool on) { calls.push_back(on ? "icons" : "no icons"); };
    hooks.RefreshCaption = [&] { calls.push_back("caption"); };
    hooks.PianoRollScrollModes = [&](int to, int mode) {
        calls.push_back("scroll " + std::to_string(to) + "," + std::to_string(mode));
    };
    // Armed right before the save, so that the single failure falls on the saver's first write.
    FailNextFileWrites(1);
    EXPECT_FALSE(SaveProgramOptions(Chosen(), target, hooks));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Cannot save settings to Tonvale.ini!"});
    EXPECT_EQ(ui.shown.at(0).type, DlgType::Error);
    // The hooks run although the save returns false. Their values come from Chosen: ShowMenuIcons
    // is false, hence "no icons", and ScrollTo 1 with ScrollSmoothMode 3 gives "scroll 1,3".
    EXPECT_EQ(calls,
              (std::vector<std::string>{"top", "tray", "no icons", "caption", "scroll 1,3"}));
    const MemIniFile ini(target.IniFileName);
    // A group is not the same as a section: Open last file was lost with the failed write, but
    // Latency, also under [Options], arrived with a later one.
    EXPECT_FALSE(ini.ValueExists("Options", "Open last file"));
    EXPECT_EQ(ini.ReadString("Pianoroll", "Scroll mode"), "1");
    EXPECT_EQ(ini.ReadString("Default MIDI Out Port", "Port name"), "Synth A");
    EXPECT_EQ(ini.ReadString("Options", "Latency"), "12");
    EXPECT_EQ(MemIniFile(target.RegistryFileName).ReadString("Software\\Tonvale", "Config file"),
              target.ConfigFile);
}

TEST_F(SettingsSaver, UnwritableRegistryIsIgnored) {
    test::ScriptedUi ui;
    // The parent folder does not exist, so the file cannot be created. Unlike a failure of the
    // settings file, this changes neither the result nor what the user sees.
    target.RegistryFileName = test::TempPath("no-such-folder/registry.ini");
    EXPECT_TRUE(SaveProgramOptions(Chosen(), target, {}));
    EXPECT_TRUE(ui.shown.empty());
}

// Another INI reader finds every key with its value.
TEST_F(SettingsSaver, PythonConfigParserReadsTheFile) {
    ASSERT_TRUE(SaveProgramOptions(Chosen(), target, {}));
    const std::string out = test::TempPath("keys.txt");
    const std::string command = "python3 " + test::SourcePath("tests/options/list_ini_keys.py") +
                                " " + target.IniFileName + " > " + out;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::stringstream listed;
    listed << in.rdbuf();
    std::string expected;
    // The expected listing is derived from kGolden, so the two cannot drift apart. Each entry
    // becomes section, bar and line, such as Options|Latency=12. Python's configparser lowercases
    // keys by default, so the script has to keep their case for the texts to match.
    std::istringstream golden(kGolden);
    std::string section, line;
    while (std::getline(golden, line)) {
        if (line.empty()) continue;
        if (line.front() == '[') {
            // Drops both brackets: [Options] has 9 characters, and 7 of them from index 1 give
            // Options.
            section = line.substr(1, line.size() - 2);
            continue;
        }
        expected += section + "|" + line + "\n";
    }
    EXPECT_EQ(listed.str(), expected);
}

} // namespace
} // namespace tv
