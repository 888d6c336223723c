// The File menu's arrangement commands, and the bank pool's questions reaching the user when
// the program becomes active again.
#include "app_fixture.h"

#include "banks/sf2_pool.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <chrono>
#include <filesystem>

namespace tv::test {
namespace {

using SaveCommands = ThreeTrackSongTest;

TEST_F(SaveCommands, FileMenuSavesTheArrangementAndSavesItAs) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    Common().ArrFolder = TempPath("");
    QMenu* file = main->menuBar()->findChildren<QMenu*>().front();
    QStringList captions;
    for (QAction* a : file->actions())
        captions << a->text();
    const qsizetype at = captions.indexOf("Save MIDI file");
    ASSERT_GE(at, 0);
    EXPECT_EQ(captions.mid(at, 4), QStringList({"Save MIDI file", "Save MIDI file as...",
                                                "Save Arrangement", "Save Arrangement as..."}));

    // Without an arrangement the plain save makes one beside the song's name.
    main->SaveArrangement1->trigger();
    const std::string first = TempPath("song.t2arr");
    EXPECT_TRUE(FileExists(first));
    EXPECT_EQ(main->Doc.ArrFileName, first);
    EXPECT_TRUE(main->Doc.HasArrangement);
    EXPECT_TRUE(dialogs.arrangementRequests.empty());

    // "Save Arrangement as..." asks, proposing the arrangement in use.
    const std::string second = TempPath("other");
    dialogs.arrangements.push_back(ArrDialogResult{second, false});
    main->SaveArrangementAs1->trigger();
    ASSERT_EQ(dialogs.arrangementRequests.size(), 1u);
    EXPECT_EQ(dialogs.arrangementRequests[0].ProposedName, first);
    EXPECT_FALSE(dialogs.arrangementRequests[0].MidiData);
    EXPECT_EQ(main->Doc.ArrFileName, second + ".t2arr");
    EXPECT_EQ(MemIniFile(second + ".t2arr").ReadString("Arrangement", "Midi file"), song);

    // Cancelled: nothing changes.
    main->SaveArrangementAs1->trigger();
    EXPECT_EQ(main->Doc.ArrFileName, second + ".t2arr");
}

TEST_F(SaveCommands, ChangedBankIsOfferedForReloadWhenTheProgramIsActivatedAgain) {
    const std::string bank = TempPath("Default.sf2");
    std::filesystem::copy_file(TimGm6mbPath(), bank);
    DirectIniFile(SettingsFile()).WriteString("Files", "Default SoundFont", bank);
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    ASSERT_TRUE(main->StartupDone);
    ASSERT_NE(Sf2Pool().DefSf2(), nullptr);

    main->ApplicationEvents1Activate(); // nothing changed: no question
    EXPECT_TRUE(ui.Texts().empty());

    std::filesystem::last_write_time(bank, std::filesystem::file_time_type::clock::now() +
                                               std::chrono::hours(1));
    ui.Answer({mrNo});
    main->ApplicationEvents1Activate();
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "The SoundFont file \"" + bank + "\" has changed. Do you want to reload?");
}

} // namespace
} // namespace tv::test
