// Saving arrangements: the questions and their answers, the target file, the full content and
// the state after a save.
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/song_settings_io.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/core/song_fixture.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tv {
namespace {

using namespace test;

// Stands in for all three host interfaces at once. Calls are counted or recorded so a test can
// check which ones a save made, and the section writers leave the marker value x to show where in
// the file their output lands.
class FakeHost : public ArrangementSectionHost, public DocumentDialogHost, public DocumentViewHost {
public:
    // Lets a FakeHost be passed straight to SaveArr. All three pointers refer to this object, so
    // it has to outlive the DocumentHost built here, and overrides in a derived fake are still
    // reached through them.
    operator DocumentHost() {
        DocumentHost h;
        h.Sections = this;
        h.Dialogs = this;
        h.Views = this;
        return h;
    }
    // Records the request before answering, so a test can check the proposed name even when the
    // dialog counts as cancelled. The answer is not used up: repeated calls return the same one.
    std::optional<ArrDialogResult> SaveArrDialog(const ArrDialogRequest& request) override {
        requests.push_back(request);
        return dialog;
    }
    void SaveMidiFile(SongDocument&, SaveSender) override { ++midiSaves; }
    void SaveChannelReverbs(MemIniFile& arr) override { arr.WriteString("Reveerb", "Chnl", "x"); }
    void SaveEqualizers(MemIniFile& arr) override { arr.WriteString("Equalizer10", "Main", "x"); }
    void SaveDefaultOptions() override { ++defaultOptions; }
    // Default settings, but present ones, so the save writes the main reverb keys; the golden text
    // shows the defaults as amount 60, width 80 and size 3.
    std::optional<MainReverbSettings> MainReverb() override { return MainReverbSettings{}; }
    void NewArrangementFile(const std::string& path) override { newFiles.push_back(path); }
    void AutomationSaved(bool volume) override { automation.push_back(volume); }

    // Left empty, it plays a dialog the user cancelled.
    std::optional<ArrDialogResult> dialog;
    std::vector<ArrDialogRequest> requests;
    int midiSaves = 0, defaultOptions = 0;
    std::vector<std::string> newFiles;
    std::vector<bool> automation;
};

class SaveArrTest : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        dir = std::string(std::getenv("TMPDIR")) + "/";
        Common().ArrFolder = dir + "arr/";
        // The golden text shows both forms this takes in the file: Version2 keeps the dots,
        // Version drops them and becomes 2601.
        Common().ProgramVersion = "2.6.0.1";
        ForceDirectory(Common().ArrFolder);
        // Markers live in the song reached through Song(), not in this fixture, so they are
        // cleared both before and after a test to keep them from leaking into the next one.
        EmptyMarkerList();
        Tracks({0, 1});
        doc.MidiFileName = dir + "Song.mid";
        // The MIDI file has to exist on disk: MidiDataLeavingTheArrangement deletes it to bring up
        // the question about a separate MIDI file.
        WriteFileAtomic(doc.MidiFileName, "MThd");
    }
    void TearDown() override {
        EmptyMarkerList();
        SongTest::TearDown();
    }
    // Returns void because ASSERT_EQ needs that; a failure leaves only this function, not SetUp.
    // With -p an already existing directory is no error, and the quotes keep a path with spaces in
    // one piece.
    static void ForceDirectory(const std::string& d) {
        ASSERT_EQ(std::system(("mkdir -p '" + d + "'").c_str()), 0);
    }
    // The host converts to a DocumentHost on the way in. In these tests false follows a cancelled
    // question or dialog, while true also covers a No answer and a failed write, so true alone
    // does not prove that a file was written.
    bool Save(SaveSender sender) { return SaveArr(sender, doc, settings, host); }
    // Gives the raw text, so tests can check comments, key order and blank lines that lookups
    // through MemIniFile would not show.
    std::string Text(const std::string& file) {
        std::string text;
        ReadWholeFile(file, text);
        return text;
    }

    std::string dir;
    SongDocument doc;
    SongSettings settings;
    FakeHost host;
    ScriptedUi ui;
};

