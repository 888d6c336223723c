/*
 * Checks the way from the settings file to the running program. LoadProgramOptions fills
 * ProgramOptions from an ini object and moves old keys to their present place in that same object.
 * LoadProgramOptionsFromFile does this for a file on disk, writes it back if the load changed it,
 * and reports a file it cannot read. ApplyProgramOptions then hands the values to the global
 * Options() and the engine's VoiceSettings(). The table of cases states each expected result as a
 * difference from Defaults(), so a case names only the fields its text changes.
 */
#include "core/core_options.h"
#include "engine/voice_settings.h"
#include "options/settings_loader.h"
#include "platform/ini_file.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace tv {
namespace {

// Binary mode keeps the line ends exactly as given. The temporary stream closes at the end of its
// statement, so the text is on disk before the path is returned.
std::string WriteFixture(const std::string& name, const std::string& text) {
    const std::string path = test::TempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The facts a load needs from outside the file. The processor count is a parameter because it can
// overrule the multi-core settings.
OptionsLoadContext Context(int cpus = 4) {
    OptionsLoadContext ctx;
    ctx.CpuCount = cpus;
    ctx.ArrPath = "/songs/arr/";
    ctx.DataPath = "/tmp/tv/";
    ctx.AudioFilesPath = "/songs/audio/";
    return ctx;
}

// What a load of nothing gives: the table's defaults and the start-up folders.
ProgramOptions Defaults() {
    // The folders must equal those in Context(), since the comparison covers them as well.
    ProgramOptions o;
    o.ArrPath = "/songs/arr/";
    o.DataPath = "/tmp/tv/";
    o.AudioFilesPath = "/songs/audio/";
    o.ShowPlayControls = true; // [Options] "Show Play Controls" absent: on
    return o;
}

// One ini text with the processor count to load it under. The expect function receives the
// defaults and changes what the text should change; an empty one says that the text has no effect
// on the result.
struct LoadCase {
    const char* name;
    const char* file;
    int cpus;
    std::function<void(ProgramOptions&)> expect; // changes from Defaults()
};

// GoogleTest finds this function by its name and argument type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// Has no members of its own; it only ties the cases to the test body that runs once for each of
// them.
class SettingsLoader : public testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoader, FillsTheOptionsFromTheFile) {
    const LoadCase& c = GetParam();
    MemIniFile ini;
    ini.SetText(c.file);
    ProgramOptions loaded;
    loaded.NumCpuThreads = 99; // every field is set by the load
    LoadProgramOptions(ini, Context(c.cpus), loaded);
    ProgramOptions expected = Defaults();
    c.expect(expected);
    // Compares the whole structure, so a field that changes without being named by the case fails
    // too.
    EXPECT_EQ(loaded, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoader,
    testing::Values(
        LoadCase{"EmptyFileGivesDefaults", "", 4, [](ProgramOptions&) {}},
        LoadCase{"OldPlayControlsSection", "[Play Controls]\nShow=0\n", 4,
                 [](ProgramOptions& o) { o.ShowPlayControls = false; }},
        LoadCase{"PlayControlSection", "[Play Control]\nShow=1\nAlways on top=1\n", 4,
                 [](ProgramOptions& o) { o.PlayControlsOnTop = true; }},
        LoadCase{"PlayControlSectionWithoutShowIsOff", "[Play Control]\nAlways on top=0\n", 4,
                 [](ProgramOptions& o) { o.ShowPlayControls = false; }},
        LoadCase{"OptionsKeyOfPlayControls", "[Options]\nShow Play Controls=0\n", 4,
                 [](ProgramOptions& o) { o.ShowPlayControls = false; }},
        LoadCase{"ScrollModeStored", "[Pianoroll]\nScroll mode=1\nScroll smooth mode=3\n", 4,
                 [](ProgramOptions& o) {
                     o.ScrollTo = 1;
                     o.ScrollSmoothMode = 3;
                 }},
        LoadCase{"NegativeScrollModeIsTickSmoothMiddle",
                 "[Pianoroll]\nScroll mode=-1\nScroll smooth mode=2\n", 4, [](ProgramOptions&) {}},
        LoadCase{"BuffersOutOfRange",
                 "[Options]\nPlay Buffer Size=50\nSmall Buffer Size=-5\nSmall Buffer Number=1\n", 4,
                 [](ProgramOptions& o) { o.PlayBufferSize = 10; }},
        LoadCase{"BufferIndicesBeyondTheLists",
                 "[Options]\nPlay Buffer Size=0\nSmall Buffer Size=7\nSmall Buffer Number=12\n", 4,
                 [](ProgramOptions& o) { o.PlayBufferSize = 2; }},
        LoadCase{"BuffersInRange", "[Options]\nSmall Buffer Size=0\nSmall Buffer Number=8\n", 4,
                 [](ProgramOptions& o) {
                     // The lowest and highest values used here, 0 and 8, are kept. Small Buffer
                     // values outside their range (-5 and 7 for the size, 1 and 12 for the number)
                     // give the defaults, while Play Buffer Size is moved to the nearer limit: 50
                     // becomes 10 and 0 becomes 2.
                     o.SmallBufferSize = 0;
                     o.SmallBufferNumber = 8;
                 }},
        LoadCase{"NonNumericIntegersAreDefaults",
                 "[Options]\nLatency=abc\nPlay Buffer Size=x\nRelease Env Decay=\nMidi Channel "
                 "Base=one\n",
                 4, [](ProgramOptions&) {}},
        LoadCase{"BooleansAsWords",
                 "[Options]\nOpen last file=false\nUse HOME Key=TRUE\nROM Warning=0\nUse Short "
                 "Chords=1\n",
                 4,
                 [](ProgramOptions& o) {
                     // Words are read without regard to case and digits work as well, so "false"
                     // and "0" both turn an option off.
                     o.OpenLast = false;
                     o.UseHomeKey = true;
                     o.RomWarning = false;
                     o.UseShortChords = true;
                 }},
        LoadCase{"OneProcessorTurnsMultiCoreOff",
                 "[Options]\nUse multi cores=1\nUse multi cores VSTI=1\n", 1,
                 [](ProgramOptions& o) {
                     // The file asks for both, but a single processor overrules it.
                     o.UseMultiCores = false;
                     o.UseMultiCoresVSTI = false;
                 }},
        LoadCase{"MultiCoreFromTheFile", "[Options]\nUse multi cores=0\nUse multi cores VSTI=1\n",
                 2,
                 [](ProgramOptions& o) {
                     // With two processors the file decides, and the two switches are read
                     // independently of each other.
                     o.UseMultiCores = false;
                     o.UseMultiCoresVSTI = true;
                 }},
        LoadCase{"SplitTracksMinusOne", "[Options]\nSplit tracks=-1\n", 4,
                 [](ProgramOptions& o) { o.SplitTracks = false; }},
        LoadCase{"SplitTracksTen", "[Options]\nSplit tracks=10\n", 4, [](ProgramOptions&) {}},
        LoadCase{"UseAlwaysWithoutPortName",
                 "[Default MIDI Out Port]\nPort name=\nUse always=1\nSynth A=1,0\n", 4,
                 [](ProgramOptions& o) {
                     // Without a port name "Use always=1" has no effect on the option. The
                     // section's lines are still copied as they stand, including the two that
                     // describe no device.
                     o.GMmode = {"Port name=", "Use always=1", "Synth A=1,0"};
                 }},
        LoadCase{"UseAlwaysWithPortName",
                 "[Default MIDI Out Port]\nPort name=Synth A\nUse always=1\n", 4,
                 [](ProgramOptions& o) {
                     o.UseMidiOutAlwaysPortName = "Synth A";
                     o.UseMidiOutAlways = true;
                     o.GMmode = {"Port name=Synth A", "Use always=1"};
                 }},
        LoadCase{"RadioIndicesOutOfRange",
                 "[Options]\nRelease Env Decay=7\nTrack double click=2\nProgram caption=-1\n", 4,
                 [](ProgramOptions&) {}},
        LoadCase{
            "PortsAndTheirAsioOffset",
            "[Options]\nASIOOutputPort=3\nUseASIOOutput=1\nAudioOutputPort=2\nMidiInputPort0=1\n"
            "MidiInputPortName1=Keys\n",
            4,
            [](ProgramOptions& o) {
                // The ASIO port is stored one higher than it is used, so 3 in the file becomes 2.
                // The audio output and MIDI input indices are taken unchanged.
                o.ASIOOutputPort = 2;
                o.UseASIOOutput = true;
                o.AudioOutputPort = 2;
                o.MidiInputPort0 = 1;
                o.MidiInputPortName1 = "Keys";
            }},
        LoadCase{"FilesSectionAndChannelBase",
                 "[Files]\nUse relative Midi Editor=1\n[Options]\nMidi Channel Base=1\nExternal "
                 "MIDI Editor=/usr/bin/ed\n[Default banks]\nBank confirm=0\n",
                 4,
                 [](ProgramOptions& o) {
                     o.RelativeEditor = true;
                     // The file holds a number and the option a flag: base 1 sets it.
                     o.ChannelNumbers = true;
                     o.ExternalMidiEditor = "/usr/bin/ed";
                     o.ConfirmBanks = false;
                 }}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Both old places for the play controls are present and disagree. The [Play Controls] section
// wins, so Show becomes 0 although the [Options] key says 1. The old piano roll keys are deleted,
// and a key that has nothing to do with the migration stays.
TEST(SettingsMigration, OldKeysAreMovedAndDeletedInTheObject) {
    MemIniFile ini;
    ini.SetText("[Options]\nShow Play Controls=1\nPianoroll scroll=1\nPianoroll scroll mode=2\n"
                "Pianoroll scroll page-wise=1\nKeep=5\n[Play Controls]\nShow=0\n");
    ProgramOptions o;
    LoadProgramOptions(ini, Context(), o);
    EXPECT_FALSE(ini.SectionExists("Play Controls"));
    EXPECT_EQ(ini.ReadString("Play Control", "Show"), "0");
    // With [Play Control] now present the [Options] key is left as it was.
    EXPECT_TRUE(ini.ValueExists("Options", "Show Play Controls"));
    for (const char* key :
         {"Pianoroll scroll", "Pianoroll scroll mode", "Pianoroll scroll page-wise"})
        EXPECT_FALSE(ini.ValueExists("Options", key)) << key;
    EXPECT_EQ(ini.ReadString("Options", "Keep"), "5");
}

TEST(SettingsMigration, FileIsWrittenBackOnlyWhenTheLoadChangedIt) {
    const std::string path =
        WriteFixture("old.ini", "; my settings\n[Options]\nShow Play Controls=1\nOther=x\n");
    ProgramOptions o;
    // Here the [Options] key is the only source, so it is moved to [Play Control] and removed, and
    // the file is written back.
    ASSERT_TRUE(LoadProgramOptionsFromFile(path, Context(), o));
    EXPECT_TRUE(o.ShowPlayControls);
    const MemIniFile after(path);
    EXPECT_FALSE(after.ValueExists("Options", "Show Play Controls"));
    EXPECT_EQ(after.ReadString("Play Control", "Show"), "1");
    EXPECT_EQ(after.ReadString("Options", "Other"), "x");
    // The user's own comment line survives, which a file built anew from the options would lose.
    EXPECT_NE(after.GetText().find("; my settings"), std::string::npos);

    // A second load finds nothing to migrate and leaves the file's time alone.
    const auto time = std::filesystem::last_write_time(path);
    // Sets the time an hour back, so that a rewrite would be noticed even if it fell within the
    // same clock step as the first one.
    std::filesystem::last_write_time(path, time - std::chrono::hours(1));
    ASSERT_TRUE(LoadProgramOptionsFromFile(path, Context(), o));
    EXPECT_EQ(std::filesystem::last_write_time(path), time - std::chrono::hours(1));
}

TEST(SettingsMigration, UnreadableFileIsReportedAndOptionsStay) {
    // Must exist before the load, so that it receives the error message.
    test::ScriptedUi ui;
    const std::string folder = test::TempPath("a-folder.ini");
    // A folder under the file's name makes reading fail without relying on access rights.
    std::filesystem::create_directories(folder);
    ProgramOptions o;
    // A marker value: a failed load must neither read the options nor reset them to defaults.
    o.Latency = 17;
    EXPECT_FALSE(LoadProgramOptionsFromFile(folder, Context(), o));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Cannot access the configuartion file!"});
    EXPECT_EQ(ui.shown.at(0).type, DlgType::Error);
    EXPECT_EQ(o.Latency, 17);
}

TEST(SettingsMigration, GmModeIsCopiedOnlyWhenAsked) {
    MemIniFile ini;
    ini.SetText("[Default MIDI Out Port]\nSynth B=0,1\n");
    ProgramOptions o;
    // The file holds a different line, so this one survives only if the section is not copied.
    o.GMmode = {"Kept=1,1"};
    OptionsLoadContext ctx = Context();
    ctx.ReadGmMode = false;
    LoadProgramOptions(ini, ctx, o);
    EXPECT_EQ(o.GMmode, std::vector<std::string>{"Kept=1,1"});
}

// Several options change their name or form on the way: the ChannelNumbers flag becomes the number
// MidiChannelBase, 1 when set, and MaxNumEmptyBars arrives as EmptyBarsSize.
TEST(ApplyOptions, SongAndVoiceModelsTakeTheirOptions) {
    ProgramOptions o;
    o.UseShortChords = true;
    o.CheckEmptyBars = false;
    o.MaxNumEmptyBars = 5;
    o.SaveMidiHistory = true;
    o.SaveMidiInArrangement = true;
    o.AskToSave = false;
    o.SortMarkers = false;
    o.ChannelNumbers = true;
    o.RetainExtracted = false;
    o.SplitTracks = false;
    o.CreateTrackMarkers = false;
    o.ReleaseEnvDecay = 2;
    ApplyProgramOptions(o);
    const CoreOptions& c = Options();
    EXPECT_TRUE(c.UseShortChords);
    EXPECT_FALSE(c.CheckEmptyBars);
    EXPECT_EQ(c.EmptyBarsSize, 5);
    EXPECT_TRUE(c.MidiHistory);
    EXPECT_TRUE(c.SaveMidiInArrFile);
    EXPECT_FALSE(c.AskSaveArrOnExit);
    EXPECT_FALSE(c.SortMarkersAutomatically);
    EXPECT_EQ(c.MidiChannelBase, 1);
    EXPECT_FALSE(c.RetainExtractedFiles);
    EXPECT_FALSE(c.AlwaysSplitTracks);
    EXPECT_FALSE(c.CreateTrackMarkers);
    EXPECT_EQ(engine::VoiceSettings().ReleaseEnvDecay, 2);
    // Applying default options shows that a later call replaces the earlier values (2 goes back to
    // 1). It also takes the values set above out of the global state, which no fixture does here.
    ApplyProgramOptions(ProgramOptions{});
    EXPECT_EQ(engine::VoiceSettings().ReleaseEnvDecay, 1);
}

} // namespace
} // namespace tv
