/*
 * Takes a look from the menu, or from the stored index at start-up, to the windows on screen.
 * ColorScheme and StyleClick join the windows, record and tick the index, and publish a ColorLook;
 * lookChanged then reaches ShowOnMainWindow and the lambdas of JoinWindows. SetDefStyle must run
 * before ApplyStartScheme, since it puts the stored index into Common().ColorScheme and sets the
 * matching style. Calls with byUser false do not store the index.
 */
#include "app/looks/color_scheme_commands.h"

#include "app/looks/color_looks.h"
#include "app/looks/plugin_editor_windows.h"
#include "app/main_window.h"
#include "app/synth_rack/play_controls_form.h"
#include "app/synth_rack/synth_form.h"
#include "app/tracks/main_window_mixer.h"
#include "app/tracks/mini_all_notes.h"
#include "app/tracks/track_edit_form.h"
#include "core/common.h"
#include "editors/midi/ui/copy_window_form.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "player/ui/player_piano_form.h"
#include "player/ui/track_list.h"
#include "player/ui/track_mixer.h"
#include "player/ui/transport_images.h"
#include "player/ui/vu_meters_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace tv {
namespace {

// Gives widget the look's colour in role, or, for an invalid colour, the inherited one.
void Colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour, bool fill = false) {
    if (!widget) return;
    // Clears what an earlier look set, so an invalid colour really falls back to the inherited
    // one. It also drops every other role, so a widget can carry only one role set through this
    // function.
    widget->setPalette(QPalette());
    if (!colour.isValid()) {
        widget->setAutoFillBackground(false);
        return;
    }
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
    // A plain child widget does not paint its Window colour unless auto-fill is on.
    if (fill) widget->setAutoFillBackground(true);
}

} // namespace

ColorSchemeCommands::ColorSchemeCommands(TMainForm& main)
    : QObject(&main), Editors(std::make_unique<AppPluginEditorWindows>()), main_(main) {
    // ColorSchemeCommandsOf finds the object by this name.
    setObjectName("ColorSchemeCommands");
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { main_.SetProgramCaption(); });
    BuildMenu();
    // Connected here, ahead of the windows of JoinWindows, so the main window is re-coloured
    // first.
    connect(&main_.Ws.Looks, &ColorLooks::lookChanged, this,
            [this](const ColorLook& look) { ShowOnMainWindow(look); });
}

void ColorSchemeCommands::BuildMenu() {
    mnuColorScheme = main_.MenuOf("&View")->addMenu("Select color scheme");
    mnuColorScheme->setObjectName("mnuColorScheme");
    // An action group is exclusive by default: ticking one look unticks the one before, which
    // Check relies on.
    Items = new QActionGroup(this);
    auto add = [this](const LookMenuItem& item, bool style) {
        QAction* a = mnuColorScheme->addAction(item.Caption);
        a->setObjectName(item.Name);
        a->setCheckable(true);
        // Check compares this value with the index in force.
        a->setData(item.Index);
        Items->addAction(a);
        // Copied, because the lambda outlives this call and its parameters.
        const int index = item.Index;
        connect(a, &QAction::triggered, this, [this, index, style] {
            style ? StyleClick(index, true) : ColorScheme(index, true);
        });
    };
    for (const LookMenuItem& item : SchemeMenuItems())
        add(item, false);
    mnuColorScheme->addSeparator();
    QAction* heading = mnuColorScheme->addAction("Styles");
    heading->setObjectName("Styles1");
    heading->setEnabled(false);
    for (const LookMenuItem& item : StyleMenuItems())
        add(item, true);
    mnuColorScheme->addSeparator();
    mnuColorScheme->addAction("About styles")->setObjectName("Aboutstyles1");
    Check(0);
}

void ColorSchemeCommands::Check(int index) {
    // setChecked does not emit triggered, so ticking an item here does not apply the look again.
    // An index without a menu item leaves the tick where it was.
    for (QAction* a : Items->actions())
        if (a->data().toInt() == index) a->setChecked(true);
}

