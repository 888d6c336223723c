// "Advanced playlist" driven as the user drives it: the job read on first showing and through
// "Open file", a run over a fake render that takes a few milliseconds per variation, Stop in
// the middle of a render, and the song and options given back afterwards.
#include "browser/ui/batch_playlist_form.h"
#include "platform/ini_file.h"
#include "tests/browser_ui/dialog_fixture.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tv::browser {
namespace {

using test::FileDialogTest;

// The program as the dialog sees it: one open song with four tracks (the first without notes),
// and a render that writes its file after renderMs unless stopped.
class FakeBatchHost : public BatchPlaylistHost, public VariationRenderer {
public:
    // Built afresh at each call, so the form sees the song and the output folder as they are at
    // that moment.
    BatchJobContext JobContext() override {
        BatchJobContext c;
        c.openSong = song;
        c.outputFolder = outputFolder;
        return c;
    }
    void SetOutputFolder(const std::string& folder) override { outputFolder = folder; }
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override {
        chooserRequests.push_back(title + "|" + start);
        return chosenFolder;
    }
    // Opening another song resets volumes and Play flags to values unlike the starting ones, so a
    // run that forgot to restore them would be noticed. The name silent.mid reports zeros for its
    // tracks, which makes the form skip it.
    std::optional<BatchSongTracks> OpenSong(const std::string& path) override {
        if (path != song) {
            song = path;
            newVol = {100, 100, 100, 100};
            play = {1, 1, 1, 1};
        }
        if (path.ends_with("silent.mid")) return BatchSongTracks{{0, 0}, {100, 100}, {1, 1}};
        return BatchSongTracks{{0, 5, 5, 9}, newVol, play};
    }
    // Stores song, volumes and flags together as one snapshot. A second call would overwrite the
    // first, so the form has to take it before it changes anything.
    bool RememberSong() override {
        remembered = {song, newVol, play};
        return true;
    }
    void RestoreSong() override {
        ++restores;
        std::tie(song, newVol, play) = remembered;
    }
    bool PlayControlsShown() override { return playControls; }
    void ShowPlayControls(bool shown) override { playControls = shown; }
    VariationRenderer& Renderer() override { return *this; }
    ParallelVariationRenderer* ParallelRenderer() override { return parallel; }

    // Takes over the variation's song and mix as a real render would, then reports progress by
    // elapsed time until renderMs is reached. It returns false when stopped and leaves no output
    // file in that case.
    bool Render(const BatchVariation& v, std::function<void(double)> progress,
                const std::atomic<bool>& stop) override {
        song = v.songPath;
        newVol = v.newVol;
        play = v.play;
        // The suffix shows up in the names if the play controls are still visible during a render;
        // the tests expect names without it, so the form must hide them first.
        rendered.push_back(v.logName + (playControls ? " with play controls" : ""));
        // Runs before the clock starts, so a timer set by a test counts from about the start of
        // this render.
        if (onRender) onRender();
        const auto start = std::chrono::steady_clock::now();
        for (double done = 0; done < 1;) {
            if (stop) return false;
            // Waiting through the event loop lets timers, repaints and clicks on Stop reach the
            // form while this call is still on the stack. A plain sleep would block them.
            QTest::qWait(5);
            done =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count() /
                renderMs;
            // The last step can overshoot, for example 62 ms of 60, so the fraction is capped at
            // 1.
            progress(std::min(done, 1.0));
        }
        std::ofstream(v.outputPath) << "RIFF";
        return true;
    }

