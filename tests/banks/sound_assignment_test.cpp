// Sound-source assignment on a fixture track table: drum and melodic fallbacks, channel-wide
// and per-program assignment, the dialogs' answers, plug-in files, unreadable banks, the
// play-command checks and the window messages.
#include "banks/sound_assignment.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "platform/ini_file.h"
#include "tests/banks/assignment_fixture.h"
#include "tests/support/fake_bank_host.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tv {
namespace {

using test::FakeAssignmentHost;
using test::FakePoolHost;

// Turns a preset into text such as "user.sf2 0:3", file name, bank and preset, so that a failed
// check can be read directly. Without a slash rfind gives npos, and npos + 1 wraps to 0, which
// keeps the whole name.
std::string Name(const RPresetData* p) {
    if (!p) return "none";
    return std::string(
               p->Sf2 == nullptr ? "?" : p->Sf2->FileName.substr(p->Sf2->FileName.rfind('/') + 1)) +
           " " + std::to_string(p->Bank) + ":" + std::to_string(p->Preset);
}

// Every test starts with four tracks that have one program each on the default bank, and with a
// second bank that shares some presets with it. Members are destroyed in reverse order, so the
// service goes before the pool it refers to, and the song is reset last.
class AssignTest : public ::testing::Test {
protected:
    AssignTest() {
        pool.SetHost(&poolHost);
        sa.Host() = host.All();
        // The pairs are bank and preset. Presets 0:0 and 0:3 are in both files, 0:1 is only in the
        // default and 0:9 only in the user bank; many tests tell the outcome apart by this.
        defPath = test::WriteBank("def.sf2", {{0, 0}, {0, 1}, {0, 3}, {128, 0}});
        userPath = test::WriteBank("user.sf2", {{0, 0}, {0, 3}, {0, 9}, {128, 8}, {128, 24}});
        // The name has to be known before Update, since the tracks below take their bank from
        // DefSf2().
        pool.SetDefSf2FileName(defPath);
        pool.Update(false);
        // The list gives the channels of tracks 1 to 4. Tracks 1 and 3 share channel 0, track 2 is
        // on 9, the drum channel when counting from 0, and track 4 is alone on channel 4.
        test::MakeTracks({0, 9, 0, 4});
        for (int t = 1; t <= 4; ++t)
            Song().TrackInfo[t].Progs[0].Sf2 = pool.DefSf2();
    }
    TProgsRec& Prog(int t, int p = 0) { return Song().TrackInfo[t].Progs[p]; }

