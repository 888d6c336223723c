// The Track Edit panel in the program: the focused track's values and texts, bars that rest
// without a mixer strip, the tracks a bar reaches, the bus refused while a render writes one
// file per channel, the custom values with "Apply change to all tracks", the mute-controller
// boxes and floating with docking back.
#include "app_fixture.h"

#include "app/startup/close_settings.h"
#include "app/synth_rack/not_allowed_form.h"
#include "app/tracks/main_window_mixer.h"
#include "app/tracks/track_edit_form.h"
#include "app/tracks/track_edit_window.h"
#include "app/windows/auxiliary_commands.h"
#include "core/common.h"
#include "core/song.h"
#include "engine/render_settings.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "player/ui/track_list.h"
#include "player/ui/track_mixer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <map>
#include <set>

namespace tv::test {
namespace {

TrackInfoRec& T(int t) {
    return Song().TrackInfo[size_t(t)];
}

// A render that reports whether it writes a file and records the pan changes it hears.
class TellingRender : public SongRender {
public:
    explicit TellingRender(bool file) : file_(file) {}
    void Stop() override {}
    bool WritingFile() const override { return file_; }
    void ChangePan(int chnl, int pan) override { pans.emplace_back(chnl, pan); }
    std::vector<std::pair<int, int>> pans;

private:
    bool file_;
};

// Six tracks on channels 0, 1, 9 (drums), 3, 4 and none (no mixer strip).
class TrackEdit : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        const int channels[] = {0, 1, 9, 3, 4, -1};
        for (int t = 1; t <= 6; ++t) {
            DefaultTrack(t);
            T(t).OrigTrack = uint16_t(t);
            T(t).MidiChnl = T(t).DefMidiChnl = int8_t(channels[t - 1]);
            T(t).NumNotes = 10;
            T(t).TrName = "Track " + std::to_string(t);
            T(t).Progs.assign(1, TProgsRec{});
        }
        Song().NumTracks = Song().NumMidiTracks = 6;
        ForceDirectories(UserDataFolder());
        Common().IniFileName = SettingsFile(); // as the start chooses it
        DirectIniFile(SettingsFile()).WriteBool("Options", "No Piano Hold", true);
        main = std::make_unique<TMainForm>(*ws);
        main->Windows.CreateAll(*ws, *main);
        main->StartupDone = true;
        main->Doc.MidiFileName = "song.mid";
        main->resize(1100, 700);
        main->show();
        main->TrackInfoGrid->Rebuild();
        edit = main->Windows.Get<TTrackEditForm>();
        ASSERT_NE(edit, nullptr);
        MixerOf(*main).AskCustomValue = [this](const CustomValueAsk& ask) {
            asked.push_back(ask);
            return std::optional<CustomValueAnswer>(CustomValueAnswer{answer, true});
        };
        Pump();
    }
    void TearDown() override {
        if (main) main->Ws.Render.reset();
        main.reset();
        for (int t = 1; t <= 6; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
        engine::LiveValues().NoHoldPedal = engine::LiveValues().NoLegato = false;
        engine::LiveValues().newVSTEffects = false;
        AppTest::TearDown();
    }
    // The focused track, and exactly these tracks selected.
    void Focus(int track, std::set<int> selected) {
        main->SetTracksInfoGridRow(track);
        for (int t = 1; t <= 6; ++t)
            T(t).Selected = selected.contains(t);
        edit->SetData(track);
    }
    QString Label(int bar) { return edit->BarLabels[size_t(bar)]->text(); }
    // The "Not allowed" text a command shows, empty when it shows none.
    QString Refusal(const std::function<void()>& command) {
        auto seen = std::make_shared<QString>();
        QTimer::singleShot(0, edit, [seen] {
            if (auto* form = qobject_cast<TNotAllowedForm*>(QApplication::activeModalWidget())) {
                *seen = form->Label1->text();
                form->btnOK->click();
            }
        });
        command();
        Pump();
        return *seen;
    }

    TTrackEditForm* edit = nullptr;
    std::vector<CustomValueAsk> asked;
    int answer = 0;
};

TEST_F(TrackEdit, ShowsTheFocusedTracksValues) {
    T(2).NewVol = 1600;
    T(2).NewPan = -64;
    T(2).Transpose = 12;
    T(2).VelDyn = 51;
    T(2).LPFIlterAmount = 128;
    T(2).PerfectPitch = 1;
    main->Doc.MidiChnlToVSTBus[1] = 5;
    Focus(2, {2});
    const char* texts[] = {"16.00", "-64", "12", "1.00", "50%"};
    for (int bar = 0; bar < TTrackEditForm::kBars; ++bar) {
        EXPECT_EQ(Label(bar), texts[bar]) << bar;
        EXPECT_TRUE(edit->Bars[size_t(bar)]->isEnabled()) << bar;
    }
    EXPECT_EQ(edit->Bars[0]->value(), 1600);
    EXPECT_TRUE(edit->rbPerfectPitch->isChecked());
    EXPECT_EQ(edit->cbFxBus->currentText(), "Bus 5");
    T(2).LPFIlterAmount = 255;
    edit->SetData(2);
    EXPECT_EQ(Label(4), "100%");
    // A track without a mixer strip shows its values with every bar at rest.
    T(6).NewVol = 250;
    Focus(6, {6});
    EXPECT_EQ(Label(0), "2.50");
    for (QScrollBar* bar : edit->Bars)
        EXPECT_FALSE(bar->isEnabled());
    EXPECT_FALSE(edit->cbFxBus->isEnabled());
    EXPECT_FALSE(edit->rbNormalPitch->isEnabled());
    EXPECT_FALSE(edit->findChild<QPushButton*>("btnSoundFont")->isEnabled());
}

// The overrides and group-file buttons run the main window's menu commands of those names.
TEST_F(TrackEdit, OverridesAndGroupFileButtonsRunTheirMenuCommands) {
    Focus(2, {2});
    // The override and group editors are modal: counted here, not shown.
    const auto showGroup = AuxiliaryWindows().ShowGroupFile;
    const auto showOverrides = AuxiliaryWindows().ShowOverrides;
    AuxiliaryWindows().ShowGroupFile = [](const std::string&) {};
    AuxiliaryWindows().ShowOverrides = [] {};
    for (const auto& [button, command] : {std::pair{"btnSf2Overrides", "btnSf2Overrides"},
                                          std::pair{"btnGroupFile", "CreateGroupfile1"}}) {
        SCOPED_TRACE(button);
        auto* b = edit->findChild<QPushButton*>(button);
        auto* item = main->findChild<QAction*>(command);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(item, nullptr);
        int runs = 0;
        const QMetaObject::Connection counted =
            QObject::connect(item, &QAction::triggered, [&runs] { ++runs; });
        EXPECT_TRUE(b->isEnabled());
        b->click();
        EXPECT_EQ(runs, 1);
        QObject::disconnect(counted);
    }
    AuxiliaryWindows().ShowGroupFile = showGroup;
    AuxiliaryWindows().ShowOverrides = showOverrides;
}

TEST_F(TrackEdit, BarsReachTheirTargets) {
    struct Case {
        const char* what;
        int bar;
        bool all;
        std::set<int> selected;
        int position;
        std::set<int> changed;
    };
    const Case cases[] = {
        {"transpose without a selection", 2, false, {}, 5, {}},
        {"transpose of all tracks skips the drums", 2, true, {}, 5, {1, 2, 4, 5}},
        {"volume counts the focused row", 0, false, {}, 300, {2}},
        {"pan of the selection", 1, false, {1, 4}, -20, {1, 4}},
        {"low-pass of the selection", 4, false, {3}, 30, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& render = static_cast<TellingRender&>(
            *(main->Ws.Render = std::make_unique<TellingRender>(false)));
        for (int t = 1; t <= 6; ++t) {
            T(t).NewVol = 100;
            T(t).NewPan = T(t).Transpose = 0;
            T(t).LPFIlterAmount = 255;
        }
        const MixerKind kind = KindOfBar(c.bar);
        std::map<int, int> before;
        for (int t = 1; t <= 6; ++t)
            before[t] = TrackValue(T(t), kind);
        Focus(2, c.selected);
        edit->cbApplyToAll->setChecked(c.all);
        edit->Bars[size_t(c.bar)]->setValue(c.position);
        for (int t = 1; t <= 6; ++t)
            EXPECT_EQ(TrackValue(T(t), kind), c.changed.contains(t) ? c.position : before[t]) << t;
        EXPECT_EQ(MixerOf(*main).Kind(), kind); // the mixer shows the kind edited
        EXPECT_EQ(render.pans.size(), kind == MixerKind::Pan ? c.changed.size() : 0u);
    }
}

TEST_F(TrackEdit, BusIsRefusedWhileARenderWritesChannelFiles) {
    Focus(1, {1});
    ws->Output.SeparateChannels = true;
    main->Ws.Render = std::make_unique<TellingRender>(true);
    edit->cbFxBus->setCurrentIndex(3);
    EXPECT_EQ(Refusal([this] { emit edit->cbFxBus->activated(3); }),
              "Cannot change bus assignment now!");
    EXPECT_EQ(main->Doc.MidiChnlToVSTBus[0], 0);
    EXPECT_EQ(edit->cbFxBus->currentIndex(), 0); // the list shows the entry again
    EXPECT_FALSE(engine::LiveValues().newVSTEffects);
    // Playing to the speakers only: the choice is taken and the engines re-check.
    main->Ws.Render = std::make_unique<TellingRender>(false);
    edit->cbFxBus->setCurrentIndex(3);
    EXPECT_EQ(Refusal([this] { emit edit->cbFxBus->activated(3); }), "");
    EXPECT_EQ(main->Doc.MidiChnlToVSTBus[0], 3);
    EXPECT_TRUE(engine::LiveValues().newVSTEffects);
}

TEST_F(TrackEdit, CustomValueForAllTracksKeepsTheSelection) {
    Focus(2, {2, 5});
    edit->cbApplyToAll->setChecked(true);
    answer = 300;
    edit->CustomButtons[0]->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Button, edit->CustomButtons[0]); // the window opens under the button
    EXPECT_EQ(asked[0].Kind, MixerKind::Volume);
    for (int t = 1; t <= 6; ++t) {
        EXPECT_EQ(int(T(t).NewVol), t == 6 ? 100 : 300) << t; // every track with a strip
        EXPECT_EQ(T(t).Selected, t == 2 || t == 5) << t;
    }
    EXPECT_EQ(Label(0), "3.00");
}

TEST_F(TrackEdit, MutedControllersFollowTheSettingsAndTheSongs) {
    // Read at creation, and heard by the song render.
    EXPECT_TRUE(edit->cbNoHoldPedal->isChecked());
    EXPECT_FALSE(edit->cbNoLegato->isChecked());
    EXPECT_TRUE(engine::LiveValues().NoHoldPedal);
    EXPECT_TRUE(edit->cbAllTracks->isChecked());
    EXPECT_FALSE(edit->cbAllTracks->isEnabled());
    edit->cbNoLegato->click();
    EXPECT_TRUE(engine::LiveValues().NoLegato);
    // A song with an arrangement starts without them; one without takes the defaults again.
    edit->SongOpened(true);
    EXPECT_FALSE(edit->NoPianoHold());
    EXPECT_FALSE(engine::LiveValues().NoHoldPedal);
    edit->SongOpened(false);
    EXPECT_TRUE(edit->NoPianoHold());
    EXPECT_TRUE(edit->NoLegato());
    EXPECT_EQ(edit->windowTitle(), "Track editor - song.mid");
    // Written back when the program ends.
    MemIniFile ini(SettingsFile());
    CloseSettings s;
    s.MutedCCs = TrackEditMutedControllers(*main);
    WriteCloseSettings(ini, s);
    EXPECT_TRUE(ini.ReadBool("Options", "No Piano Hold", false));
    EXPECT_TRUE(ini.ReadBool("Options", "No Legato", false));
}

TEST_F(TrackEdit, ClosingTheFloatingWindowDocksItBack) {
    QWidget* page = edit->parentWidget();
    ASSERT_NE(page, nullptr);
    auto* tabs = page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr;
    auto* pages = qobject_cast<QTabWidget*>(tabs);
    ASSERT_NE(pages, nullptr);
    const int index = pages->indexOf(page);
    edit->Showontop(40, 50);
    Pump();
    EXPECT_TRUE(edit->Floating());
    EXPECT_TRUE(edit->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(pages->isTabVisible(index));
    EXPECT_EQ(TrackEditPlace(*main)->Docked, false);
    edit->close();
    Pump();
    EXPECT_FALSE(edit->Floating());
    EXPECT_EQ(edit->parentWidget(), page);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(pages->isTabVisible(index));
    EXPECT_EQ(pages->currentIndex(), index);
    EXPECT_TRUE(TrackEditPlace(*main)->Docked);
}

// A picture of the panel on its page below the grid, written only when asked for (run under
// xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(TrackEdit, ScreenshotBesideTheGrid) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    T(2).NewVol = 120;
    T(2).LPFIlterAmount = 200;
    Focus(2, {2});
    QWidget* page = edit->parentWidget();
    ASSERT_NE(page, nullptr);
    if (auto* pages = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
        pages->setCurrentWidget(page);
    main->resize(1280, 860);
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_TRUE(main->grab().save(QString(folder) + "/track-edit.png"));
}

} // namespace
} // namespace tv::test
