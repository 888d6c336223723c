// The colour schemes and visual styles of View > "Select color scheme" and the track colours
// menu of the "Color" column: what each look stores, shows on the main window and hands to
// the Synth Rack and the other windows.
#include "app_fixture.h"

#include "app/looks/color_looks.h"
#include "app/looks/color_scheme_commands.h"
#include "app/looks/style_manager.h"
#include "app/synth_rack/synth_form.h"
#include "app/tracks/main_window_mixer.h"
#include "app/tracks/track_color_menu.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "player/track_colors.h"
#include "player/ui/track_list.h"
#include "player/ui/track_mixer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace tv::test {
namespace {

// Tracks count from 1 here. The reference goes into the shared song, so changes outlive a test
// unless TearDown undoes them.
TrackInfoRec& T(int t) {
    return Song().TrackInfo[size_t(t)];
}

// Red sits in the lowest byte: 0xC0CFC2 gives red 0xC2, green 0xCF and blue 0xC0, that is 194,
// 207, 192.
QColor Bgr(uint32_t c) {
    return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

// The colour of the most opaque pixel of an icon: the ink of a transport image.
QColor InkOf(const QIcon& icon) {
    const QImage image = icon.pixmap(16, 16).toImage();
    // An invalid colour makes the first pixel count whatever its alpha; after that only a more
    // opaque one replaces it. The alpha is set to 255 at the end so that a soft-edged image still
    // compares equal to plain black or white.
    QColor ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!ink.isValid() || image.pixelColor(x, y).alpha() > ink.alpha())
                ink = image.pixelColor(x, y);
    ink.setAlpha(255);
    return ink;
}

int StoredSetting() {
    // -1 means that nothing is stored. 0 could not say so, as it is the index of the green scheme.
    return DirectIniFile(Common().IniFileName).ReadInteger("Options", "Color scheme", -1);
}

int StoredRegistry() {
    return DirectIniFile(RegistryFileName()).ReadInteger(kSchemeRegistrySection, kSchemeValue, -1);
}

// Editor windows that record what a style switch does with them.
class FakeEditors : public PluginEditorWindows {
public:
    // One window is visible and one hidden, so a test can tell whether a switch restores each to
    // its former state.
    FakeEditors() {
        shown->show();
        hidden->hide();
    }
    std::vector<QWidget*> Windows() override { return {shown.get(), hidden.get()}; }
    // The window is only noted, not destroyed, and stays owned by this class. The flag keeps a
    // single close of a visible window on record even if later closes are in order.
    void CloseEditor(QWidget* window) override {
        closed.push_back(window);
        closedWhileVisible = closedWhileVisible || window->isVisible();
    }
    void ReopenOnShow(QWidget* window) override { reopened.push_back(window); }