    test::SongReset reset;
    test::ScriptedUi ui;
    FakePoolHost poolHost;
    TSf2Pool pool;
    FakeAssignmentHost host;
    TSoundAssignment sa{pool};
    std::string defPath, userPath;
};

TEST_F(AssignTest, DrumChannelTakesBank128AndTheNearestKit) {
    // The last two arguments are preset and bank, with -1 for no bank asked. The user bank has
    // kits 8 and 24, and 24 is nearer to 20, by 4 against 12.
    EXPECT_TRUE(sa.Assign_Preset(2, 0, userPath, false, {1}, 20, -1));
    EXPECT_EQ(Name(Prog(2).PPreset), "user.sf2 128:24");
    EXPECT_EQ(Prog(2).ArrBank, 128);
    EXPECT_EQ(Prog(2).ArrPreset, 24);
    EXPECT_EQ(Prog(2).Sf2Orig, userPath);
    // The file name "*" keeps the bank the track already has.
    EXPECT_TRUE(sa.Assign_Preset(2, 0, "*", false, {1}, 8, -1));
    EXPECT_EQ(Name(Prog(2).PPreset), "user.sf2 128:8") << "no bank asked on a drum channel";
}

TEST_F(AssignTest, FindPresetFallsBackBankZeroPresetZeroThenTheDefault) {
    // Neither bank 0 nor presets 3 and 7 are in this file, so the search has to go on to the
    // default SoundFont.
    const std::string only1 = test::WriteBank("only1.sf2", {{1, 1}, {1, 2}});
    struct Row {
        std::string file;
        int bank, preset;
        const char* expected;
    } rows[] = {
        {userPath, 5, 3, "user.sf2 0:3"},       {userPath, 5, 7, "user.sf2 0:0"},
        {only1, 5, 3, "def.sf2 0:3"},           {only1, 5, 7, "def.sf2 0:0"},
        {userPath, 128, 20, "user.sf2 128:24"},
    };
    // Bank 5 is missing everywhere. The search tries the same preset in bank 0, then 0:0, and
    // repeats both steps in the default SoundFont; drum bank 128 instead takes the nearest kit.
    // Rows list the bank first, while Find_Preset takes the preset first.
    for (const Row& r : rows) {
        TSf2Riff* bank = pool.GetSF(r.file, false, true);
        RPresetData* preset = nullptr;
        EXPECT_EQ(sa.Find_Preset(0, bank, r.preset, r.bank, false, false, preset, false), 0);
        EXPECT_EQ(Name(preset), r.expected) << r.file << " " << r.bank << ":" << r.preset;
        // The bank argument is also a result: when the default steps in, it must be switched so
        // that bank and preset belong together.
        EXPECT_EQ(bank, preset->Sf2);
    }
    // The same through an assignment: bank 5 is not in the user bank.
    EXPECT_TRUE(sa.Assign_Preset(1, 0, userPath, false, {1}, 3, 5));
    EXPECT_EQ(Name(Prog(1).PPreset), "user.sf2 0:3");
}

TEST_F(AssignTest, NoDefaultSoundFontAnswersOne) {
    // This pool has no default file, so a search without a bank has nothing to fall back on and
    // reports 1 with no preset.
    TSf2Pool empty;
    TSoundAssignment bare(empty);
    bare.Host() = host.All();
    TSf2Riff* bank = nullptr;
    RPresetData* preset = nullptr;
    EXPECT_EQ(bare.Find_Preset(0, bank, 0, 0, true, false, preset, false), 1);
    EXPECT_EQ(preset, nullptr);
}

TEST_F(AssignTest, FileGoesToEveryTrackOnTheChannel) {
    // A stored instrument this run could not provide gives way to the user's choice.
    Song().TrackInfo[3].UnavailableSound = {"VSTi", "/p/Strings.so>1>0>0>0"};
    // The second argument is the channel, so tracks 1 and 3 are both changed.
    EXPECT_TRUE(sa.AssignSf2FileAll(userPath, 0, false, {2, 4, 5}));
    EXPECT_TRUE(Song().TrackInfo[3].UnavailableSound.Empty());
    EXPECT_EQ(Name(Prog(1).PPreset), "user.sf2 0:0");
    EXPECT_EQ(Name(Prog(3).PPreset), "user.sf2 0:0");
    EXPECT_EQ(Prog(4).Sf2, pool.DefSf2()) << "channel 4 keeps its bank";
    // The bank is counted once for each of the two tracks that use it.
    EXPECT_EQ(Prog(1).Sf2->UseCount, 2);
    EXPECT_TRUE(host.assignDialogs.empty()) << "one program each: no question";
    EXPECT_EQ(host.arrChanged, 2);
    EXPECT_FALSE(sa.Assigning());
}

TEST_F(AssignTest, CurrentProgramChangeOnlyLeavesTheOthers) {
    const std::string other = test::WriteBank("other.sf2", {{0, 0}, {0, 5}});
    TrackInfoRec& ti = Song().TrackInfo[4];
    // With more than one program on the track the user is asked how far the assignment should go.
    ti.Progs.resize(3);
    for (int p = 0; p < 3; ++p) {
        Prog(4, p).Sf2 = pool.DefSf2();
        Prog(4, p).When = p * 100;
    }
    ti.currProg = 1;
    // Answer 1 limits the change to the program in currProg; answer 0, used further down, changes
    // all three.
    host.assignChoice = {1, false};
    EXPECT_TRUE(sa.AssignSf2FileAll(other, 4, false, {1}));
    EXPECT_EQ(host.assignDialogs, std::vector<int>{4});
    EXPECT_EQ(Prog(4, 0).Sf2, pool.DefSf2());
    EXPECT_EQ(Prog(4, 1).Sf2->FileName, other);
    EXPECT_EQ(Prog(4, 2).Sf2, pool.DefSf2());
    EXPECT_EQ(ti.currProg, 1);

    host.assignChoice = {0, false};
    EXPECT_TRUE(sa.AssignSf2FileAll(other, 4, false, {1}));
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(Prog(4, p).Sf2->FileName, other) << p;
}

TEST_F(AssignTest, WholeTrackCheckBoxSharesTheResultWithEqualPrograms) {
    TrackInfoRec& ti = Song().TrackInfo[4];
    // Program 5 is not in the user bank and falls back to 0:0, and it occurs twice, so the second
    // occurrence can reuse the first result.
    const int programs[] = {5, 3, 5};
    for (bool share : {false, true}) {
        // Starts both rounds from the same state, as the first one has already moved the programs
        // to the user bank.
        ti.Progs.assign(3, {});
        for (int p = 0; p < 3; ++p) {
            Prog(4, p).Sf2 = pool.DefSf2();
            Prog(4, p).DefPreset = Prog(4, p).ArrPreset = static_cast<uint8_t>(programs[p]);
        }
        host.repainted.clear();
        host.assignChoice = {2, share};
        EXPECT_TRUE(sa.AssignSf2FileAll(userPath, 4, false, {2}));
        // With sharing on, the third program copies the result of the first, so two assignments
        // run instead of three. The end state checked below is the same either way.
        EXPECT_EQ(host.repainted.size(), share ? 2u : 3u) << "assignments run";
        EXPECT_EQ(Name(Prog(4, 0).PPreset), "user.sf2 0:0") << "5 is missing";
        EXPECT_EQ(Name(Prog(4, 1).PPreset), "user.sf2 0:3");
        EXPECT_EQ(Prog(4, 2).PPreset, Prog(4, 0).PPreset);
        EXPECT_EQ(Prog(4, 2).ArrPreset, 0);
    }
}

TEST_F(AssignTest, CancelledDialogRestoresTheProposedPreset) {
    ASSERT_TRUE(sa.Assign_Preset(1, 0, userPath, false, {1}, 9, 0));
    ASSERT_EQ(Name(Prog(1).PPreset), "user.sf2 0:9");
    host.focused = 1;
    host.selected = {1};
    // Browsing in the dialog played another preset on the track.
    host.whileDialog = [&] { ASSERT_TRUE(sa.Assign_Preset(1, 0, "*", false, {1}, 3, 0)); };
    // The leading false stands for Cancel, so the preset 3 that comes with it must not be taken
    // over.
    host.dialogAnswer = {false, userPath, 0, 3};
    sa.AssignSf2FileClick(true);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].Caption, "Assign Sound Source file to MIDI Channel 0");
    EXPECT_EQ(host.dialogs[0].FileName, userPath);
    // The dialog was offered the preset from before the browsing, and this is the one that comes
    // back after Cancel.
    EXPECT_EQ(host.dialogs[0].Preset, 9);
    EXPECT_EQ(Name(Prog(1).PPreset), "user.sf2 0:9");
    EXPECT_FALSE(sa.Assigning());
}

