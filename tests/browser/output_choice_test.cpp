/*
 * Checks the questions asked before a render to file and the choice that results from them.
 * ChooseOutputFile gets its answers from a scripted UI and a fake host, which hands out a fake
 * save dialog; the tests then look at the boxes shown, the file name proposed, the choice filled
 * in and the "Ign" keys in the ini file. Those keys carry state from one call to the next, so
 * several tests call the function repeatedly and expect fewer boxes later.
 */
#include "browser/output_file_choice.h"

#include "platform/ini_file.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Stands in for the save dialog: preset fields are its answers, while selected and shows record
// what was asked of it. The choice pointer must be set before ShowModal, which writes through it.
class FakeDialog : public SaveAudioDialog {
public:
    std::string folder, selected, fileName = "/out/chosen.mp3";
    bool ok = true;
    int shows = 0, bitRate = 3;
    bool separate = false;
    AudioOutputChoice* choice = nullptr; // what the dialog's OK handler writes
    std::string CurrentFolder() override { return folder; }
    void SelectFile(const std::string& path) override { selected = path; }
    bool ShowModal() override {
        ++shows;
        // The flag is written before the result is returned, so it reaches the choice even when ok
        // is false.
        choice->SeparateChannels = separate; // the dialog's OK handler sets it
        return ok;
    }
    int BitRateIndex() override { return bitRate; }
    int VbrPresetIndex() override { return 2; }
    bool NormMaxPeak() override { return true; }
    bool NoVoiceLimitBox() override { return false; }
    std::string FileName() override { return fileName; }
};

class FakeOutputHost : public OutputChoiceHost {
public:
    FakeDialog dialog;
    bool created = false, defaultFolder = false, listAnswer = true;
    MainEffectsView fx;
    int listQuestions = 0;
    bool GetPlayListToFolder() override {
        ++listQuestions;
        return listAnswer;
    }
    // The dialog counts as existing once CreateDialog has run. The first call in a test therefore
    // takes the path for a new dialog and later calls the path for a kept one.
    SaveAudioDialog* ExistingDialog(bool) override { return created ? &dialog : nullptr; }
    SaveAudioDialog& CreateDialog(bool) override {
        created = true;
        return dialog;
    }
    bool UseDefaultAudioFolder() override { return defaultFolder; }
    MainEffectsView MainEffects() override { return fx; }
};

struct OutputChoiceTest : ::testing::Test {
    test::ScriptedUi ui;
    FakeOutputHost host;
    OutputRequest req;
    AudioOutputChoice choice;
    // Ties the fake dialog to the choice that the tests pass to ChooseOutputFile; with another
    // object the separate-channels flag would go astray. Format 1 is what makes the proposed names
    // end in ".mp3".
    OutputChoiceTest() {
        host.dialog.choice = &choice;
        req.IniFileName = test::TempPath("Tonvale.ini");
        req.MidiFileName = "/songs/a.mid";
        choice.OutputFormat = 1;
    }
    // A missing key and a stored false both read as false here; HasIgn tells them apart.
    bool Ign(const char* key) {
        return MemIniFile(req.IniFileName).ReadBool("Options", key, false);
    }
    bool HasIgn(const char* key) { return MemIniFile(req.IniFileName).ValueExists("Options", key); }
};

// Compared with the shown box character for character, so a change of wording has to be made in
// both places.
constexpr const char* kReminder =
    "Be sure to set the Start and Stop markers at the correct positions and to activate the VST "
    "Effects you want. Press [Cancel} now if you want to change something. Press [Yes to All} to "
    "never see this message again.";

TEST_F(OutputChoiceTest, ReminderAndProposedName) {
    ui.Answer({mrYes});
    EXPECT_TRUE(ChooseOutputFile(req, host, choice));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReminder});
    EXPECT_EQ(ui.shown[0].buttons, unsigned(mbYes | mbCancel | mbYesToAll));
    // Yes stores the key as false, so the reminder comes again next time; Yes to All stores true
    // and silences it.
    EXPECT_TRUE(HasIgn("Ign2"));
    EXPECT_FALSE(Ign("Ign2"));
    // The proposal is the MIDI file's name with the new extension, but the name the dialog returns
    // is the one that ends up in the choice.
    EXPECT_EQ(host.dialog.selected, "/songs/a.mp3");
    EXPECT_EQ(choice.AudioFileName, "/out/chosen.mp3");
    // The dialog returns an index, not a rate: index 3 becomes 192.
    EXPECT_EQ(choice.BitRate, 192);
    EXPECT_EQ(choice.VBRPreset, 2);
    EXPECT_TRUE(choice.NormalizeMaxPeak);

    // "both": the faster-note sentence leads; the second render starts in the dialog's folder.
    req.PlayDestination = 3;
    // With an arrangement file set, its name replaces the MIDI name in the proposal: Song.mp3
    // instead of a.mp3.
    req.ArrFileName = "/arrs/Song.t2arr";
    host.dialog.folder = "/last/folder";
    ui.Answer({mrYesToAll});
    EXPECT_TRUE(ChooseOutputFile(req, host, choice));
    EXPECT_EQ(ui.Texts().back(),
              std::string("NOTE: \"Play to File\" only would be faster!") + kReminder);
    // The dialog's folder came without a trailing "/", and the separator is put in.
    EXPECT_EQ(host.dialog.selected, "/last/folder/Song.mp3");
    EXPECT_TRUE(Ign("Ign2"));

    // With "Ign2" the dialog comes at once.
    const size_t boxes = ui.shown.size();
    EXPECT_TRUE(ChooseOutputFile(req, host, choice));
    EXPECT_EQ(ui.shown.size(), boxes);
}

