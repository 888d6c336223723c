// The program's on-screen keyboard in the sound-file manager (Ctrl+W): docked while the
// manager shows a kit search of the system's banks, and a window of its own again once it
// closes.
#include "app_fixture.h"

#include "app/windows/auxiliary_commands.h"
#include "banks/override_table.h"
#include "banks/ui/sf_manager_form.h"
#include "core/song.h"
#include "engine/output/render_output_host.h"
#include "platform/audio_null.h"
#include "platform/ini_file.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <optional>

namespace tv::test {
namespace {

constexpr const char* kBanks = "/usr/share/sounds/sf2";

class SoundFileManagerKeyboard : public ThreeTrackSongTest {
protected:
    void SetUp() override {
        ThreeTrackSongTest::SetUp();
        if (IsSkipped()) return;
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
        };
        // The folder of the system's banks, searched at the manager's start.
        DirectIniFile(SettingsFile()).WriteString("Sound File Folders", kBanks, "0");
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    }
    void TearDown() override {
        engine::OutputOptions().SpeakerDevice = {};
        ThreeTrackSongTest::TearDown();
    }
};

TEST_F(SoundFileManagerKeyboard, DockedWhileShownAndGivenBackOnClose) {
    QWidget* keys = KeyboardWindowIfAny();
    ASSERT_NE(keys, nullptr);
    // The manager took its folders from the settings file.
    ASSERT_NE(Overrides().Manager, nullptr);
    ASSERT_EQ(Overrides().Manager->Folders.size(), 1u);
    main->SetTracksInfoGridRow(2);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    bool docked = false, seen = false, allKits = true;
    int kitRows = 0;
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [&] {
        auto* manager = dynamic_cast<TSFManagerForm*>(QApplication::activeModalWidget());
        if (!manager || seen) return;
        seen = true;
        Pump();
        docked = manager->paKeyboard->isVisible() && manager->paKeyboard->isAncestorOf(keys) &&
                 keys->isVisible();
        // A search for the standard kit, its answer scripted.
        manager->hooks.ChooseDrumKit = [](int) { return std::optional<int>(0); };
        QTest::mouseClick(manager->btnPercussion, Qt::LeftButton);
        Pump();
        kitRows = manager->lvSFFiles->topLevelItemCount();
        for (int i = 0; i < kitRows; ++i)
            allKits = allKits && manager->lvSFFiles->topLevelItem(i)->text(0) == "128";
        if (const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR")) {
            manager->resize(900, 700);
            Pump();
            manager->grab().save(QString(shots) + "/sound-file-manager-keyboard.png");
        }
        ASSERT_TRUE(manager->btnClose->isVisible());
        QTest::mouseClick(manager->btnClose, Qt::LeftButton);
    });
    poller.start(50);
    QTest::keyClick(main.get(), Qt::Key_W, Qt::ControlModifier);
    poller.stop();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(docked);
    EXPECT_GT(kitRows, 0); // TimGM6mb at least
    EXPECT_TRUE(allKits);
    Pump();
    EXPECT_TRUE(keys->isWindow());
    EXPECT_FALSE(keys->isVisible());
}

} // namespace
} // namespace tv::test