TEST_F(AssignTest, ChosenFileAndPresetGoToTheChannelAndTheHistory) {
    Common().IniFileName = test::TempPath("Tonvale.ini");
    {
        // Puts one older file into the history and writes it to disk, so that the service finds it
        // there.
        MemIniFile ini(Common().IniFileName);
        ini.WriteString("Last Sf2 files", "0", "/x/Old.sf2");
        ini.UpdateFile();
    }
    host.focused = 1;
    host.selected = {1};
    host.dialogAnswer = {true, userPath, 0, 9};
    sa.AssignSf2FileClick(true);
    EXPECT_EQ(Name(Prog(1).PPreset), "user.sf2 0:9");
    // Track 3 was not selected but shares channel 0 with track 1, so it gets the file too.
    EXPECT_EQ(Prog(3).Sf2->FileName, userPath);
    EXPECT_EQ(host.layers, Prog(1).PPreset);
    // Reads the file again from disk. The new choice takes place 0 and the older entry moves to 1.
    MemIniFile ini(Common().IniFileName);
    EXPECT_EQ(ini.ReadString("Last Sf2 files", "0"), userPath);
    EXPECT_EQ(ini.ReadString("Last Sf2 files", "1"), "/x/Old.sf2");

    // An answer with OK can still be turned down because of the file's extension.
    host.dialogAnswer = {true, "/nowhere/a.txt", 0, 0};
    sa.AssignSf2FileClick(true);
    EXPECT_EQ(ui.Texts().back(), "File type not supported");
}

