// The output file of a play request to a file: the reminder and its "Ign2" key, the Save
// Audio dialog's proposed name and folder, and what the dialog's answer sets.
#include "app_fixture.h"

#include "browser/ui/file_name_combo.h"
#include "browser/ui/save_audio_dialog.h"
#include "core/song.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace tv::test {
namespace {

// Compared character by character with the message box, so a change of its wording has to be made
// here too. The test for both destinations puts its note in front with no separator.
const std::string kReminder =
    "Be sure to set the Start and Stop markers at the correct positions and to activate the VST "
    "Effects you want. Press [Cancel} now if you want to change something. Press [Yes to All} "
    "to never see this message again.";

// Opens a three-track song in a "songs" folder of its own, so that a path proposed from the song's
// folder can be told from one in "elsewhere" or "audio".
class Output : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The skip returns from SetUp before the program is started, and GoogleTest then leaves
        // out the test body.
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        QuietStart();
        std::filesystem::create_directories(TempPath("songs"));
        song = MakeThreeTrackSong(TempPath("songs/three.mid"));
        StartProgram({song});
        // The song may still be loading when StartProgram returns; the tests need its name and its
        // track 2.
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 3; }));
    }
    // Ends the fake render if there is one, then waits until the main window reports none running.
    // A failed wait returns only from this helper, and the calling test goes on.
    void EndRender() {
        if (FakeRender* r = FakeRender::current) r->End();
        ASSERT_TRUE(WaitFor([&] { return !main->RenderRunning(); }));
    }
    std::string song;
};

TEST_F(Output, ReminderThenDialogProposingTheSongsWavAndTheRenderWritesIt) {
    // Both answers are queued before the click, because the reminder and the dialog are answered
    // while the click is handled.
    ui.Answer({mrYes});
    SaveAudioChoice choice;
    choice.FileName = TempPath("songs/out.wav");
    // An index into the list of bit rates, not a rate: 4 reaches the output options as 256 kbit/s.
    choice.BitRateIndex = 4;
    choice.NormMaxPeak = true;
    dialogs.saves.push_back(choice);
    main->btnPlayToFile->click();

    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, kReminder);
    EXPECT_EQ(ui.shown[0].buttons, unsigned(mbYes | mbCancel | mbYesToAll));
    // The default is the opposite of the expected value, so a missing key fails: "Yes" has to
    // store false.
    EXPECT_FALSE(DirectIniFile(SettingsFile()).ReadBool("Options", "Ign2", true));
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    // The proposal is the song's path with .mid replaced by .wav; the name chosen in the answer
    // plays no part in it.
    EXPECT_EQ(dialogs.saveRequests[0].Path, TempPath("songs/three.wav"));
    ASSERT_TRUE(main->RenderRunning());
    EXPECT_TRUE(FakeRender::current.load()->request.File);
    EXPECT_FALSE(FakeRender::current.load()->request.Line);
    EXPECT_EQ(ws->Output.AudioFileName, TempPath("songs/out.wav"));
    EXPECT_EQ(ws->Output.BitRate, 256);
    EXPECT_TRUE(ws->Output.NormalizeMaxPeak);
    EndRender();
    // The chosen name lasts for one render only.
    EXPECT_TRUE(ws->Output.AudioFileName.empty());
}

TEST_F(Output, BothDestinationsNoteThatFileOnlyIsFasterAndYesToAllSilencesTheReminder) {
    ui.Answer({mrYesToAll});
    dialogs.saves.push_back(SaveAudioChoice{.FileName = TempPath("songs/both.wav")});
    main->btnPlayToBoth->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "NOTE: \"Play to File\" only would be faster!" + kReminder);
    EXPECT_TRUE(DirectIniFile(SettingsFile()).ReadBool("Options", "Ign2", false));
    ASSERT_TRUE(main->RenderRunning());
    EXPECT_TRUE(FakeRender::current.load()->request.File);
    EXPECT_TRUE(FakeRender::current.load()->request.Line);
    EndRender();

    // The reminder is gone; the dialog now starts in the folder it showed last.
    std::filesystem::create_directories(TempPath("elsewhere"));
    dialogs.saves.push_back(SaveAudioChoice{.FileName = TempPath("elsewhere/x.wav")});
    main->btnPlayToFile->click();
    // The render has to be over before the next request to play.
    EndRender();
    // An empty answer stands for a cancelled dialog.
    dialogs.saves.push_back(std::nullopt);
    main->btnPlayToFile->click();
    EXPECT_EQ(ui.shown.size(), 1u);
    ASSERT_EQ(dialogs.saveRequests.size(), 3u);
    EXPECT_EQ(dialogs.saveRequests[1].Path, TempPath("songs/three.wav"));
    // The folder comes from the last answer, elsewhere/x.wav, but the name comes from the song
    // again, so x.wav is not proposed.
    EXPECT_EQ(dialogs.saveRequests[2].Path, TempPath("elsewhere/three.wav"));
    EXPECT_FALSE(main->RenderRunning());
    EXPECT_EQ(ws->Play.PlayDestination, 0);
}