// With no arrangement yet and no file in the way, the target comes from the MIDI file name:
// Song.mid becomes Song.t2arr in the arrangement folder, without a question.
TEST_F(SaveArrTest, NewArrangementInTheArrangementFolder) {
    doc.ArrChanged = true;
    EXPECT_TRUE(Save(SaveSender::Other));
    const std::string target = Common().ArrFolder + "Song.t2arr";
    EXPECT_TRUE(FileExists(target));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(doc.ArrFileName, target);
    EXPECT_TRUE(doc.HasArrangement);
    EXPECT_FALSE(doc.ArrChanged);
    EXPECT_EQ(host.newFiles, std::vector<std::string>{target});
    MemIniFile arr(target);
    EXPECT_EQ(arr.ReadString("File", "Version"), "2601");
    EXPECT_EQ(arr.ReadString("Arrangement", "Midi file"), doc.MidiFileName);
    // The default is true, so a missing key would fail this check instead of passing as false.
    EXPECT_FALSE(arr.ReadBool("File", "Has midi data", true));
    EXPECT_EQ(arr.ReadString("Equalizer10", "Main"), "x");
}

// Compares the start and the end of the file literally, so a change in key order, number format or
// blank lines between sections shows up here. Each value set below can be found again in the
// expected text.
TEST_F(SaveArrTest, GoldenTextOfASmallSave) {
    T(1).TrName = "Piano";
    T(1).Progs.resize(1);
    T(1).Progs[0].Sf2Orig = "/banks/GM.sf2";
    // Appears as the 1 at the end of the Track 1 Sf2 Prog line. Track 2 has no program and
    // therefore no such line.
    T(1).Progs[0].ArrPreset = 1;
    // Changes only Play Tracks, which becomes 1,0; Active Tracks stays 1,1.
    T(2).Play = false;
    // Turns up as the seventh value of the Track 2 extras, where track 1 has -1.
    T(2).MidiChnl = 4;
    doc.MidiChnlToVSTBus[0] = 2;
    // The file holds the bit pattern of the float as an integer: 1.0f is 0x3F800000, which is
    // 1065353216 in decimal.
    settings.BPMFactor = 1.0f;
    settings.VolAutoL.resize(1);
    settings.VolAutoL[0].IValue = 80;
    settings.NewVolAuto = true;
    settings.Alternatives = {dir + "alt.t2arr"};
    EffectEntry fx;
    fx.Name = "Echo";
    fx.FileName = "/fx/echo.so";
    // Chains are counted from 0 but sections from 1, so index 0 is written as VST Bus1 Effects.
    settings.BusChains[0].push_back(fx);
    auto marker = std::make_unique<TMarker>();
    marker->Txt = "Chorus";
    marker->When = 1920;
    Song().Markers.push_back(std::move(marker));
    ASSERT_TRUE(Save(SaveSender::Other));
    // Builds 63 times ",0": the string starts as 126 commas and every odd position becomes a zero.
    // Behind the leading 2 that makes 64 entries.
    std::string bus(63 * 2, ',');
    for (size_t i = 0; i < bus.size(); i += 2)
        bus[i + 1] = '0';
    const std::string expected = "[File]\n"
                                 "Version2=2.6.0.1\n"
                                 "Version=2601\n"
                                 "Has midi data=0\n"
                                 "\n[Arrangement]\n"
                                 "Num Audio Tracks=0\n"
                                 "Num Layer Tracks=0\n"
                                 "Midi file=" +
                                 dir +
                                 "Song.mid\n"
                                 "Play Tracks=,1,0\n"
                                 "Active Tracks=,1,1\n"
                                 "Tracks order=1,2\n"
                                 "MidiChnl to VSTBus=2" +
                                 bus +
                                 "\n"
                                 "Track 1 LockPresetLive=0\n"
                                 "Track 1 Sf2 Prog=/banks/GM.sf2>0:1\n"
                                 "Track 1 extras=127,0,0,0,0,1,-1,255,\n"
                                 "Track 1 Ignore Bank Numbers=0\n"
                                 "Track 2 LockPresetLive=0\n"
                                 "Track 2 extras=127,0,0,0,0,1,4,255,\n"
                                 "Track 2 Ignore Bank Numbers=0\n"
                                 "Release Env Decay=-1\n"
                                 "Left Volume 2=1\n"
                                 "Right Volume 2=1\n"
                                 "Left Volume=100\n"
                                 "Right Volume=100\n"
                                 "Sync LR Vol=1\n"
                                 "Sync LR Vol mode=1\n"
                                 "Log Vol mode=0\n"
                                 "Mixer state=0\n"
                                 "BMP factor=1065353216\n"
                                 "Selected track=1\n"
                                 "\n[Pitch Shifting Method]\n"
                                 "Track1=0\n"
                                 "Track2=0\n"
                                 "\n[Track names]\n"
                                 "1=Piano\n"
                                 "2=Track 2\n"
                                 "\n[Pan spread]\n"
                                 "Track 1=0,100,100,0\n"
                                 "Track 2=0,100,100,0\n"
                                 "\n[VST effects]\n"
                                 "Bypass all=0\n"
                                 "\n[Pianoroll Markers]\n"
                                 "Chorus=1920\n"
                                 "\n[Pianoroll]\n"
                                 "Melodic scale=\n"
                                 "Key signature=-1\n"
                                 "\n[Play region]\n"
                                 "Marker Start at=0\n"
                                 "Marker Stop at=0\n"
                                 "Use markers=1\n"
                                 "Start at=1,1\n"
                                 "Stop at=1,1\n"
                                 "Loop=0\n"
                                 "Loop count=0\n"
                                 "Loop continue=0\n"
                                 "Loop start pos=1\n"
                                 "\n[VST Main X Effects]\n"
                                 "Use mode=0\n"
                                 "\n[VST Bus1 Effects]\n"
                                 "Echo(1)=/fx/echo.so?0?0?0?0?0?0?50\n";
    const std::string text = Text(doc.ArrFileName);
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // Begins with the 50 that closes the Echo line, so the check also covers the step from an
    // effect line to the Options section.
    const std::string tail = "50\n"
                             "\n[Options]\n"
                             "Max polyphony=-1\n"
                             "Mini Pianoroll range=0\n"
                             "\n[MainVolL Auto]\n"
                             "Count=1\n"
                             "0=80;0\n"
                             "\n[MainVolR Auto]\n"
                             "Count=0\n"
                             "\n[Reveerb]\n"
                             "Main amount=60\n"
                             "Main room width=80\n"
                             "Main room size=3\n"
                             "Main enabled=0\n"
                             "Model=0\n"
                             "Chnl=x\n"
                             "\n[Alternatives]\n"
                             "0=" +
                             dir +
                             "alt.t2arr\n"
                             "\n[Files]\n"
                             "Override=\n"
                             "\n[Equalizer10]\n"
                             "Main=x\n";
    // Stops the test before the subtraction below: with a shorter text the unsigned difference
    // would wrap and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // A successful save clears the flag and reports the volume automation to the host exactly
    // once.
    EXPECT_FALSE(settings.NewVolAuto);
    EXPECT_EQ(host.automation, std::vector<bool>{true});
}