TEST_F(AssignTest, SeveralSelectedTracksAskOnceYesToAllIsRemembered) {
    host.focused = 1;
    // The two tracks are on different channels, so the usual extension to one channel would not
    // reach track 4.
    host.selected = {1, 4};
    ui.Answer({mrYesToAll});
    sa.AssignSf2FileClick(false, userPath);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Assign to all selected tracks?"});
    EXPECT_EQ(Prog(4).Sf2->FileName, userPath) << "selected track on another channel";
    EXPECT_EQ(Prog(2).Sf2, pool.DefSf2());
    sa.AssignSf2FileClick(false, defPath);
    // The count is still 1 after the second assignment, so the earlier answer was used without
    // asking again.
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(Prog(4).Sf2, pool.DefSf2());
}

TEST_F(AssignTest, RegisteredPluginFileMakesAVstTrack) {
    int dummy = 0;
    // The plug-in is just a handle here. It points to an int, so it may be compared and stored but
    // must not be dereferenced.
    auto* plugin = reinterpret_cast<TVSTPlugin*>(&dummy);
    host.registered["/plugins/Synth.dll"] = plugin;
    // Lets the assignment reach the other track on the channel. The plug-in itself is still
    // assigned just once, to track 1 with program 7.
    host.vstToAll = true;
    EXPECT_TRUE(sa.Assign_Preset(1, 0, "/plugins/Synth.dll", false, {1}, 7, 0));
    EXPECT_EQ(Song().TrackInfo[1].VSTInstrument, plugin);
    EXPECT_EQ(Song().TrackInfo[3].VSTInstrument, plugin) << "same channel";
    EXPECT_EQ(Song().TrackInfo[4].VSTInstrument, nullptr);
    EXPECT_EQ(host.vstAssigned, (std::vector<std::pair<int, int>>{{1, 7}}));

    // The extension marks a plug-in, but the host does not know this one, so the track gets the
    // default SoundFont with the preset asked for.
    EXPECT_TRUE(sa.Assign_Preset(4, 0, "/plugins/Unknown.so", false, {1}, 1, 0));
    EXPECT_EQ(Song().TrackInfo[4].VSTInstrument, nullptr);
    EXPECT_EQ(Name(Prog(4).PPreset), "def.sf2 0:1") << "an unknown plug-in: the default";

    EXPECT_TRUE(sa.Assign_Preset(1, 0, userPath, false, {1}, 0, 0));
    EXPECT_EQ(Song().TrackInfo[1].VSTInstrument, nullptr) << "a bank file drops the plug-in";
}

TEST_F(AssignTest, UnreadableBankShowsTheErrorOnceThenTheInformation) {
    const std::string bad = test::TempPath("bad.sf2");
    // A RIFF header of form sfbk with nothing behind it: it begins like a SoundFont but has none
    // of the chunks a bank needs.
    test::WriteFile(bad, {'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'});
    ASSERT_TRUE(sa.Assign_Preset(1, 0, userPath, false, {1}, 9, 0));
    // The answer is true although the file cannot be read, because the track ends up with a usable
    // preset from its previous bank.
    EXPECT_TRUE(sa.Assign_Preset(1, 0, bad, false, {1}, 3, 0));
    // The reader's own error box comes first; this service adds one line per attempt.
    const std::string error = "Could not open SoundFont file \"" + bad + "\"";
    EXPECT_EQ(ui.Texts().back(), error);
    // The previous bank stays, with a preset of its own looked up.
    EXPECT_EQ(Name(Prog(1).PPreset), "user.sf2 0:3");

    // The file is now remembered as unreadable, so this attempt shows a different message and goes
    // to the default bank instead of keeping the user bank.
    EXPECT_TRUE(sa.Assign_Preset(1, 0, bad, false, {1}, 1, 0));
    EXPECT_EQ(ui.Texts().back(), "The file " + bad +
                                     " could recently not be opened. It will be replaced by the "
                                     "Default SoundFont now.");
    const std::vector<std::string> texts = ui.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), error), 1);
    EXPECT_EQ(Name(Prog(1).PPreset), "def.sf2 0:1");
    EXPECT_EQ(sa.NoGoodSf2(), std::vector<std::string>{bad});
}