    std::unique_ptr<QWidget> shown = std::make_unique<QWidget>(),
                             hidden = std::make_unique<QWidget>();
    std::vector<QWidget*> closed, reopened;
    bool closedWhileVisible = false;
};

// Three tracks: 1 and 2 on channels 0 and 1, 3 a layer of track 1; the windows of the
// program exist and the start is done.
class ColorSchemeTest : public AppTest {
protected:
    // The windows are created before the tracks exist, so the grid is rebuilt once the song is
    // filled in. The layer counts in NumTracks but not in NumMidiTracks. Messages from the start
    // are dropped at the end, which lets tests expect an empty list.
    void SetUp() override {
        AppTest::SetUp();
        ForceDirectories(UserDataFolder());
        main = std::make_unique<TMainForm>(*ws);
        main->FormCreate();
        main->Windows.CreateAll(*ws, *main);
        MakeTracks({0, 1, 32});
        T(3).ParentTrack = 1;
        Song().NumMidiTracks = 2;
        Song().NumTracks = 3;
        main->StartupDone = true;
        main->resize(1100, 700);
        main->show();
        main->TrackInfoGrid->Rebuild();
        Pump();
        ui.shown.clear();
    }
    // The song, the style and the scheme index are shared by all tests in the process, so they are
    // put back here. The main window goes first, while the tracks it shows are still in place.
    void TearDown() override {
        main.reset();
        for (int t = 1; t <= 3; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
        TrySetStyle("Windows");
        Common().ColorScheme = 0;
        AppTest::TearDown();
    }
    // Finds the menu action by object name and runs the events it causes, so colours can be read
    // right after. An unknown name ends only this helper, not the calling test.
    void Choose(const char* item) {
        auto* action = main->findChild<QAction*>(item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        Pump();
    }
    QColor MixerColour() {
        return MixerOf(*main).Panel->paTabMixerStd->palette().color(QPalette::Window);
    }
    QColor StripColour(int t) {
        return MixerOf(*main).Panel->Strip(t)->paMixerStd->palette().color(QPalette::Window);
    }
    TSynthForm& Rack() { return *main->Windows.Get<TSynthForm>(); }
};

TEST_F(ColorSchemeTest, EachItemStoresItsIndexInBothPlaces) {
    const std::pair<const char*, int> items[] = {
        {"EvenGreener", 4},    {"ColorWinStd", 1}, {"ColorSkyblues", 2},
        {"ColorSilver", 3},    {"ColorGreen", 0},  {"TabletDark", 9},
        {"CobaltXEMedia", 14}, {"OnyxBlue", 15},   {"AquaLightSlate", 5}};
    // No index occurs twice in the list, so a value left over from the item before can't pass for
    // the new one.
    for (const auto& [item, index] : items) {
        SCOPED_TRACE(item);
        Choose(item);
        EXPECT_EQ(Common().ColorScheme, index);
        EXPECT_EQ(StoredSetting(), index);
        EXPECT_EQ(StoredRegistry(), index);
        EXPECT_TRUE(main->findChild<QAction*>(item)->isChecked());
    }
    // The message text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.shown.empty()) << ui.Texts().front();
}

TEST_F(ColorSchemeTest, StylesAreRegisteredUnderTheirOwnNames) {
    // "Cobalt XE Media" in the menu is "Cobalt XEMedia" for the style manager.
    Choose("CobaltXEMedia");
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x12, 0x19, 0x23));
    EXPECT_FALSE(TrySetStyle("Cobalt XE Media"));
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "Style \"Cobalt XE Media\" not found");
    // The unknown name leaves the style in force.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x12, 0x19, 0x23));
    // Each index from 0 to 16 has to give a name that the style manager knows, the colour schemes
    // included.
    for (int index = 0; index <= 16; ++index)
        EXPECT_TRUE(TrySetStyle(GetSchemeName(index))) << index;
    // Back to a scheme is back to the plain style.
    Choose("TabletDark");
    // A style is chosen first so that the scheme has something to undo. The expected colour comes
    // from a fresh Fusion style, which the factory hands over to the caller to delete.
    Choose("ColorGreen");
    QStyle* fusion = QStyleFactory::create("Fusion");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              fusion->standardPalette().color(QPalette::Window));
    delete fusion;
}

TEST_F(ColorSchemeTest, MixerPanelsKeepTheSkyBluesColourUnderTheGreenSchemes) {
    // Sky blues comes first to set the panel colour. The green schemes set none of their own for
    // the mixer, so it stays 0xC0CFC2 through them, even across a style, until silver brings
    // 0xC0C0C0. The tab's colour shows that green was really applied.
    Choose("ColorSkyblues");
    EXPECT_EQ(MixerColour(), Bgr(0xC0CFC2));
    Choose("ColorGreen");
    EXPECT_EQ(MixerColour(), Bgr(0xC0CFC2));
    EXPECT_EQ(main->tabTracksInfo->palette().color(QPalette::Window), Bgr(0xC0DCC0));
    // A style shows its own colours and leaves the scale colour for the next scheme.
    Choose("Glossy");
    EXPECT_EQ(MixerColour(), QApplication::palette().color(QPalette::Window));
    Choose("EvenGreener");
    EXPECT_EQ(MixerColour(), Bgr(0xC0CFC2));
    Choose("ColorSilver");
    EXPECT_EQ(MixerColour(), Bgr(0xC0C0C0));
}

TEST_F(ColorSchemeTest, ImagesFollowDarkStylesAndTheCloseLabelItsOwnRule) {
    // The label is found by its object name, so the name must stay as it is. The main window is
    // its parent and deletes it.
    auto* closeRight = new QLabel("<-Click button to hide the right view", main.get());
    closeRight->setObjectName("laCloseRight");
    struct Case {
        const char* Item;
        QColor Images, CloseRight;
    };
    // The first two rows show why the label needs a rule of its own: their images are black as for
    // a light style, yet the label is white. Neither the Dark flag nor the image colour would
    // predict it.
    const Case cases[] = {{"Obsidian", Qt::black, Qt::white},
                          {"OnyxBlue", Qt::black, Qt::white},
                          {"TabletDark", Qt::white, Qt::white},
                          {"AquaLightSlate", Qt::black, Qt::black},
                          {"Auric", Qt::white, Qt::white}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        Choose(c.Item);
        EXPECT_EQ(main->Ws.Looks.Current().Dark, c.Images == Qt::white);
        EXPECT_EQ(InkOf(Rack().btnPlay->icon()), c.Images);
        EXPECT_EQ(InkOf(Rack().btnBackward->icon()), c.Images);
        EXPECT_EQ(closeRight->palette().color(QPalette::WindowText), c.CloseRight);
    }
    // The schemes give the label the window-text colour and the black images.
    Choose("ColorWinStd");
    EXPECT_EQ(InkOf(Rack().btnPlay->icon()), QColor(Qt::black));
    EXPECT_EQ(closeRight->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));
}