TEST_F(Output, CancelledReminderOrDialogChangesNothing) {
    // Starts from an empty name, so that the check at the end shows that neither cancel set one.
    ws->Output.AudioFileName.clear();
    ui.Answer({mrCancel});
    main->btnPlayToFile->click();
    EXPECT_TRUE(dialogs.saveRequests.empty());
    // Cancel stores no key, so the second click shows the reminder again and needs an answer of
    // its own.
    EXPECT_FALSE(DirectIniFile(SettingsFile()).ValueExists("Options", "Ign2"));
    ui.Answer({mrYes});
    main->btnPlayToFile->click(); // the dialog is cancelled
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(FakeRender::created, 0);
    EXPECT_TRUE(ws->Output.AudioFileName.empty());
    EXPECT_EQ(ws->Play.PlayDestination, 0);
    EXPECT_TRUE(main->btnPlayToFile->isEnabled());
}

TEST_F(Output, DefaultAudioFolderIsProposedTheFirstTime) {
    std::filesystem::create_directories(TempPath("audio"));
    ws->Program.UseDefaultAudioFolder = true;
    ws->Startup.AudioFilesPath = TempPath("audio/");
    // With the key set the reminder stays away and the click goes straight to the dialog.
    DirectIniFile(SettingsFile()).WriteBool("Options", "Ign2", true);
    main->btnPlayToFile->click();
    EXPECT_TRUE(ui.shown.empty());
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].Path, TempPath("audio/three.wav"));
}

// The program's own Save Audio dialog: it proposes the song's name, MP3 chosen by its button
// renames the file, and the render gets the format and the dialog's boxes.
TEST_F(Output, RealSaveAudioDialogChoosesTheFormatOfTheRender) {
    // Replaces the fixture's recording dialogs with the real ones. The service is local to the
    // test, so the fixture's must be put back before it goes out of scope.
    QtDialogService service;
    SetAppDialogs(&service);
    ws->Startup.HaveLameDll = true;
    DirectIniFile(SettingsFile()).WriteBool("Options", "Ign2", true);
    std::string proposed, objectName;
    // Waits for the dialog, then chooses MP3 at 64 kbit/s with channel files and saves.
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<browser::TfSaveAudioDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, answer);
            return;
        }
        objectName = dialog->objectName().toStdString();
        // Read before MP3 is clicked, which turns three.wav into three.mp3.
        proposed = dialog->cbFileName->currentText().toStdString();
        dialog->Fmt.rbFormat[browser::afMp3]->click();
        // The first entry of the list, 64 kbit/s.
        dialog->Fmt.cbBitRate->setCurrentIndex(0);
        dialog->cbSeparateChannels->click();
        dialog->btnOpenSave->click();
    };
    QTimer::singleShot(20, answer);
    main->btnPlayToFile->click();
    SetAppDialogs(&dialogs);
    EXPECT_EQ(objectName, "TfSaveAudioDlg");
    EXPECT_EQ(proposed, "three.wav");
    ASSERT_TRUE(main->RenderRunning());
    EXPECT_EQ(ws->Output.AudioFileName, TempPath("songs/three.mp3"));
    EXPECT_EQ(ws->Output.OutputFormat, 1);
    EXPECT_EQ(ws->Output.BitRate, 64);
    EXPECT_TRUE(ws->Output.SeparateChannels);
    EndRender();
}

TEST_F(Output, TrackToMidiOutCannotPlayToAFile) {
    // One track routed to a MIDI port is enough to refuse the whole request.
    Song().TrackInfo[2].MidiOutPort = 1;
    main->btnPlayToFile->click();
    // The refusal is the only message: it comes instead of the reminder, and neither the dialog
    // nor a render follows.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Track 2 can not play both to Midi Out and to a file at the same "
                                "time!\r\nPlease select a SoundFont or a VST instrument.");
    EXPECT_TRUE(dialogs.saveRequests.empty());
    EXPECT_EQ(FakeRender::created, 0);
}

} // namespace
} // namespace tv::test