// Saving over an existing arrangement merges into it. Foreign sections, unknown keys and the
// leading comment stay, while the old keys 5 and MidiChnl 7 in the Arrangement section are
// removed.
TEST_F(SaveArrTest, UntouchedSectionsSurvive) {
    const std::string target = Common().ArrFolder + "Song.t2arr";
    WriteFileAtomic(target, "; kept\n[Mine]\nA=1\n[Arrangement]\n5=old\nMidiChnl 7=old\nX=y\n");
    doc.HasArrangement = true;
    doc.ArrFileName = target;
    ASSERT_TRUE(Save(SaveSender::Other));
    MemIniFile arr(target);
    EXPECT_EQ(arr.ReadString("Mine", "A"), "1");
    EXPECT_EQ(arr.ReadString("Arrangement", "X"), "y");
    EXPECT_FALSE(arr.ValueExists("Arrangement", "5"));
    EXPECT_FALSE(arr.ValueExists("Arrangement", "MidiChnl 7"));
    EXPECT_EQ(Text(target).substr(0, 7), "; kept\n");
}

// Sections whose owners have not landed keep what they hold: the headless host has no main
// reverb, reverb list or equalizers to write.
TEST_F(SaveArrTest, SectionsWithoutAnOwnerAreWrittenBackAsRead) {
    const std::string target = Common().ArrFolder + "Song.t2arr";
    // The amount of 25 differs from the 60 that default reverb settings would write, so a section
    // overwritten with defaults could not pass as kept.
    const std::string reverb = "[Reveerb]\nMain amount=25\nModel=1,-1,3\nChnl 0=40,70,4,1\n";
    WriteFileAtomic(target, reverb + "[Equalizer10]\nDefault=3,0,0,0,0,0,0,0,0,-2,1\n");
    doc.HasArrangement = true;
    doc.ArrFileName = target;
    // Calls SaveArr directly because Save would pass the fake host, which does write these
    // sections.
    ASSERT_TRUE(SaveArr(SaveSender::Other, doc, settings, HeadlessDocumentHost()));
    const std::string text = Text(target);
    EXPECT_NE(text.find(reverb), std::string::npos) << text;
    EXPECT_NE(text.find("[Equalizer10]\nDefault=3,0,0,0,0,0,0,0,0,-2,1\n"), std::string::npos);
}