void ColorSchemeCommands::ColorScheme(int index, bool byUser) {
    // Comes before Publish, so that windows joining now receive this very look.
    JoinWindows();
    // Skipped during start-up: ApplyStartScheme calls ColorScheme(1, false) ahead of a stored
    // style, and switching to "Windows" there would undo the style set by SetDefStyle.
    if (main_.StartupDone) SetStyle("Windows", *Editors);
    Common().ColorScheme = index;
    Check(index);
    // Current() is still the outgoing look here; SchemeLook takes the mixer colour from it.
    main_.Ws.Looks.Publish(SchemeLook(index, main_.Ws.Looks.Current()));
    if (byUser) StoreIndex(index);
}

void ColorSchemeCommands::StyleClick(int index, bool byUser) {
    JoinWindows();
    ApplyStyle(index, byUser);
    Check(index);
    // The windows take the look once the style is in force: a style switch re-polishes them.
    if (byUser) SetStyle(GetSchemeName(index), *Editors);
    main_.Ws.Looks.Publish(StyleLook(index, main_.Ws.Looks.Current()));
}

void ColorSchemeCommands::ApplyStyle(int index, bool byUser) {
    Common().ColorScheme = index;
    // At start-up only the index is recorded; caption, timer and stores stay untouched.
    if (!byUser) return;
    // The caption comes back a second after the windows have taken the new style.
    main_.setWindowTitle({});
    // Starting a running timer restarts it, so after two quick switches the caption returns once,
    // a second after the later one.
    Timer1->start();
    if (auto* meters = main_.Windows.Get<TfVUMeters>())
        meters->UpdateCaption(main_.Doc.ArrFileName, main_.Doc.MidiFileName,
                              main_.Doc.HasArrangement);
    StoreIndex(index);
}

void ColorSchemeCommands::ApplyStartScheme() {
    const int index = Common().ColorScheme;
    // Lays down the palette-coloured scheme 1 as a base, so a style inherits an invalid
    // MixerScale. A stored 9 runs ColorScheme(1), then StyleClick(9).
    if (index > 4) ColorScheme(1, false);
    if (index >= 5 && index <= 15)
        StyleClick(index, false);
    else if (index >= 0 && index <= 4)
        ColorScheme(index, false);
    // Needed for an index above 15: a stored 20 matches neither branch, and ColorScheme(1) has by
    // now overwritten it with 1.
    Common().ColorScheme = index;
}

// Both stores; a failed write leaves the look in force all the same.
void ColorSchemeCommands::StoreIndex(int index) {
    // Written to both places, but SetDefStyle reads only the registry file at the next start.
    DirectIniFile(Common().IniFileName).WriteInteger("Options", kSchemeValue, index);
    ForceDirectories(ExtractFilePath(RegistryFileName()));
    DirectIniFile(RegistryFileName()).WriteInteger(kSchemeRegistrySection, kSchemeValue, index);
}

void ColorSchemeCommands::JoinWindows() {
    // A second pass would connect each window twice and run its lambda twice per look.
    if (joined_) return;
    joined_ = true;
    ColorLooks& looks = main_.Ws.Looks;
    // The window is also the connection's context object, so Qt drops the connection when the
    // window is destroyed and the captured pointer is not used after that. The joins below work
    // the same way.
    if (auto* rack = main_.Windows.Get<TSynthForm>())
        connect(&looks, &ColorLooks::lookChanged, rack, [rack](const ColorLook& look) {
            // Scheme colours are cleared under a style so that they do not cover the style's own;
            // gradient and button images follow in both cases.
            if (look.IsStyle())
                rack->ClearSchemeColours();
            else
                rack->SetColorScheme(look.Index);
            rack->SetHeadGradient(look.HeadGradientStart, look.HeadGradientEnd);
            rack->SetBtnImages(TransportImages(look.Dark));
            // The level bars' background beyond the level.
            const QColor back = look.BarBackColor.isValid()
                                    ? look.BarBackColor
                                    : QApplication::palette().color(QPalette::Button);
            // back is always a valid colour, as Colour would otherwise fall back to the inherited
            // Base and not the button face. The palette read above is already the new one, because
            // the style is switched before the look is published.
            for (const char* name : {"pbLeftVol", "pbRightVol"})
                Colour(rack->findChild<QWidget*>(name), QPalette::Base, back);
        });
    if (auto* edit = main_.Windows.Get<TTrackEditForm>())
        connect(&looks, &ColorLooks::lookChanged, edit, [edit](const ColorLook& look) {
            // Unlike the rack, this form gets the gradient only under a style.
            if (look.IsStyle())
                edit->SetHeadGradient(look.HeadGradientStart, look.HeadGradientEnd);
            else
                edit->SetColorScheme(look.Index);
        });
    if (auto* controls = main_.Windows.Get<TPlayControlsForm>())
        connect(&looks, &ColorLooks::lookChanged, controls, [controls](const ColorLook& look) {
            controls->SetBtnImages(TransportImages(look.Dark));
        });
    if (auto* piano = main_.Windows.Get<TSKeyboardForm>())
        connect(&looks, &ColorLooks::lookChanged, piano, [piano](const ColorLook& look) {
            piano->SetBtnImages(TransportImages(look.Dark));
        });
    if (auto* copy = main_.Windows.Get<TAllCopyPasteForm>())
        connect(&looks, &ColorLooks::lookChanged, copy,
                [copy](const ColorLook& look) { copy->SetBtnImages(TransportImages(look.Dark)); });
}