TEST_F(ColorSchemeTest, SynthRackTakesTheSchemeColoursAndTheStyleGradient) {
    const QColor skyBlue(166, 202, 240), moneyGreen(192, 220, 192);
    Choose("ColorGreen");
    EXPECT_EQ(Rack().palette().color(QPalette::Window), moneyGreen);
    EXPECT_EQ(Rack().lblBPM->palette().color(QPalette::Window), skyBlue);
    Choose("ColorSkyblues");
    EXPECT_EQ(Rack().palette().color(QPalette::Window), skyBlue);
    // A style drops the scheme's colours; the head shows the style's gradient in light text.
    Choose("TabletDark");
    EXPECT_EQ(Rack().palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Window));
    // The brush is kept in a variable because gradient() points into its data. It returns null for
    // a plain colour, hence the assertion before the stops are read.
    const QBrush head = Rack().lblInfo->palette().brush(QPalette::Window);
    ASSERT_NE(head.gradient(), nullptr);
    // In Bgr order the head runs from red 0x4B, green 0x5A, blue 0x91 to the darker 0x3D, 0x4A,
    // 0x79.
    EXPECT_EQ(head.gradient()->stops().front().second, Bgr(0x915A4B));
    EXPECT_EQ(head.gradient()->stops().back().second, Bgr(0x794A3D));
    EXPECT_EQ(Rack().lblInfo->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(ColorSchemeTest, CaptionComesBackASecondAfterASwitch) {
    main->SetProgramCaption();
    const QString caption = main->windowTitle();
    ASSERT_FALSE(caption.isEmpty());
    // Checked before any event runs: the timer's tick may come at any time after.
    main->findChild<QAction*>("CyanDusk")->trigger();
    EXPECT_TRUE(main->windowTitle().isEmpty());
    QTimer* timer = ColorSchemeCommandsOf(*main).Timer1;
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_TRUE(WaitFor([&] { return main->windowTitle() == caption; }, 10))
        << main->windowTitle().toStdString();
}

TEST_F(ColorSchemeTest, PluginEditorsAreReopenedAroundAStyleSwitch) {
    auto editors = std::make_unique<FakeEditors>();
    // The reference is taken before ownership moves to the commands. The object itself stays where
    // it is, so the test can go on reading it.
    FakeEditors& fake = *editors;
    ColorSchemeCommandsOf(*main).Editors = std::move(editors);
    Choose("Glossy");
    // The hidden window is closed and reopened too, in the order Windows() lists them, but only
    // the one that was visible shows again.
    EXPECT_EQ(fake.closed, (std::vector<QWidget*>{fake.shown.get(), fake.hidden.get()}));
    EXPECT_FALSE(fake.closedWhileVisible); // hidden before their editors close
    EXPECT_EQ(fake.reopened, fake.closed);
    EXPECT_TRUE(fake.shown->isVisible());
    EXPECT_FALSE(fake.hidden->isVisible());
}

TEST_F(ColorSchemeTest, StartUpAppliesTheStoredLookWithoutWriting) {
    main.reset();
    const QPalette before = QApplication::palette();
    // 9 is a dark style, 2 a colour scheme and 20 no known look. For 20 the window falls back to
    // look 1, while the shared index keeps the 20 and nothing is written over it.
    for (int index : {9, 2, 20}) {
        SCOPED_TRACE(index);
        Common().ColorScheme = index;
        main = std::make_unique<TMainForm>(*ws);
        main->FormCreate();
        main->Windows.CreateAll(*ws, *main);
        ColorSchemeCommandsOf(*main).ApplyStartScheme();
        EXPECT_EQ(Common().ColorScheme, index);
        EXPECT_EQ(main->Ws.Looks.Current().Index, index == 20 ? 1 : index);
        EXPECT_EQ(main->Ws.Looks.Current().Dark, index == 9);
        EXPECT_EQ(StoredSetting(), -1);
        EXPECT_EQ(StoredRegistry(), -1);
        // The style is the one the entry set; the start does not switch it again.
        EXPECT_EQ(QApplication::palette(), before);
        main.reset();
    }
}

TEST_F(ColorSchemeTest, EntryReadsTheStoredIndexOrStoresTheDefault) {
    // With nothing stored, the entry picks index 6 and writes it to the registry file. The second
    // call finds 13 there, written as if by an earlier run, and has to use it and set that style.
    SetDefStyle();
    EXPECT_EQ(Common().ColorScheme, 6);
    EXPECT_EQ(StoredRegistry(), 6);
    DirectIniFile(RegistryFileName()).WriteInteger(kSchemeRegistrySection, kSchemeValue, 13);
    SetDefStyle();
    EXPECT_EQ(Common().ColorScheme, 13);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x3A, 0x3F, 0x44));
}

