// Start-up: the settings file in the data folder, the GM bank offer, the start file from the
// command line with its track list, and the settings-file failure.
#include "app_fixture.h"

#include "core/common.h"
#include "core/song.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "player/track_texts.h"
#include "player/ui/track_list.h"
#include "tests/support/temp_files.h"

#include <filesystem>

namespace tv::test {
namespace {

class Start : public AppTest {};

// A system SoundFont folder holding TimGM6mb under the given name; its path.
std::string SystemBank(ProgramState& program, const std::string& name) {
    // The trailing slash is needed, as the file name is simply appended to the folder.
    const std::string folder = TempPath("sf2/");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(TimGm6mbPath(), folder + name);
    // Has to be set before StartProgram(), which is when the start looks for a bank.
    program.SystemSoundFontFolder = folder;
    return folder + name;
}

// Reads the cells in a fixed order with the preset column last, so that a caller can take it off
// with pop_back().
std::vector<std::string> Row(TMainForm& main, int row) {
    std::vector<std::string> texts;
    for (int c : {colTrack, colName, colChannel, colProgram, colSoundFile, colPreset})
        texts.push_back(main.TrackInfoGrid->CellText(row, c).toStdString());
    return texts;
}

TEST_F(Start, CommandLineSongFillsTheListWithItsSounds) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    UseTimGm6mbAsDefault();
    const std::string song = MakeThreeTrackSong(TempPath("three.mid"));
    TMainForm& form = StartProgram({song});
    EXPECT_EQ(Common().IniFileName, UserDataFolder() + "Tonvale.ini");
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 3; }));
    EXPECT_EQ(form.Doc.MidiFileName, song);
    // Track 1 is the tempo track; it plays nothing.
    EXPECT_EQ(Row(form, 1), (std::vector<std::string>{"001", "Track 1", "", "N/A", "N/A", "N/A"}));
    // The preset text is left out here, since the loop checks it separately.
    const std::vector<std::vector<std::string>> expected = {
        {"002", "Piano", "0", "000=Acoustic Grand", "TimGM6mb.sf2"},
        {"003", "Bass", "1", "033=Electric Bass(finger)", "TimGM6mb.sf2"},
        {"004", "Drums", "9", "000=Standard 1", "TimGM6mb.sf2"},
    };
    // Row 1 is the tempo track, so row 2 matches expected[0] and row 4 expected[2]. The preset
    // cell only has to be filled and differ from "N/A"; it is then removed so that the other five
    // can be compared as a whole.
    for (int row = 2; row <= 4; ++row) {
        SCOPED_TRACE(row);
        std::vector<std::string> texts = Row(form, row);
        EXPECT_FALSE(texts.back().empty());
        EXPECT_NE(texts.back(), "N/A");
        texts.pop_back();
        EXPECT_EQ(texts, expected[static_cast<size_t>(row - 2)]);
    }
    // The drum track plays the bank's drum kit.
    EXPECT_EQ(Song().TrackInfo[4].Progs.at(0).PPreset->Bank, 128);
}

// UseTimGm6mbAsDefault() is not called here: with a default already in the settings there would be
// nothing to offer.
TEST_F(Start, FirstStartOffersTheGmBankAndStoresIt) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    const std::string bank = SystemBank(ws->Program, "TimGM6mb.sf2");
    // Queued beforehand because the question comes up while StartProgram() is still running.
    ui.Answer({mrOk});
    StartProgram();
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown[0].text,
              "The very small and basic GM SoundFont \"TimGM6mb.sf2\" will be used as the "
              "default SoundFont. \r\nLater you can go to Files menu to switch to a SoundFont of "
              "your choice.\r\nPress OK now to accept or Cancel to exit.");
    EXPECT_EQ(ui.shown[0].buttons, unsigned(mbOK | mbCancel));
    EXPECT_FALSE(ws->Program.Terminating);
    // Read from the file itself, so this proves the choice was saved, while the next check proves
    // the pool loaded it.
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadString("Files", "Default SoundFont", ""), bank);
    EXPECT_EQ(Sf2Pool().DefSf2()->FileName, bank);
}

TEST_F(Start, CancelAtTheGmBankOfferEndsTheProgram) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    // The copy holds TimGM6mb's data under another name, which is enough for the offer to appear
    // without the larger bank being installed.
    SystemBank(ws->Program, "FluidR3_GM.sf2");
    ui.Answer({mrCancel});
    StartProgram();
    EXPECT_TRUE(ws->Program.Terminating);
    // Cancelling must leave no default behind in the settings.
    EXPECT_FALSE(DirectIniFile(SettingsFile()).ValueExists("Files", "Default SoundFont"));
    // The window may close only after StartProgram() has returned, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return !main->isVisible(); }));
}

TEST_F(Start, WithoutAnyBankTheUserChoosesOneOrTheProgramEnds) {
    // This folder is never created, so the search finds no bank and the user is asked to choose.
    ws->Program.SystemSoundFontFolder = TempPath("none/");
    ui.Answer({mrOk});
    StartProgram(); // the sound-source dialog is cancelled
    // The whole list is compared, so the order counts: first the request, then, after the
    // cancelled dialog, the notice that the program closes.
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  "Press OK to select a Default SoundFont now or press Cancel to exit.",
                  "You need to assign at least one SoundFont in order to play anything!\nStand "
                  "back: the program will close now. Please come again later."}));
    ASSERT_EQ(dialogs.soundSourceRequests.size(), 1u);
    EXPECT_EQ(dialogs.soundSourceRequests[0].Caption, "Select default SoundFont");
    EXPECT_TRUE(ws->Program.Terminating);
}

TEST_F(Start, UnwritableSettingsFileEndsTheStart) {
    // The parent must exist first, since create_directory() makes only the last level of a path.
    ForceDirectories(UserDataFolder());
    // A folder at that path cannot be opened as a file even by root, whom plain permission bits
    // would not stop.
    std::filesystem::create_directory(SettingsFile()); // a folder where the file should be
    StartProgram();
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  "Tonvale2 cannot access the Configuration file: " + SettingsFile() + "!",
                  "Tonvale2 must terminate!"}));
    EXPECT_TRUE(ws->Program.Terminating);
    EXPECT_NE(ws->Program.ExitCode, 0);
}

TEST_F(Start, MissingLastFileIsReportedAndForgotten) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    // With a default bank set, no bank question appears, and the missing file's message can be
    // expected as the only one.
    UseTimGm6mbAsDefault();
    DirectIniFile(SettingsFile()).WriteString("Files", "Last 2", TempPath("gone.mid"));
    StartProgram();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Last used file \"" + TempPath("gone.mid") +
                                                    "\" does not exist!"}));
    // The entry is removed as well as reported, so the next start has no missing file to complain
    // about.
    EXPECT_FALSE(DirectIniFile(SettingsFile()).ValueExists("Files", "Last 2"));
}

} // namespace
} // namespace tv::test
