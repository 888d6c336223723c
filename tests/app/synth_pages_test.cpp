// The Synth page control: the right view beside the Synth Rack, "Show tab in separate window"
// of both page controls, and the page change's enabling of that button.
#include "app_fixture.h"

#include "app/startup/start_deferred.h"
#include "app/synth_rack/page_float_commands.h"
#include "app/synth_rack/right_view.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/synth_page_forms.h"
#include "app/synth_rack/synth_pages.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/ini_file.h"
#include "player/ui/vu_meters_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>

namespace tv::test {
namespace {

class SynthPages : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Common().IniFileName = SettingsFile();
        std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
        main = std::make_unique<TMainForm>(*ws);
        main->Windows.CreateAll(*ws, *main);
        main->StartupDone = true; // shown without the start-up work
        main->show();
        Pump();
        pages = SynthPageControlOf(*main);
        ASSERT_NE(pages, nullptr);
    }
    void TearDown() override {
        main.reset();
        AppTest::TearDown();
    }
    template <typename W> W* Child(const char* name) { return main->findChild<W*>(name); }
    QPushButton* ShowTab() { return Child<QPushButton>("btnShowtabWindow"); }
    // A click on a chooser item, as the user makes it.
    void ClickRight(int item) {
        Child<QButtonGroup>("rgChooseRightItems")->button(item)->click();
        Pump();
    }
    std::string ViewOnRight() const {
        return DirectIniFile(Common().IniFileName).ReadString("Options", "View on right", "-");
    }
    QTabWidget* pages = nullptr;
};

TEST_F(SynthPages, SixPagesInOrderWithTheRackOnTheFirst) {
    const char* const captions[] = {"Synth Rack", "Track Edit",  "Other options",
                                    "VU Meters",  "Preset data", "Instruments"};
    ASSERT_EQ(pages->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pages->tabText(i), captions[i]) << i;
    EXPECT_TRUE(SynthPage(*main, kSynthRackPage)->isAncestorOf(main->Windows.Get<TSynthForm>()));
    EXPECT_TRUE(SynthPage(*main, kVuMetersPage)->isAncestorOf(main->Windows.Get<TfVUMeters>()));
    EXPECT_EQ(SynthPage(*main, 6), nullptr);
    EXPECT_EQ(SynthPage(*main, -1), nullptr);
}

// The meters beside the rack: the float button is off and the meters' tab hidden until the
// close button; the user's choice is saved, the close keeps it, "Nothing" removes it.
TEST_F(SynthPages, RightViewChoiceCloseAndSetting) {
    auto* meters = main->Windows.Get<TfVUMeters>();
    ClickRight(kRightVuMeters);
    EXPECT_FALSE(ShowTab()->isEnabled());
    EXPECT_TRUE(Child<QWidget>("paPlugPlay2")->isAncestorOf(meters));
    EXPECT_TRUE(Child<QWidget>("paHideRight")->isVisible());
    EXPECT_FALSE(pages->isTabVisible(kVuMetersPage));
    EXPECT_EQ(ViewOnRight(), "VU meters");

    Child<QToolButton>("btnCloseRight")->click();
    Pump();
    EXPECT_TRUE(ShowTab()->isEnabled());
    EXPECT_TRUE(pages->isTabVisible(kVuMetersPage));
    EXPECT_TRUE(SynthPage(*main, kVuMetersPage)->isAncestorOf(meters));
    EXPECT_FALSE(Child<QWidget>("paHideRight")->isVisible());
    EXPECT_EQ(RightItem(*main), kRightNothing);
    EXPECT_EQ(ViewOnRight(), "VU meters"); // the program's choice is not saved

    ClickRight(kRightNothing);
    EXPECT_EQ(ViewOnRight(), "-");
}