    std::string song, outputFolder;
    // The 80 and the final 0 differ from what OpenSong sets, which lets the tests tell a true
    // restore from a song merely opened again.
    std::vector<int> newVol{100, 80, 100, 100}, play{1, 1, 1, 0};
    std::tuple<std::string, std::vector<int>, std::vector<int>> remembered;
    int restores = 0;
    bool playControls = true;
    std::optional<std::string> chosenFolder;
    std::vector<std::string> chooserRequests, rendered;
    std::function<void()> onRender;
    double renderMs = 60;
    ParallelVariationRenderer* parallel = nullptr;
};

// Worker processes as the dialog sees them: the first variation fails in its worker, the
// second is handed back to be rendered one at a time, the rest are written.
class FakeWorkers : public ParallelVariationRenderer {
public:
    // An empty answer means the workers accept the job; a text is the reason they decline, and the
    // form then renders by itself. The number of variations offered is kept for the test to check.
    std::string Refusal(int variations) override {
        asked = variations;
        return refusal;
    }
    // Runs in the caller's thread and reports each variation in index order. One handed back gets
    // neither started nor finished, while a failed one gets both, with the error text in finished.
    void RenderAll(const std::vector<BatchVariation>& variations,
                   const ParallelRenderEvents& events, const std::atomic<bool>&) override {
        for (int i = 0; i < int(variations.size()); ++i) {
            if (i == 1) {
                events.oneAtATime(i, "a MIDI output port");
                continue;
            }
            events.started(i);
            events.progress(50);
            if (i == 0) {
                events.finished(i, "worker ended");
                continue;
            }
            std::ofstream(variations[size_t(i)].outputPath) << "RIFF";
            events.finished(i, "");
        }
    }
    std::string refusal;
    int asked = 0;
};

class BatchPlaylistTest : public FileDialogTest {
protected:
    void SetUp() override {
        // The base must run first: it creates the settings path and the song named lone that is
        // used below.
        FileDialogTest::SetUp();
        intro = tree.File("songs/Intro.mid");
        silent = tree.File("songs/silent.mid");
        renders = tree.Folder("renders");
        // The song open beforehand is not part of the jobs built here, so finding it open after a
        // run shows that it was given back.
        host.song = lone;
    }
    std::unique_ptr<TBatchPlaylistForm> Make(const std::string& programFolder = "") {
        return std::make_unique<TBatchPlaylistForm>(host, Common().IniFileName, programFolder,
                                                    tree.Root());
    }
    // Every song in an "All" and a "NoDrums" variation, numbered, into renders.
    std::string JobText(const std::string& files) {
        // Two variations per song come from the [T] section, and the running number counts on over
        // the whole job: a second song starts at 03, not at 01 again.
        return "[Files]\n" + files +
               "[Schemes]\nAdd running number=1\n1=[Mix]\n[Mix]\nTracks=T\nLabel=\nfull=100\n"
               "off=0\n[T]\n1=All\n2=NoDrums,full,full,off\n[Output]\nFolder=" +
               renders + "\n";
    }
    std::string Job(const std::string& files) { return tree.File("jobs/job.txt", JobText(files)); }
    // Shows the dialog and waits for the job it reads on its first showing.
    void ShowAndRead(TBatchPlaylistForm& form) {
        // The job is read shortly after the form appears, not inside show(), so the event loop has
        // to run before a test looks at the memo or the buttons.
        form.show();
        QTest::qWait(30);
    }
    static QStringList MemoLines(const TBatchPlaylistForm& form) {
        return form.Memo1->toPlainText().split('\n');
    }
    static void Click(QPushButton* button) {
        // A click on a disabled or hidden button would have no effect and the test would fail
        // later for no clear reason. The assertion leaves this helper only; the calling test goes
        // on.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    test::ScriptedUi ui;
    FakeBatchHost host;
    std::string intro, silent, renders;
};

TEST_F(BatchPlaylistTest, ProcessRendersEveryVariationAndGivesTheSongBack) {
    const std::string job = Job("1=" + silent + "\n2=" + intro + "\n");
    // The form takes its job from this entry, so it must be written before Make builds the form.
    DirectIniFile(Common().IniFileName).WriteString("Advanced playlist", "Last", job);
    auto form = Make();
    ShowAndRead(*form);
    EXPECT_EQ(form->windowTitle().toStdString(), job);
    EXPECT_TRUE(form->Memo1->toPlainText().startsWith("[Files]"));
    int fileBarPeak = 0;
    // Reads the file bar 40 ms into a render of 60 ms, at about two thirds. The timer can fire
    // because the fake render waits in the event loop, and the form as its context cancels it
    // should the form go first.
    host.onRender = [&] {
        QTimer::singleShot(40, form.get(), [&] { fileBarPeak = form->ProgBarFile->value(); });
    };
    // Returns only when the whole run is over, since the renders happen inside the click handler.
    // That is why the results can be checked right below without waiting.
    Click(form->btnProcess);

    EXPECT_EQ(form->stFiles->text().toStdString(),
              "Found 2 MIDI file(s) to process, totalling in 2 variations.");
    // The song without notes is logged but uses up no running number, so Intro starts at 01. It
    // still counts as one of the 2 files found.
    EXPECT_EQ(MemoLines(*form),
              (QStringList{"Skipped silent.mid: no track has notes", "Intro_01_All.wav",
                           "Intro_02_NoDrums.wav", "** DONE **"}));
    EXPECT_EQ(host.rendered,
              (std::vector<std::string>{"Intro_01_All.wav", "Intro_02_NoDrums.wav"}));
    EXPECT_TRUE(std::filesystem::exists(renders + "Intro_02_NoDrums.wav"));
    EXPECT_GT(fileBarPeak, 20);
    EXPECT_EQ(form->ProgBarList->value(), 2);
    EXPECT_EQ(form->ProgBarList->maximum(), 2);
    EXPECT_EQ(form->ProgBarFile->value(), 0);
    // The song open before, its volumes and Play flags, and the play controls are back.
    EXPECT_EQ(host.song, lone);
    EXPECT_EQ(host.newVol, (std::vector<int>{100, 80, 100, 100}));
    EXPECT_EQ(host.play, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_TRUE(host.playControls);
    EXPECT_TRUE(form->btnProcess->isEnabled() && form->btnClose->isEnabled());
    EXPECT_FALSE(form->btnStop->isEnabled());
    form->close();
    EXPECT_FALSE(form->isVisible());
}

// Several variations go to the workers when they take them: names as they start, a worker's
// error logged with its name, what they hand back rendered one at a time after them; a refusal
// renders everything one at a time.
TEST_F(BatchPlaylistTest, WorkersRenderTheVariationsTheyTakeAndHandBackTheRest) {
    const std::string other = tree.File("songs/Outro.mid");
    DirectIniFile(Common().IniFileName)
        .WriteString("Advanced playlist", "Last",
                     Job("1=" + silent + "\n2=" + intro + "\n3=" + other + "\n"));
    FakeWorkers workers;
    host.parallel = &workers;
    auto form = Make();
    ShowAndRead(*form);
    Click(form->btnProcess);
    // Two songs with two variations each make 4; the silent one adds nothing to what the workers
    // are offered.
    EXPECT_EQ(workers.asked, 4);
    // Index 0 fails, 1 is handed back, and 2 and 3 are written. The returned one, Intro_02, is
    // therefore logged after the Outro names although its number is lower.
    EXPECT_EQ(MemoLines(*form),
              (QStringList{"Skipped silent.mid: no track has notes", "Intro_01_All.wav",
                           "Failed Intro_01_All.wav: worker ended", "Outro_03_All.wav",
                           "Outro_04_NoDrums.wav", "Intro_02_NoDrums.wav", "** DONE **"}));
    EXPECT_EQ(host.rendered, (std::vector<std::string>{"Intro_02_NoDrums.wav"}));
    EXPECT_TRUE(std::filesystem::exists(renders + "Outro_04_NoDrums.wav"));
    // Failed and handed back variations move the list bar too, so it ends at the full 4.
    EXPECT_EQ(form->ProgBarList->value(), 4);
    EXPECT_EQ(host.song, lone);

    // With a reason to refuse, the same job must go through the host's own renderer, all 4
    // variations of it. The list is cleared first because the run above left one name in it.
    workers.refusal = "one core";
    host.rendered.clear();
    Click(form->btnProcess);
    EXPECT_EQ(host.rendered.size(), 4u);
}

TEST_F(BatchPlaylistTest, StopDuringARenderKeepsTheNamesAndClosingWaitsForIt) {
    DirectIniFile(Common().IniFileName)
        .WriteString("Advanced playlist", "Last", Job("1=" + intro + "\n"));
    // Far longer than the 50 ms after which Stop is pressed, so the stop lands in the middle of
    // the first render.
    host.renderMs = 5000;
    auto form = Make();
    ShowAndRead(*form);
    bool closedWhileRunning = true;
    bool first = true;
    host.onRender = [&] {
        // Arms the timer for the first render only; the exchange returns true once and false from
        // then on.
        if (!std::exchange(first, false)) return;
        QTimer::singleShot(50, form.get(), [&] {
            EXPECT_FALSE(form->btnClose->isEnabled());
            // Closing by call and by Escape must both be refused while a render is on the stack,
            // as the form would otherwise vanish under its own running handler. Stop comes last
            // because it ends the run these checks need.
            form->close();
            form->activateWindow();
            QTest::keyClick(form.get(), Qt::Key_Escape);
            closedWhileRunning = !form->isVisible();
            Click(form->btnStop);
        });
    };
    Click(form->btnProcess);
    EXPECT_FALSE(closedWhileRunning);
    // The job has two variations, but the second is never named: after a stop no further render
    // starts. The name of the interrupted one stays in the memo although its file was not written.
    EXPECT_EQ(MemoLines(*form), (QStringList{"Intro_01_All.wav", "** DONE **"}));
    EXPECT_FALSE(std::filesystem::exists(renders + "Intro_01_All.wav"));
    EXPECT_EQ(host.restores, 1);
    EXPECT_EQ(host.song, lone);
    EXPECT_TRUE(form->Stopped());
}

TEST_F(BatchPlaylistTest, OpenFileKeepsEachJobOnceInTheHistory) {
    // The ampersand tests the menu text. Qt takes a single one as a shortcut mark, so the menu has
    // to double it while the path in the settings stays as it is.
    const std::string job = tree.File("jobs/a&b.txt", "[Files]\n1=" + intro + "\n");
    auto form = Make();
    for (int i = 0; i < 2; ++i) {
        // The answer is queued before the click, because the file dialog is opened and answered
        // within it. The second round starts in the folder of the job chosen in the first.
        ui.Choose({job});
        QTest::mouseClick(form->btnReadFile, Qt::LeftButton);
    }
    EXPECT_EQ(ui.openDialogs[0], "Open Advanced Playlist file|*.txt|*.txt|" + tree.Root());
    EXPECT_EQ(ui.openDialogs[1],
              "Open Advanced Playlist file|*.txt|*.txt|" + tree.Root() + "jobs/");
    EXPECT_EQ(form->windowTitle().toStdString(), job);
    const MemIniFile ini(Common().IniFileName);
    // Reading the same job twice leaves one numbered entry next to Last, not two.
    EXPECT_EQ(ini.ReadSectionValues("Advanced playlist"),
              (std::vector<std::pair<std::string, std::string>>{{"Last", job}, {"1", job}}));
    // The next dialog offers it in the drop-down menu and starts with it.
    auto next = Make();
    ASSERT_EQ(next->pmBatchHistory->actions().size(), 1);
    EXPECT_EQ(next->pmBatchHistory->actions()[0]->text(), "a&&b.txt");
    EXPECT_EQ(next->Playlist(), job);
}

TEST_F(BatchPlaylistTest, JobsThatCannotRunSaySo) {
    struct Case {
        std::string files, output;
        std::vector<int> answers;
        std::optional<std::string> chosen;
        std::vector<std::string> wantBoxes;
        bool wantProcess;
    } cases[] = {
        {"", "", {}, {}, {}, true}, // the open song
        {"1=" + tree.Root() + "gone.mid\n",
         "",
         {},
         {},
         {"There are no MIDI files to process!"},
         false},
        {"1=" + intro + "\n",
         "[Output]\nFolder=" + tree.Root() + "nowhere\n",
         {mrCancel},
         {},
         {"Output Folder " + tree.Root() +
          "nowhere does not exist! Choose another [Yes] or cancel?"},
         false},
        {"1=" + intro + "\n",
         "[Output]\nFolder=" + tree.Root() + "nowhere\n",
         {mrYes},
         renders,
         {"Output Folder " + tree.Root() +
          "nowhere does not exist! Choose another [Yes] or cancel?"},
         true},
    };
    for (const Case& c : cases) {
        // Removes what the case before stored, so neither its last job nor its history reaches the
        // new form.
        std::filesystem::remove(Common().IniFileName);
        const std::string job = tree.File("jobs/c.txt", "[Files]\n" + c.files + c.output);
        ui.shown.clear();
        for (int answer : c.answers)
            ui.Answer({answer});
        host.chosenFolder = c.chosen;
        auto form = Make();
        ui.Choose({job});
        QTest::mouseClick(form->btnReadFile, Qt::LeftButton);
        SCOPED_TRACE(c.files + c.output);
        EXPECT_EQ(ui.Texts(), c.wantBoxes);
        EXPECT_EQ(form->btnProcess->isEnabled(), c.wantProcess);
    }
    // The last case answered Yes, so its request is at the end of the list. The chooser starts in
    // the folder the job named, and the folder picked there goes to the host.
    EXPECT_EQ(host.chooserRequests.back(), "Output folder|" + tree.Root() + "nowhere");
    EXPECT_EQ(host.outputFolder, renders);
}

TEST_F(BatchPlaylistTest, NothingToDoEndsTheRunAndGivesEverythingBack) {
    // The scheme list names a section that does not exist, so the song is found but yields no
    // variation.
    const std::string job =
        tree.File("jobs/none.txt", "[Files]\n1=" + intro + "\n[Schemes]\n1=[Missing]\n");
    // Queued before the form shows, since this test never presses the button that opens a job.
    ui.Choose({job});
    auto form = Make();
    ShowAndRead(*form);
    Click(form->btnProcess);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nothing to do!"});
    EXPECT_EQ(form->stFiles->text().toStdString(),
              "Found 1 MIDI file(s) to process, totalling in 0 variations.");
    EXPECT_EQ(host.song, lone);
    EXPECT_TRUE(host.playControls);
    EXPECT_TRUE(form->Stopped());
    // Starting the run has cleared the job text, and a run with nothing to render adds no closing
    // DONE line.
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
}

TEST_F(BatchPlaylistTest, TheDialogAsItShows) {
    const std::string program = tree.Folder("program");
    // No last job is stored in this test, so the form falls back to the example in the program
    // folder. The path is known once the form is built; the title follows when the job has been
    // read.
    tree.File("program/AdvancedPlaylistExample.txt", JobText("1=" + intro + "\n"));
    auto form = Make(program);
    EXPECT_EQ(form->Playlist(), program + "AdvancedPlaylistExample.txt");
    ShowAndRead(*form);
    EXPECT_EQ(form->windowTitle().toStdString(), program + "AdvancedPlaylistExample.txt");
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_TRUE(form->Memo1->isReadOnly());
    EXPECT_FALSE(form->btnWriteFile->isEnabled());
    EXPECT_TRUE(form->btnProcess->isEnabled());
    Click(form->btnProcess);
    // A picture is saved only when this variable names a folder. The run above is over by then, so
    // the picture shows its final state.
    if (const char* shot = std::getenv("TONVALE_SCREENSHOTS"))
        form->grab().save(QString(shot) + "/advanced_playlist.png");
}

} // namespace
} // namespace tv::browser
