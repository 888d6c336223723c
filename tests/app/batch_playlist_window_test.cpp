// The advanced play list in the program: a job over the three-track song processed through the
// main window's render to files, Stop in the middle of a render, and the song open before the
// run given back; end to end with the engine and TimGM6mb, measured with sox.
#include "app_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "app/windows/batch_windows.h"
#include "browser/ui/batch_playlist_form.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/loudness.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

class BatchPlaylistWindow : public ThreeTrackSongTest {
protected:
    // Opens `other`, then shows the dialog on a job over the three-track song into renders.
    browser::TBatchPlaylistForm& ShowJob(const std::string& other) {
        renders = TempPath("renders") + "/";
        std::filesystem::create_directories(renders);
        const std::string job = TempPath("job.txt");
        std::ofstream(job) << "[Files]\n1=" << song
                           << "\n[Schemes]\n1=[filename]_[Mix]\n[Mix]\nTracks=T\nLabel=\n"
                              "full=100\noff=0\n[T]\n1=All\n2=NoDrums,full,full,off\n"
                              "[Output]\nFolder="
                           << renders << "\n";
        DirectIniFile(SettingsFile()).WriteString("Advanced playlist", "Last", job);
        StartProgram({other});
        EXPECT_TRUE(WaitFor([&] { return main->Doc.MidiFileName == other; }));
        browser::TBatchPlaylistForm* form = AdvancedPlaylistForm(*main);
        EXPECT_NE(form, nullptr);
        form->show();
        EXPECT_TRUE(WaitFor([&] { return form->btnProcess->isEnabled(); }));
        return *form;
    }
    static QStringList MemoLines(const browser::TBatchPlaylistForm& form) {
        return form.Memo1->toPlainText().split('\n');
    }
    std::string renders;
};

TEST_F(BatchPlaylistWindow, StopEndsTheRenderRemovesItsPartAndReopensTheSong) {
    const std::string other = MakeThreeTrackSong(TempPath("other.mid"), true);
    browser::TBatchPlaylistForm& form = ShowJob(other);
    ws->Options.ShowPlayControls = true;
    bool sawMutedDrumsFirst = true, controlsDuring = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        if (!FakeRender::current) return;
        watch.stop();
        // The first variation plays every track, to a file, with the play controls hidden.
        sawMutedDrumsFirst = !Song().TrackInfo[4].Play;
        controlsDuring = ws->Options.ShowPlayControls;
        EXPECT_EQ(ws->Play.PlayDestination, pdFile);
        EXPECT_EQ(ws->Output.AudioFileName, renders + "song_All.wav");
        std::ofstream(renders + "song_All.wav") << "RIFF, cut short";
        ASSERT_TRUE(form.btnStop->isVisible() && form.btnStop->isEnabled());
        QTest::mouseClick(form.btnStop, Qt::LeftButton);
    });
    watch.start(50);
    QTest::mouseClick(form.btnProcess, Qt::LeftButton);

    EXPECT_FALSE(sawMutedDrumsFirst);
    EXPECT_FALSE(controlsDuring);
    EXPECT_FALSE(main->RenderRunning());
    EXPECT_EQ(MemoLines(form), (QStringList{"song_All.wav", "** DONE **"}));
    EXPECT_FALSE(FileExists(renders + "song_All.wav"));
    EXPECT_EQ(main->Doc.MidiFileName, other);
    EXPECT_TRUE(ws->Options.ShowPlayControls);
    form.close();
}

TEST_F(BatchPlaylistWindow, AllAndNoDrumsRenderTheSongsLengthWithTheDrumsLeftOut) {
    if (!HaveTool("sox")) GTEST_SKIP() << "sox missing";
    browser::TBatchPlaylistForm& form = ShowJob(song);
    ws->RenderFactory = EngineRenderFactory();
    Song().TrackInfo[2].NewVol = 70; // the open song's own mix comes back after the run
    QTest::mouseClick(form.btnProcess, Qt::LeftButton);

    EXPECT_EQ(MemoLines(form), (QStringList{"song_All.wav", "song_NoDrums.wav", "** DONE **"}));
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().text;
    EXPECT_EQ(Song().TrackInfo[2].NewVol, 70);
    EXPECT_TRUE(Song().TrackInfo[4].Play);
    const std::string all = renders + "song_All.wav", noDrums = renders + "song_NoDrums.wav";
    ASSERT_TRUE(FileExists(all) && FileExists(noDrums));
    auto length = [](const std::string& file) {
        return std::stod(test::Run("sox --i -D '" + file + "'"));
    };
    EXPECT_GE(length(all), Song().SongLengthSec);
    EXPECT_NEAR(length(all), length(noDrums), 0.05);
    auto rms = [](const std::string& file) {
        const std::vector<int16_t> s = WithoutDc(StereoSamples(file));
        double sum = 0;
        for (int16_t v : s)
            sum += double(v) * v;
        return std::sqrt(sum / double(std::max<size_t>(s.size(), 1)));
    };
    const double allRms = rms(all), noDrumsRms = rms(noDrums);
    EXPECT_GT(noDrumsRms, 20.0); // piano and bass still sound
    EXPECT_LT(noDrumsRms, allRms * 0.9);
    form.close();
}

} // namespace
} // namespace tv::test