// Start-up restores the view without writing; a form that does not exist shows nothing.
TEST_F(SynthPages, StartUpChoiceIsNotSavedAndMissingFormsShowNothing) {
    DeferredStartHooks().ShowOnRight(kRightVuMeters);
    EXPECT_EQ(RightItem(*main), kRightVuMeters);
    EXPECT_EQ(ViewOnRight(), "-");
    btnCloseRightClick(*main);

    for (int item : {kRightTrackEdit, kRightOtherOptions}) {
        if (SynthPageFormOf(*main, item == kRightTrackEdit ? kTrackEditPage : kOtherOptionsPage))
            continue; // its form has landed
        ClickRight(item);
        EXPECT_EQ(RightItem(*main), kRightNothing) << item;
        EXPECT_TRUE(ShowTab()->isEnabled()) << item;
        EXPECT_EQ(ViewOnRight(), "-") << item;
    }
}

TEST_F(SynthPages, FloatingTheRackMakesTheNextVisiblePageCurrent) {
    auto* rack = main->Windows.Get<TSynthForm>();
    pages->setCurrentIndex(kSynthRackPage);
    ShowTab()->click();
    Pump();
    EXPECT_TRUE(rack->Floating());
    EXPECT_EQ(pages->currentIndex(), kTrackEditPage);
    EXPECT_FALSE(pages->isTabVisible(kSynthRackPage));

    // With the meters floating too, the rack's page is skipped for the meters' page.
    rack->DockBack();
    Pump();
    pages->setCurrentIndex(kVuMetersPage);
    ShowTab()->click();
    Pump();
    auto* meters = main->Windows.Get<TfVUMeters>();
    EXPECT_TRUE(meters->isWindow());
    EXPECT_TRUE(meters->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(pages->currentIndex(), kSynthRackPage);
    EXPECT_FALSE(pages->isTabVisible(kVuMetersPage));
    meters->close(); // closing docks it back
    Pump();
    EXPECT_FALSE(meters->isWindow());
    EXPECT_TRUE(pages->isTabVisible(kVuMetersPage));
}

TEST_F(SynthPages, FloatButtonIsOffOnTheDataPages) {
    const struct {
        int page;
        bool enabled;
    } cases[] = {{kSynthRackPage, true},   {kTrackEditPage, true},    {kVuMetersPage, true},
                 {kPresetDataPage, false}, {kInstrumentsPage, false}, {kOtherOptionsPage, true}};
    for (const auto& c : cases) {
        pages->setCurrentIndex(c.page);
        Pump();
        EXPECT_EQ(ShowTab()->isEnabled(), c.enabled) << c.page;
    }
}

TEST_F(SynthPages, MainPageFloatsThroughItsWindowsHook) {
    std::vector<std::string> floated;
    MainPageFloatHooks& hooks = MainPageFloats();
    const MainPageFloatHooks saved = hooks;
    hooks.FloatPlayList = [&] { floated.push_back("list"); };
    hooks.FloatEventList = [&] { floated.push_back("events"); };
    hooks.FloatPianoRoll = [&] { floated.push_back("roll"); };
    hooks.FloatCopyWindow = [&] { floated.push_back("copy"); };
    hooks.PauseFollow = [&](bool paused) { floated.push_back(paused ? "pause" : "go on"); };
    for (int page : {0, 1, 2, 3, 4}) {
        main->PageControl1->setCurrentIndex(page);
        Child<QPushButton>("btnShowFloating")->click();
    }
    hooks = saved;
    EXPECT_EQ(floated,
              (std::vector<std::string>{"list", "pause", "roll", "go on", "events", "copy"}));
}

} // namespace
} // namespace tv::test

namespace tv::test {
namespace {

// A picture of the track page with the Synth pages and the meters on the right, for people to
// look at; written only when asked for.
class SynthPagesPicture : public ThreeTrackSongTest {};

TEST_F(SynthPagesPicture, ScreenshotOfTheRightView) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    main->showNormal();
    main->resize(1280, 900);
    Pump();
    EXPECT_TRUE(main->grab().save(QString(folder) + "/synth-pages.png"));
    ChooseRight(*main, kRightVuMeters);
    Pump();
    EXPECT_TRUE(main->grab().save(QString(folder) + "/synth-pages-right-view.png"));
}

} // namespace
} // namespace tv::test