TEST_F(OutputChoiceTest, CancelLeavesEverythingAsItWas) {
    ui.Answer({mrCancel});
    choice.AudioFileName = "kept";
    EXPECT_FALSE(ChooseOutputFile(req, host, choice));
    // Cancelling the reminder stores no key and never reaches the dialog.
    EXPECT_FALSE(HasIgn("Ign2"));
    EXPECT_EQ(host.dialog.shows, 0);
    host.dialog.ok = false;
    ui.Answer({mrYes});
    EXPECT_FALSE(ChooseOutputFile(req, host, choice));
    EXPECT_EQ(choice.AudioFileName, "kept");
    // The dialog's index 3 would have given 192, so 128 shows that a refused dialog changed
    // nothing here.
    EXPECT_EQ(choice.BitRate, 128);
}

TEST_F(OutputChoiceTest, DefaultAudioFolderOnlyForANewDialog) {
    DirectIniFile(req.IniFileName).WriteBool("Options", "Ign2", true);
    host.defaultFolder = true;
    req.AudioFilesPath = "/audio/";
    EXPECT_TRUE(ChooseOutputFile(req, host, choice));
    EXPECT_EQ(host.dialog.selected, "/audio/a.mp3");
    // The dialog exists by now, so its own folder wins although the host still asks for the
    // default audio folder.
    host.dialog.folder = "/picked/";
    EXPECT_TRUE(ChooseOutputFile(req, host, choice));
    EXPECT_EQ(host.dialog.selected, "/picked/a.mp3");
}

TEST_F(OutputChoiceTest, PlayListSourceAsksTheList) {
    req.FileSource = 1;
    // Both flags start as true so that their reset can be seen.
    choice.SeparateChannels = choice.LongFileNames = true;
    EXPECT_TRUE(ChooseOutputFile(req, host, choice));
    // For a play list the host is asked once, in place of the reminder and the save dialog.
    EXPECT_EQ(host.listQuestions, 1);
    EXPECT_FALSE(choice.SeparateChannels);
    EXPECT_FALSE(choice.LongFileNames);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(host.dialog.shows, 0);
}

TEST_F(OutputChoiceTest, SeparateChannelWarnings) {
    DirectIniFile(req.IniFileName).WriteBool("Options", "Ign2", true);
    host.dialog.separate = true;
    host.fx.MainChainEmpty = false;
    host.fx.MainHasSwitchedOn = true;
    // Channels 1 and 5 share bus 3, channels 7 and 9 share bus 4: two pairs that must still give a
    // single warning.
    req.MidiChnlToVSTBus[1] = 3;
    req.MidiChnlToVSTBus[5] = 3;
    req.MidiChnlToVSTBus[7] = 4;
    req.MidiChnlToVSTBus[9] = 4;
    // The first answer goes to the Main effects warning, the second to the shared-bus warning,
    // which is why "Ign0" ends as false and "Ign1" as true.
    ui.Answer({mrYes, mrYesToAll});
    EXPECT_TRUE(ChooseOutputFile(req, host, choice));
    ASSERT_EQ(ui.shown.size(), 2u); // one shared-bus warning for all pairs
    EXPECT_EQ(ui.shown[0].text.substr(0, 60),
              "When rendering midi channels to separate files the Main VST ");
    EXPECT_EQ(ui.shown[1].text,
              "When rendering midi channels to separate files each channel would preferebly\nhave "
              "it's own VST Bus, but now two or more channels share the same bus(es).\nThese "
              "channels will be combined and saved into separate bus ([BUSzz]) files.\nNOTE, "
              "that only limited editing features are enabled in this mode.");
    EXPECT_EQ(ui.shown[1].buttons, unsigned(mbYes | mbYesToAll));
    EXPECT_TRUE(HasIgn("Ign0"));
    EXPECT_FALSE(Ign("Ign0")); // Yes writes false
    EXPECT_TRUE(Ign("Ign1"));

    ui.shown.clear();
    EXPECT_TRUE(ChooseOutputFile(req, host, choice));
    EXPECT_EQ(ui.shown.size(), 1u); // "Ign1" silences the shared-bus warning

    // Channels on the Main bus never share.
    ui.shown.clear();
    // "Ign1" is opened again so that the silence below comes from the bus numbers and not from the
    // key.
    DirectIniFile(req.IniFileName).WriteBool("Options", "Ign1", false);
    DirectIniFile(req.IniFileName).WriteBool("Options", "Ign0", true);
    // The empty braces set each channel to bus 0, the Main bus.
    req.MidiChnlToVSTBus = {};
    EXPECT_TRUE(ChooseOutputFile(req, host, choice));
    EXPECT_TRUE(ui.shown.empty());
}

TEST(CheckMainVSTEffects, Table) {
    struct Case {
        bool empty, bypass, mainOn;
        int mode;
        bool mainXOn, found;
    };
    // An empty chain and the bypass outrank the rest: the bypass row has both effects switched on
    // and still finds none. Main X counts in modes 0 and 2 but not in mode 1.
    const Case cases[] = {
        {true, false, false, 2, true, false},  // empty Main chain: Main X not looked at
        {false, true, true, 0, true, false},   // bypass all
        {false, false, true, 1, false, true},  // a switched-on Main effect
        {false, false, false, 1, true, false}, // Main X for the speakers only
        {false, false, false, 2, true, true},  // Main X for the file
        {false, false, false, 0, true, true},  // Main X for both
        {false, false, false, 0, false, false},
    };
    for (const Case& c : cases) {
        // The values are filled in by position, so a reordering of the members of MainEffectsView
        // would silently change what the rows mean.
        MainEffectsView fx{c.empty, c.bypass, c.mainOn, c.mode, c.mainXOn};
        EXPECT_EQ(CheckMainVSTEffects(fx), c.found);
    }
}

} // namespace
} // namespace tv