TEST_F(AssignTest, ChooserOnlyOnceAndNeverWhileLoadingOrInAPlayList) {
    // Preset 7 is in neither bank: without the chooser the fallbacks decide silently.
    Prog(1).ArrPreset = Prog(1).DefPreset = 7;
    host.fileLoading = true;
    EXPECT_TRUE(sa.Assign_Preset(1, 0, userPath, false, {1, 2, 4}, 7, 0));
    host.fileLoading = false;
    host.playListRunning = true;
    // The call before may have replaced the program's preset by its fallback, so the missing 7 is
    // set again before each attempt.
    Prog(1).ArrPreset = 7;
    EXPECT_TRUE(sa.Assign_Preset(1, 0, userPath, false, {1, 2, 4}, 7, 0));
    EXPECT_EQ(host.choosers, 0);
    EXPECT_EQ(Name(Prog(1).PPreset), "user.sf2 0:0");

    host.playListRunning = false;
    Prog(1).ArrPreset = 7;
    // The scripted choice is bank 0, preset 9, which the silent fallback to 0:0 would not give.
    host.chooserAnswers.push_back({nullptr, 0, 9, 0, 0});
    EXPECT_TRUE(sa.Assign_Preset(1, 0, userPath, false, {1, 2, 4}, 7, 0));
    EXPECT_EQ(host.choosers, 1);
    EXPECT_EQ(Name(Prog(1).PPreset), "user.sf2 0:9");
}

TEST_F(AssignTest, VstOverrideOfTheDefaultTakesTheProgram) {
    int dummy = 0;
    auto* plugin = reinterpret_cast<TVSTPlugin*>(&dummy);
    // Answers for one file and instance 2 alone, so the test passes only if the service asks for
    // exactly that pair.
    struct Host : FakeAssignmentHost {
        TVSTPlugin* plugin = nullptr;
        std::optional<OpenPluginInfo> FindOpenPlugin(const std::string& file,
                                                     int instance) override {
            if (file != "/p/Organ.so" || instance != 2) return std::nullopt;
            return OpenPluginInfo{plugin, 2, true, false};
        }
    } vstHost;
    vstHost.plugin = plugin;
    // Preset 5 is redirected to the plug-in file with answer -2; other presets come back unchanged
    // with 0. As the host knows just instance 2, the -2 must have led to a request for that
    // instance.
    vstHost.overrides = [](int, int b, int p) {
        return p == 5 ? OverrideAnswer{-2, b, p, "/p/Organ.so"} : OverrideAnswer{0, b, p, {}};
    };
    TSoundAssignment withOverrides(pool);
    withOverrides.Host() = vstHost.All();
    TSf2Riff* bank = pool.DefSf2();
    RPresetData* preset = nullptr;
    EXPECT_EQ(withOverrides.Find_Preset(1, bank, 5, 0, true, false, preset, false), -2);
    EXPECT_EQ(Song().TrackInfo[1].VSTInstrument, plugin);
    EXPECT_TRUE(Song().TrackInfo[1].VSTIMustBeChnlZero);
    EXPECT_EQ(Prog(1).Ovride, -2);
    // A plug-in track has no SoundFont preset, so the caller must look at the returned code before
    // using this pointer.
    EXPECT_EQ(preset, nullptr);
}