TEST_F(SaveArrTest, AutomaticSaveLeavesOldFormatAlone) {
    Options().AskSaveArrOnExit = true;
    const std::string old = Common().ArrFolder + "Song.tvarr";
    WriteFileAtomic(old, "[File]\nVersion=2000\n");
    doc.HasArrangement = true;
    doc.ArrFileName = old;
    // Marked as changed, with asking on exit switched on, so the silence of the automatic save
    // below comes from the old format and not from a lack of changes.
    doc.ArrChanged = true;
    EXPECT_TRUE(Save(SaveSender::None));
    EXPECT_EQ(Text(old), "[File]\nVersion=2000\n");
    EXPECT_TRUE(ui.shown.empty());
    // An explicit save announces the new form and keeps the old file.
    EXPECT_TRUE(Save(SaveSender::Other));
    // An assertion that ends the test, because the next line reads the first entry.
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "The Arrangement file will be saved in Tonvale2 format with the extension .t2arr");
    EXPECT_EQ(Text(old), "[File]\nVersion=2000\n");
    EXPECT_TRUE(FileExists(Common().ArrFolder + "Song.t2arr"));
    EXPECT_EQ(doc.ArrFileName, Common().ArrFolder + "Song.t2arr");
}

TEST_F(SaveArrTest, MidiInputModeProposesItsOwnName) {
    // The chosen path differs from the proposed one in folder and name, so the checks below show
    // that the dialog's answer decides where the file goes.
    host.dialog = ArrDialogResult{dir + "Live.t2arr", false};
    doc.ArrChanged = true;
    ASSERT_TRUE(Save(SaveSender::SaveForMidiInputMode));
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].ProposedName, Common().ArrFolder + "MidiInput (Song).t2arr");
    MemIniFile arr(dir + "Live.t2arr");
    EXPECT_TRUE(arr.ReadBool("File", "For live input only", false));
    EXPECT_EQ(arr.ReadString("File", "Start immediately"), "0");
    EXPECT_EQ(arr.ReadInteger("File", "Num tracks", 0), 2);
    // The golden save writes this key, so its absence shows that a live input file does not carry
    // the usual Arrangement content.
    EXPECT_FALSE(arr.ValueExists("Arrangement", "Num Audio Tracks"));
    // The song's own arrangement state stays.
    EXPECT_TRUE(doc.ArrFileName.empty());
    EXPECT_TRUE(doc.ArrChanged);
}

// Cancel returns false and No returns true, yet neither touches the file. ArrChanged stays set
// after both, so each further automatic save asks again.
TEST_F(SaveArrTest, CancelAndNoAnswers) {
    Options().AskSaveArrOnExit = true;
    const std::string target = Common().ArrFolder + "Song.t2arr";
    WriteFileAtomic(target, "[File]\n");
    doc.HasArrangement = true;
    doc.ArrFileName = target;
    doc.ArrChanged = true;
    // Answers are used up in order, one for each question, so the first save gets Cancel and the
    // second gets No.
    ui.Answer({mrCancel, mrNo});
    EXPECT_FALSE(Save(SaveSender::None));
    EXPECT_TRUE(Save(SaveSender::None));
    EXPECT_EQ(Text(target), "[File]\n");
    ASSERT_EQ(ui.Texts().size(), 2u);
    EXPECT_EQ(ui.Texts()[0], "Save arrangement " + target + "?");
    // With MIDI data in the arrangement, a change to it and the option to store it there, the
    // question gains a second sentence.
    doc.ArrHasMidiData = doc.MidiChanged = true;
    Options().SaveMidiInArrFile = true;
    ui.Answer({mrNo});
    EXPECT_TRUE(Save(SaveSender::None));
    // Index 2, because the shown texts pile up over all saves of the test.
    EXPECT_EQ(ui.Texts()[2], "Save arrangement " + target +
                                 "? MIDI data is stored in the Arrangement file and has changed.");
}