TEST_F(ColorSchemeTest, RandomColoursGiveANewSetAndLayersShowTheirParent) {
    TrackColorMenu& menu = TrackColorMenuOf(*main);
    TrackColors& colors = main->TrackInfoGrid->Colors;
    EXPECT_FALSE(menu.NewColors());
    std::vector<uint32_t> sets[2];
    // Two rounds are needed to see that a second call replaces the first set. In both, track 3 has
    // to show the colour of track 1, its parent, and not one of its own.
    for (auto& set : sets) {
        main->findChild<QAction*>("miCreateRandomColors")->trigger();
        set = menu.Colors();
        for (int t : {1, 2})
            EXPECT_EQ(StripColour(t), Bgr(colors.Color(t))) << t;
        EXPECT_EQ(StripColour(3), Bgr(colors.Color(1)));
    }
    EXPECT_NE(sets[0], sets[1]);
    EXPECT_TRUE(menu.NewColors());
    EXPECT_EQ(menu.Colors().size(), 255u);
}

TEST_F(ColorSchemeTest, PickedColourGoesToTheFocusedTrackAndItsLayers) {
    TrackColorMenu& menu = TrackColorMenuOf(*main);
    TrackColors& colors = main->TrackInfoGrid->Colors;
    QAction* pick = main->findChild<QAction*>("miPickStandardColors");
    // The dialog's answers are used up in order: the first is a Cancel, the second a colour. The
    // recorded start value shows that the dialog opens on the track's present colour.
    dialogs.colors = {std::nullopt, 0x123456u};
    main->SetTracksInfoGridRow(1);
    const uint32_t before = colors.Color(1);
    pick->trigger(); // Cancel changes nothing
    EXPECT_EQ(dialogs.colorStarts, std::vector<uint32_t>{before});
    EXPECT_EQ(colors.Color(1), before);
    EXPECT_FALSE(menu.NewColors());
    pick->trigger();
    EXPECT_EQ(colors.Color(1), 0x123456u);
    EXPECT_EQ(StripColour(1), Bgr(0x123456));
    EXPECT_EQ(StripColour(3), Bgr(0x123456));
    EXPECT_TRUE(menu.NewColors());
}

// The main window in all sixteen looks on one sheet, for people to compare; written only
// when asked for.
TEST_F(ColorSchemeTest, ContactSheetOfTheSixteenLooks) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    main->SetTracksInfoGridRow(2);
    std::vector<std::pair<QString, QImage>> shots;
    auto shoot = [&](const LookMenuItem& item) {
        Choose(item.Name);
        Pump();
        shots.emplace_back(item.Caption, main->grab().toImage());
    };
    for (const LookMenuItem& item : SchemeMenuItems())
        shoot(item);
    for (const LookMenuItem& item : StyleMenuItems())
        shoot(item);
    // Each shot is drawn at half size below a 24 pixel label, four to a row. A shot of 1100 by 700
    // gives tiles of 550 by 350 and a sheet of 2200 by 1496; shot 5 lands in the second column of
    // the second row.
    const QSize tile = shots.front().second.size() / 2;
    const int label = 24;
    QImage sheet(tile.width() * 4, (tile.height() + label) * 4, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(16);
    p.setFont(font);
    for (size_t i = 0; i < shots.size(); ++i) {
        const QPoint at(int(i % 4) * tile.width(), int(i / 4) * (tile.height() + label));
        p.drawText(QRect(at, QSize(tile.width(), label)), Qt::AlignCenter, shots[i].first);
        p.drawImage(QRect(at + QPoint(0, label), tile), shots[i].second);
    }
    // The painter has to finish before the image it draws on is saved.
    p.end();
    EXPECT_TRUE(sheet.save(QString(folder) + "/color-schemes.png"));
}

} // namespace
} // namespace tv::test