TEST_F(AssignTest, MidiOutTrackBlocksAFileRender) {
    // No track is routed to Midi Out yet, so the check passes without a message.
    EXPECT_TRUE(sa.CheckMidiOutForFile());
    Song().TrackInfo[3].MidiOutPort = 2;
    EXPECT_FALSE(sa.CheckMidiOutForFile());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Track 3 can not play both to Midi Out and to a file at the same "
                              "time!\r\nPlease select a SoundFont or a VST instrument."});
    EXPECT_EQ(ui.shown[0].type, DlgType::Error);
    // An assignment with no render running removes the routing.
    EXPECT_TRUE(sa.AssignSf2FileAll(userPath, 0, false, {1}));
    EXPECT_EQ(Song().TrackInfo[3].MidiOutPort, 0);
    host.songRender = true;
    EXPECT_TRUE(sa.AssignSf2FileAll(defPath, 0, false, {1}));
    // The list holds both tracks of channel 0 once. The first assignment, made with no render
    // running, added nothing to it.
    EXPECT_EQ(host.newPresets, (std::vector<int>{1, 3}));
}

TEST_F(AssignTest, ShowPresetAndTheEndOfPlaying) {
    // Leaving the play command ends the request and posts one notice; the buttons and Midi input
    // are reset later, by PlayEnded.
    sa.DoExit();
    EXPECT_EQ(host.playRequestsEnded, 1);
    EXPECT_EQ(host.playEndedPosts, 1);

    host.midiInput = true;
    sa.PlayEnded();
    EXPECT_EQ(host.playButtonResets, 1);
    EXPECT_FALSE(host.midiInput);

    TrackInfoRec& ti = Song().TrackInfo[4];
    ti.Progs.resize(3);
    Prog(4, 2).DefBank = 1;
    Prog(4, 2).DefPreset = 44;
    // Makes the program current and copies its default preset to the track, then repaints that
    // track.
    sa.Show_Preset(4, 2);
    EXPECT_EQ(ti.currProg, 2);
    EXPECT_EQ(ti.DefPreset, 44);
    EXPECT_EQ(host.repainted.back(), 4);
    const size_t repaints = host.repainted.size();
    sa.Show_Preset(99, 0); // no such track: nothing
    EXPECT_EQ(host.repainted.size(), repaints);
}

TEST_F(AssignTest, AssignPresetCommand) {
    int dummy = 0;
    auto* plugin = reinterpret_cast<TVSTPlugin*>(&dummy);
    host.focused = 2;
    // What the command opens depends on the track: without a plug-in it is the preset chooser.
    sa.AssignPresetClick();
    EXPECT_EQ(host.openedChooser, std::vector<int>{2});
    // The host does not list this plug-in, so the track's pointer is dropped and the user is told.
    Song().TrackInfo[2].VSTInstrument = plugin;
    sa.AssignPresetClick();
    EXPECT_EQ(Song().TrackInfo[2].VSTInstrument, nullptr);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"The VST instrument assigned to track 2 does not exist!"});
    // The failed attempt cleared the pointer, so it is set again. Now that the host knows the
    // plug-in, its editor opens instead of the chooser.
    Song().TrackInfo[2].VSTInstrument = plugin;
    host.knownVst.insert(plugin);
    sa.AssignPresetClick();
    EXPECT_EQ(host.editorsShown, std::vector<int>{2});
}

TEST_F(AssignTest, HooksReachTheService) {
    sa.InstallHooks();
    EXPECT_EQ(Hooks().Sounds.DefSf2(), pool.DefSf2());
    // Starts without a bank, so the search uses the default one and writes it back through this
    // variable, as the last check shows.
    TSf2Riff* bank = nullptr;
    RPresetData* preset = nullptr;
    EXPECT_EQ(Hooks().Sounds.Find_Preset(0, bank, 3, 0, false, false, preset, false), 0);
    EXPECT_EQ(Name(preset), "def.sf2 0:3");
    EXPECT_TRUE(Hooks().Sounds.PresetIs(preset, 0, 3));
    EXPECT_EQ(Hooks().Sounds.Sf2FileName(bank), defPath);
}

} // namespace
} // namespace tv