// Runs through the three answers to the offer of a new arrangement: Cancel returns false, No
// returns true without a file, and Yes creates one.
TEST_F(SaveArrTest, AutomaticSaveWithoutArrangementAsksToCreateOne) {
    Options().AskSaveArrOnExit = true;
    doc.ArrChanged = true;
    ui.Answer({mrCancel, mrNo, mrYes});
    EXPECT_FALSE(Save(SaveSender::None));
    // The default options have been saved once by now although the question was cancelled.
    EXPECT_EQ(host.defaultOptions, 1);
    EXPECT_TRUE(Save(SaveSender::None));
    EXPECT_FALSE(doc.HasArrangement);
    EXPECT_TRUE(Save(SaveSender::None));
    EXPECT_TRUE(doc.HasArrangement);
    EXPECT_EQ(ui.Texts()[0], "The Arrangement for this Midi file has changed. Currently there is "
                             "no Arrangement file. Do you want to create one now?");
    // Nothing changed: nothing asked.
    doc.ArrChanged = false;
    EXPECT_TRUE(Save(SaveSender::None));
    // Still the three questions from before, so the fourth save asked nothing.
    EXPECT_EQ(ui.shown.size(), 3u);
}

// The file exists but does not belong to the document, as HasArrangement is not set. Cancel ends
// the save, No leads on to the file dialog and Yes overwrites.
TEST_F(SaveArrTest, ExistingTargetAsksBeforeOverwriting) {
    const std::string target = Common().ArrFolder + "Song.t2arr";
    WriteFileAtomic(target, "[File]\n");
    ui.Answer({mrCancel, mrNo, mrYes});
    EXPECT_FALSE(Save(SaveSender::Other));
    EXPECT_EQ(ui.Texts()[0], "Arrangement already exists. Overwrite?");
    EXPECT_FALSE(Save(SaveSender::Other)); // No: the dialog, cancelled
    // One request after two saves: Cancel did not open the dialog, only No did.
    EXPECT_EQ(host.requests.size(), 1u);
    EXPECT_TRUE(Save(SaveSender::Other));
    EXPECT_EQ(doc.ArrFileName, target);
}

// The first write to fail is the probe for a locked file. The save reports it, still returns true
// and leaves the document as changed and without an arrangement.
TEST_F(SaveArrTest, LockedFileIsNotWritten) {
    doc.ArrChanged = true;
    FailNextFileWrites(1);
    EXPECT_TRUE(Save(SaveSender::Other));
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"File is locked by another application and cannot be "
                                       "written to."});
    EXPECT_FALSE(doc.HasArrangement);
    EXPECT_TRUE(doc.ArrChanged);
}

TEST_F(SaveArrTest, FailedWriteKeepsTheChangedState) {
    doc.ArrChanged = true;
    settings.NewBPMAuto = true;
    // The lock probe passes; the whole-file write fails.
    const std::string target = Common().ArrFolder + "Song.t2arr";
    // SaveEqualizers runs after the lock probe and before the file is written, so arming the
    // failure there hits the real write. Arming it before SaveArr would hit the probe and give the
    // other message, as in LockedFileIsNotWritten.
    struct FailingHost : FakeHost {
        void SaveEqualizers(MemIniFile&) override { FailNextFileWrites(1); }
    } failing;
    EXPECT_TRUE(SaveArr(SaveSender::Other, doc, settings, failing));
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Could not write to file. Please try again later!"});
    EXPECT_TRUE(doc.ArrChanged);
    EXPECT_FALSE(doc.HasArrangement);
    // The flag may be cleared only once the data is on disk; otherwise a later save would take the
    // new tempo automation as already stored.
    EXPECT_TRUE(settings.NewBPMAuto);
}

// When tracks and MIDI data have both changed, the arrangement can't be saved alone. Cancel stops
// before the MIDI file is written; the second save goes through, has the host write it once and
// clears TrackSetChanged.
TEST_F(SaveArrTest, MidiDataMustBeSavedWhenTracksChanged) {
    doc.ArrChanged = doc.TrackSetChanged = doc.MidiChanged = true;
    ui.Answer({mrCancel});
    EXPECT_FALSE(Save(SaveSender::Other));
    EXPECT_EQ(ui.Texts()[0], "The MIDI file has changed and MUST also be saved. If you save the "
                             "arrangement now then the MIDI file will also be saved now.");
    EXPECT_EQ(host.midiSaves, 0);
    EXPECT_TRUE(Save(SaveSender::Other));
    EXPECT_EQ(host.midiSaves, 1);
    EXPECT_FALSE(doc.TrackSetChanged);
}