void ColorSchemeCommands::ShowOnMainWindow(const ColorLook& look) {
    // Set on the central widget so that children without a colour of their own inherit it.
    Colour(main_.centralWidget(), QPalette::WindowText, look.FontColor);
    Colour(main_.TrackInfoGrid, QPalette::Text, look.FontColor);
    // Under a style ToolPanel is invalid, which turns the fill off again and lets the background
    // show.
    Colour(main_.tabTracksInfo, QPalette::Window, look.ToolPanel, true);
    if (TrackMixer* mixer = MixerOf(main_).Panel)
        for (QWidget* panel : {mixer->paTabMixerStd, mixer->paTabMixerExt})
            Colour(panel, QPalette::Window, look.MixerPanels(), true);
    TrackList& grid = *main_.TrackInfoGrid;
    grid.Look.SelectionBrush = GridFillBrush(look.GridFillImage);
    // The program buttons' arrows: white on the dark styles' buttons.
    for (auto* arrow : grid.findChildren<QToolButton*>("btnMidiProgs"))
        Colour(arrow, QPalette::ButtonText, look.Dark ? QColor(Qt::white) : QColor(Qt::black));
    // Repaints the visible rows with the new SelectionBrush.
    grid.viewport()->update();
    MixerOf(main_).ColourFields();
    if (auto* closeRight = main_.findChild<QLabel*>("laCloseRight"))
        Colour(closeRight, QPalette::WindowText, look.CloseRightFont);
    if (auto* mini = main_.findChild<TMiniAllNotes*>("paAllNotes")) {
        Colour(mini->shCursor1, QPalette::Window, look.CursorPen, true);
        mini->RequestPicture();
    }
}

void InstallColorSchemeCommands(TMainForm& main) {
    // Not leaked: the constructor makes main the parent, which deletes it.
    new ColorSchemeCommands(main);
}

ColorSchemeCommands& ColorSchemeCommandsOf(TMainForm& main) {
    // InstallColorSchemeCommands must have run for this window, since the result is not tested.
    // The class has no Q_OBJECT, so the object name alone identifies it; no other child may use
    // that name.
    return *main.findChild<ColorSchemeCommands*>("ColorSchemeCommands");
}

void SetDefStyle() {
    const std::string registry = RegistryFileName();
    // -1 stands for "nothing stored" and is replaced by 6 below, which is saved so that the next
    // start finds it.
    int index = DirectIniFile(registry).ReadInteger(kSchemeRegistrySection, kSchemeValue, -1);
    if (index == -1) {
        index = 6;
        ForceDirectories(ExtractFilePath(registry));
        DirectIniFile(registry).WriteInteger(kSchemeRegistrySection, kSchemeValue, index);
    }
    Common().ColorScheme = index;
    // Goes straight to TrySetStyle, without the closing and re-opening of editors that SetStyle
    // does.
    TrySetStyle(GetSchemeName(index));
}

} // namespace tv