TEST_F(SaveArrTest, MidiDataLeavingTheArrangement) {
    doc.ArrHasMidiData = true;
    // Without the file there is no separate place that holds the MIDI data, which leads to the
    // question below.
    std::remove(doc.MidiFileName.c_str());
    ui.Answer({mrCancel});
    EXPECT_FALSE(Save(SaveSender::Other));
    EXPECT_EQ(ui.Texts()[0], "The MIDI data MUST be saved in a separate MIDI file. Be sure not to "
                             "overwrite any original MIDI file.");
    // After the cancel the data still belongs to the arrangement, and SaveWithMidiData is on to
    // keep it there.
    EXPECT_TRUE(doc.SaveWithMidiData);
    EXPECT_TRUE(doc.ArrHasMidiData);
}

TEST_F(SaveArrTest, MidiDataStoredInTheArrangement) {
    doc.SaveWithMidiData = true;
    doc.MidiChanged = true;
    T(1).Data = {NoteEv(0, 0, 60, 100, 10)};
    ASSERT_TRUE(Save(SaveSender::Other));
    MemIniFile arr(doc.ArrFileName);
    EXPECT_TRUE(arr.ReadBool("File", "Has midi data", false));
    EXPECT_EQ(arr.ReadString("Midi track 1", "Blocks"), "1,12");
    EXPECT_TRUE(doc.ArrHasMidiData);
    // The arrangement now holds the notes, so the MIDI data counts as saved although no MIDI file
    // was written.
    EXPECT_FALSE(doc.MidiChanged);
    EXPECT_TRUE(Io().FromArrangement);
}

// Writes the settings, reads them back and compares the whole struct. Many values differ from
// those in the golden text, such as a loop count of 4 instead of 0, so a key lost on either side
// shows up as a mismatch.
TEST_F(SaveArrTest, SettingsReadBackEqual) {
    settings.MasterVolL = 0.75;
    // Differs from the left volume, so swapped sides would be noticed.
    settings.MasterVolR = 1.3;
    settings.SyncLRVol = false;
    settings.LogVolMode = 2;
    settings.MixerState = 5;
    settings.BypassAll = true;
    settings.VoiceLimit = 128;
    settings.ReleaseEnvDecay = 2;
    // 0.9 has no exact binary form, but the factor is stored as its bits and so comes back exactly
    // equal.
    settings.BPMFactor = 0.9f;
    settings.VolAutoL.resize(2);
    settings.VolAutoL[1].When = 480;
    settings.VolAutoL[1].IValue = 64;
    settings.VolAutoR = settings.VolAutoL;
    settings.BPMAuto.resize(1);
    settings.BPMAuto[0].SValue = 1.5f;
    settings.NewVolAuto = settings.NewBPMAuto = true;
    settings.MelodicScale = "Dorian";
    settings.ScaleKey = 4;
    settings.MiniPianorollRange = true;
    settings.MarkerStartAt = 1;
    settings.MarkerStopAt = 2;
    settings.UseMarkers = false;
    settings.StartBar = 3, settings.StartBeat = 2;
    settings.StopBar = 9, settings.StopBeat = 1;
    settings.HasStop = true;
    settings.Loop = true;
    settings.LoopCount = 4;
    settings.LoopContinue = true;
    settings.LoopStartPos = false;
    settings.Alternatives = {"/a/x.t2arr", "/a/y.t2arr"};
    settings.OverridePath = "/o/over.sf2ovr";
    EffectEntry fx;
    fx.Name = "Chorus";
    fx.Instance = 2;
    fx.FileName = "/fx/chorus.so";
    fx.Active = true;
    fx.Left = 10, fx.Top = 12;
    fx.Visible = true;
    fx.MixVal = 70;
    settings.PreProcChain = {fx};
    settings.PreProcUseMode = 2;
    settings.MainBusChain = {fx};
    settings.BusChains[15] = {fx};
    settings.SelectedTrack = 2;
    auto marker = std::make_unique<TMarker>();
    marker->Txt = "Bridge";
    marker->When = 3840;
    Song().Markers.push_back(std::move(marker));
    ASSERT_TRUE(Save(SaveSender::Other));
    MemIniFile arr(doc.ArrFileName);
    // 2601 is the number the fixture's program version turns into when saved.
    SongSettings back;
    ReadSongSettings(arr, 2601, back);
    // Saving clears the new-automation flags; the piano roll writes its own positions.
    SongSettings expected = settings;
    // The test never fills UserMarkers itself: the save took them over from the song's marker
    // list, as text and tick.
    EXPECT_EQ(expected.UserMarkers, (std::vector<UserMarker>{{"Bridge", 3840}}));
    EXPECT_EQ(back, expected);
}

} // namespace
} // namespace tv
