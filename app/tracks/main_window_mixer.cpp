/*
 * Runs the track mixer beside the track grid, with its menus, value fields, up-down and the mute
 * and solo buttons of the rows. Bars, typed values, steps and quick values meet in ApplyValue,
 * where ApplyMixerValue changes the song and ShowChange brings bars, texts, engines and grid up to
 * date. kind_ tells which value the bars stand for, and the menu's check mark has to agree with
 * it. Bars moved by the program are set under a QSignalBlocker, since they would otherwise report
 * a user's move. A rebuilt grid leads to rebuilt strips, newly connected row buttons and fresh
 * mute and solo looks.
 */
#include "app/tracks/main_window_mixer.h"

#include "app/main_window.h"
#include "app/main_window_lifecycle.h"
#include "app/startup/program_settings.h"
#include "app/startup/track_selection.h"
#include "core/common.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"
#include "player/mute_solo.h"
#include "player/track_texts.h"
#include "player/ui/custom_value_form.h"
#include "player/ui/mixer_up_down.h"
#include "player/ui/track_list.h"
#include "player/ui/track_mixer.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

TrackInfoRec& Track(int t) {
    return Song().TrackInfo[size_t(t)];
}

int Px(int pixels) {
    return int(std::nearbyint(pixels * Common().ScreenScale));
}

// Red sits in the lowest byte, so 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor FromColorRef(uint32_t c) {
    return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

// The kinds whose strips show "N/A" for a track on a MIDI out port.
bool NotForMidiOut(MixerKind kind) {
    return kind != MixerKind::Transpose && kind != MixerKind::TransposeAll;
}

void SetText(QLineEdit* edit, const std::string& text) {
    if (edit) edit->setText(QString::fromStdString(text));
}

// Limits, factor and decimals come from the kind, so one form serves the different kinds. An empty
// result means the window was cancelled, and Minimum1Click then changes nothing.
std::optional<CustomValueAnswer> ShowCustomValueWindow(QWidget* parent, const CustomValueAsk& ask) {
    const CustomValueSetup setup = CustomValueSetupOf(ask.Kind);
    TfCustomValue form(parent);
    form.Setup(QString::fromStdString(setup.Line1), QString::fromStdString(setup.Line2), setup.Min,
               setup.Max, setup.Factor, setup.Decimals, ask.Value);
    form.CheckBox1->setChecked(ask.DontAsk);
    if (auto* button = qobject_cast<QToolButton*>(ask.Button)) {
        form.SetHelp(button->text());
        form.adjustSize();
        QPoint at = button->mapToGlobal(QPoint(0, button->height()));
        // Moved left when it would leave the screen.
        if (const QScreen* screen = button->screen()) {
            const int right = screen->availableGeometry().right();
            // With the screen's right edge at 1919, a form 300 wide that would start at 1700 moves
            // to 1619. The max keeps a very wide form from starting left of 0.
            if (at.x() + form.width() > right) at.setX(std::max(0, right - form.width()));
        }
        form.move(at);
    }
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return CustomValueAnswer{form.ScrollBar1->value(), form.CheckBox1->isChecked()};
}

} // namespace

MainWindowMixer::MainWindowMixer(TMainForm& main) : QObject(&main), main_(main) {
    setObjectName("MainWindowMixer");
    // Held keys and the custom value window are reached through function members, so the methods
    // below do not depend on the real keyboard or on an open window.
    Modifiers = [] { return QApplication::keyboardModifiers(); };
    AskCustomValue = [this](const CustomValueAsk& ask) {
        return ShowCustomValueWindow(&main_, ask);
    };
    // The grid and the mixer share the track page's width through a splitter. The grid's side
    // holds what sits above the grid, so the mixer reaches higher and its headings fit above
    // the first row.
    auto* column = qobject_cast<QVBoxLayout*>(main.tabTracksInfo->layout());
    MixerSplitter = new QSplitter(Qt::Horizontal, main.tabTracksInfo);
    MixerSplitter->setObjectName("MixerSplitter");
    // replaceWidget returns the layout item that held the grid, and the caller has to delete it.
    // The grid itself lives on and moves into gridSide below.
    delete column->replaceWidget(main.TrackInfoGrid, MixerSplitter);
    auto* gridSide = new QWidget(MixerSplitter);
    gridSide->setObjectName("paGridSide");
    auto* gridColumn = new QVBoxLayout(gridSide);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->addWidget(main.TrackInfoGrid, 1);
    Panel = new TrackMixer(MixerSplitter);
    // The grid's side becomes index 0 and the mixer index 1; the stretch factors, setSizes and
    // MixerPanelHidden rely on this order.
    MixerSplitter->addWidget(gridSide);
    MixerSplitter->addWidget(Panel);
    // Extra width goes to the grid. The mixer may be folded to width 0, which counts as hidden,
    // while the grid's side may not.
    MixerSplitter->setStretchFactor(0, 1);
    MixerSplitter->setStretchFactor(1, 0);
    MixerSplitter->setCollapsible(0, false);
    connect(MixerSplitter, &QSplitter::splitterMoved, this, [this] {
        // A width of 1 or less means the panel is folded away, so the last useful width is kept.
        // It is stored without the screen scale: 300 pixels at a scale of 1.5 are kept as 200.
        if (Panel->width() > 1)
            panelWidth_ = int(std::nearbyint(Panel->width() / Common().ScreenScale));
        AdjustPanels();
    });
    // The voice limit sits beside the voice gauge.
    if (auto* voices = qobject_cast<QHBoxLayout*>(column->itemAt(1)->layout())) {
        cbVoiceLimit = new QComboBox(main.tabTracksInfo);
        cbVoiceLimit->setObjectName("cbVoiceLimit");
        for (const std::string& item : VoiceLimitItems())
            cbVoiceLimit->addItem(QString::fromStdString(item));
        auto* caption = new QLabel("Voice limit:", main.tabTracksInfo);
        // Both are inserted before the row's last item, the caption ahead of the box.
        voices->insertWidget(voices->count() - 1, caption);
        voices->insertWidget(voices->count() - 1, cbVoiceLimit);
        // activated reports choices made by the user and not setCurrentIndex, so a rebuild that
        // sets the box does not come back here as a change.
        connect(cbVoiceLimit, &QComboBox::activated, this, [this] { cbVoiceLimitChange(true); });
    }
    BuildMenus();
    ConnectPanel();
    ConnectGrid();
    main.installEventFilter(this);
    // False sets the captions, the check mark and the first kind without moving the focus.
    ChooseKind(MixerKind::Volume, false);
}

void MainWindowMixer::BuildMenus() {
    pmTrackExtras = new QMenu("Track mixer", &main_);
    pmTrackExtras->setObjectName("pmTrackExtras");
    // An action group is exclusive by default, so checking one kind unchecks the previous one;
    // GetMixerValueKind counts on a single checked item.
    auto* kinds = new QActionGroup(this);
    // The index is at once the MixerKind, the shortcut's place and the slot in KindItems, so the
    // order here has to follow the enum.
    const char* shortcuts[kMixerKinds] = {"Ctrl+Shift+V", "Ctrl+Shift+P", "Ctrl+Shift+D",
                                          "Ctrl+Shift+T", "Ctrl+Shift+A", "Ctrl+Shift+M"};
    for (int k = 0; k < kMixerKinds; ++k) {
        const MixerKind kind = MixerKind(k);
        QAction* item = pmTrackExtras->addAction(CaptionsOf(kind).Item);
        item->setCheckable(true);
        item->setShortcut(QKeySequence(shortcuts[k]));
        kinds->addAction(item);
        KindItems[size_t(k)] = item;
        connect(item, &QAction::triggered, this, [this, kind] { ChooseKind(kind, true); });
    }
    pmTrackExtras->addSeparator();
    QAction* standard = pmTrackExtras->addAction("Standard view");
    standard->setShortcut(QKeySequence("Ctrl+Shift+Q"));
    QAction* extended = pmTrackExtras->addAction("Extended view");
    extended->setShortcut(QKeySequence("Ctrl+Shift+R"));
    QAction* all = pmTrackExtras->addAction("Select all tracks");
    all->setShortcut(QKeySequence("Ctrl+Shift+O"));
    for (auto [action, ext] : {std::pair{standard, false}, std::pair{extended, true}})
        connect(action, &QAction::triggered, this, [this, ext] {
            // The page is shown first because a shortcut can arrive while another page is in
            // front.
            main_.PageControl1->setCurrentWidget(main_.tabTracksInfo);
            Panel->SetExtended(ext);
        });
    connect(all, &QAction::triggered, this, [this] {
        SelectAllTracks();
        main_.TrackInfoGrid->Refresh();
        ColourFields();
    });
    Panel->btnTrackExtras1->setMenu(pmTrackExtras);

    pmTrackVolume = new QMenu(&main_);
    pmTrackVolume->setObjectName("pmTrackVolume");
    const std::pair<const char*, QuickValue> quick[] = {{"Maximum", QuickValue::Maximum},
                                                        {"Default", QuickValue::Default},
                                                        {"Minimum", QuickValue::Minimum}};
    const char* quickKeys[] = {"Ctrl+Shift+X", "Ctrl+Shift+W", "Ctrl+Shift+Z"};
    for (int i = 0; i < 3; ++i) {
        QAction* item = pmTrackVolume->addAction(quick[i].first);
        item->setShortcut(QKeySequence(quickKeys[i]));
        connect(item, &QAction::triggered, this,
                [this, which = quick[i].second] { Minimum1Click(which); });
    }
    pmTrackVolume->addSeparator();
    struct Step {
        const char* caption;
        const char* key;
        bool up, coarse;
    };
    const Step steps[] = {{"Step Up Coarse", "Ctrl+Shift+F", true, true},
                          {"Step Dn Coarse", "Ctrl+Shift+C", false, true},
                          {"Step Up Fine", "Ctrl+F", true, false},
                          {"Step Dn Fine", "Ctrl+C", false, false}};
    for (const Step& s : steps) {
        QAction* item = pmTrackVolume->addAction(s.caption);
        item->setShortcut(QKeySequence(s.key));
        connect(item, &QAction::triggered, this,
                [this, up = s.up, coarse = s.coarse] { StepUp1Click(up, coarse); });
    }
    // Neither menu is in the menu bar at this point, so the actions are added to the window itself
    // for their shortcuts to work without an open menu.
    main_.addActions(pmTrackExtras->actions());
    main_.addActions(pmTrackVolume->actions());

    // Edit menu: the track functions (a copy of the track list's menu, not there yet) and the
    // track mixer; then the play switches.
    QMenu* edit = main_.MenuOf("&Edit");
    QMenu* functions = edit->addMenu("Track functions");
    functions->setEnabled(false);
    edit->addMenu(pmTrackExtras);
    edit->addSeparator();
    struct Command {
        const char* caption;
        const char* name;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"Mute notes in track(s)", "MuteTracks1", [this] { MuteTracksClick(false); }},
        {"Inactivate all events in track(s)", "Inactivate1", [this] { MuteTracksClick(true); }},
        {"Solo track", "Solotrack1", [this] { SoloClick(); }},
        {"Play all tracks", "PlayAllTracks1", [this] { PlayAllClick(); }},
        {"Mute/play all layers for track", "MutePlayLayers1", [this] { MutePlayLayers1Click(); }},
    };
    for (const Command& c : commands) {
        QAction* item = edit->addAction(c.caption);
        item->setObjectName(c.name);
        // The connection keeps its own copy of the function, so the local table may go when this
        // method returns.
        connect(item, &QAction::triggered, this, c.run);
    }

    // Play menu: the Synth Rack's tempo and master volume.
    QMenu* play = main_.MenuOf("&Play");
    play->addSeparator();
    struct PlayStep {
        const char* caption;
        const char* key;
        std::function<void()> run;
    };
    const PlayStep playSteps[] = {
        {"BPM Up", "Ctrl+Shift+U", [this] { StepBpm(10); }},
        {"BPM Up fine", "Ctrl+U", [this] { StepBpm(1); }},
        {"BPM Down", "Ctrl+Shift+J", [this] { StepBpm(-10); }},
        {"BPM Down fine", "Ctrl+J", [this] { StepBpm(-1); }},
        {"Vol Up", "Ctrl+V", [this] { StepMasterVolume(true); }},
        {"Vol down", "Ctrl+Alt+V", [this] { StepMasterVolume(false); }},
    };
    for (const PlayStep& s : playSteps) {
        QAction* item = play->addAction(s.caption);
        item->setShortcut(QKeySequence(s.key));
        connect(item, &QAction::triggered, this, s.run);
    }
}

void MainWindowMixer::ConnectPanel() {
    TrackMixer& p = *Panel;
    connect(&p, &TrackMixer::barScrolled, this, [this](int track, int position) {
        if (switching_ || !HasStrip(track)) return;
        ApplyValue(kind_, track, position);
    });
    connect(&p, &TrackMixer::barEntered, this, [this](int track) {
        // The bar's track joins the selection.
        Track(track).Selected = true;
        main_.TrackInfoGrid->Refresh();
    });
    connect(&p, &TrackMixer::fieldEntered, this,
            [this](int track, int index) { MixEditEnter(track, index); });
    connect(&p, &TrackMixer::fieldCommitted, this,
            [this](int track, int index) { MixEditCommit(track, index); });
    connect(&p, &TrackMixer::viewChanged, this, [this] { MixerPageControlChange(); });
    connect(p.udMixer3, &MixerUpDown::stepping, this, [this] {
        MixerUpDown& ud = *Panel->udMixer3;
        // The increment is worked out again at each stepping signal from the field, the previous
        // increment and the Ctrl key, so pressing Ctrl between two steps takes effect at the next
        // one.
        ud.Increment = UpDownStep(ud.Tag, ud.Increment, Modifiers() & Qt::ControlModifier);
    });
    connect(p.udMixer3, &MixerUpDown::clicked, this, [this] { udMixer3Click(); });
    connect(p.btnMixMin, &QToolButton::clicked, this,
            [this] { Minimum1Click(QuickValue::Minimum); });
    connect(p.btnMix0, &QToolButton::clicked, this, [this] { Minimum1Click(QuickValue::Default); });
    connect(p.btnMixMax, &QToolButton::clicked, this,
            [this] { Minimum1Click(QuickValue::Maximum); });
    // An empty value stands for the custom value, in place of one of the three fixed ones.
    connect(p.btnMixCustomVal, &QToolButton::clicked, this,
            [this] { Minimum1Click(std::nullopt); });
}

void MainWindowMixer::ConnectGrid() {
    TrackList& grid = *main_.TrackInfoGrid;
    // A rebuild can bring other rows and buttons, so strips, connections and looks are renewed
    // together.
    connect(&grid, &TrackList::rebuilt, this, [this] {
        RebuildStrips();
        WireRowButtons();
        UpdateMuteSoloButtons();
        // The box shows the song's voice limit.
        if (cbVoiceLimit) {
            int32_t tag = 0;
            const std::vector<int32_t> values = VoiceLimitValues(VoiceLimitItems(), tag);
            // The search leaves out the first and the last entry, so the list needs at least two.
            // A limit found at index 3 selects entry 3; one that is not found ends at the last
            // entry, which is turned into entry 0.
            const auto at =
                std::find(values.begin() + 1, values.end() - 1, main_.Settings.VoiceLimit);
            cbVoiceLimit->setCurrentIndex(at == values.end() - 1 ? 0 : int(at - values.begin()));
        }
    });
    connect(&grid, &TrackList::trackSelected, this, [this](int track) { GridSelected(track); });
    connect(&grid, &QAbstractItemView::doubleClicked, this, [this] { TrackInfoGridDblClick(); });
    connect(grid.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { AdjustPanels(); });
    grid.installEventFilter(this);
}

bool MainWindowMixer::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the event before the grid has handled it, so the adjustment is queued and
    // measures the grid in its new place.
    if (watched == main_.TrackInfoGrid &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        QMetaObject::invokeMethod(
            this, [this] { AdjustPanels(); }, Qt::QueuedConnection);
    // The start settings are measured against the splitter's width, so they wait for the window to
    // be shown. started_ keeps a later show from overriding what the user has set since.
    if (watched == &main_ && event->type() == QEvent::Show && !started_) {
        started_ = true;
        ApplyStartSettings();
    }
    return false;
}

void MainWindowMixer::ApplyStartSettings() {
    const MainWindowSettings& w = main_.Ws.WindowSettings;
    panelWidth_ = w.MixerPanelWidth;
    // Settings text that does not parse leaves the custom values as they were.
    if (const auto values = ParseUserMixerValues(w.UserMixerValues)) User.Values = *values;
    const int width = Px(panelWidth_);
    const int total = MixerSplitter->width();
    // At a scale of 1, a splitter 1000 wide with a stored width of 300 is divided into 700 and
    // 300. A hidden panel gets 0 while panelWidth_ keeps the 300, and the max leaves the grid some
    // width when the window is narrower than the panel.
    MixerSplitter->setSizes({std::max(total - width, 1), w.HideMixerPanel ? 0 : width});
    AdjustPanels();
}

bool MainWindowMixer::MixerPanelHidden() const {
    return MixerSplitter->sizes().value(1) == 0;
}

bool MainWindowMixer::HasStrip(int track) {
    return Panel->Strip(track) != nullptr;
}

// Track numbers begin at 1, so 0 can stand for no selected strip.
int MainWindowMixer::FirstSelectedStrip() {
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (HasStrip(t) && Track(t).Selected) return t;
    return 0;
}

// ---- Strips ----

void MainWindowMixer::RebuildStrips() {
    const SongGlobals& song = Song();
    const int rowHeight = main_.TrackInfoGrid->verticalHeader()->defaultSectionSize();
    // The mixer takes over the grid's row height so that its strips line up with the rows.
    Panel->SetRows(rowHeight, song.NumTracks);
    // The loop runs past the last track to release strips whose tracks are gone: when a song
    // shrinks from 20 tracks to 16, strips 17 to 20 go here.
    for (int t = 1; t <= 255; ++t) {
        // The track count is tested first, so leftover data in slots beyond the last track does
        // not keep a strip. A track needs a channel or audio data, and a row in the grid.
        const bool wanted = t <= song.NumTracks && (Track(t).MidiChnl >= 0 || Track(t).AudioData) &&
                            Track(t).GridRow > 0;
        if (wanted)
            CreateMoveMixer(t);
        else if (Panel->Strip(t))
            Panel->ReleaseStrip(t);
    }
    // This also hides the up-down and clears its field, which may have belonged to a strip that is
    // gone.
    MixerPageControlChange();
    AdjustPanels();
}

void MainWindowMixer::CreateMoveMixer(int track) {
    if (track < 1 || track > Song().NumTracks) return;
    const TrackInfoRec& ti = Track(track);
    const bool layer = IsLayerTrack(track);
    // A layer is labelled with its parent's number: a layer of track 5 reads 5L.
    const QString hint = layer ? QString("%1L").arg(ti.ParentTrack) : QString::number(track);
    const QColor color = FromColorRef(main_.TrackInfoGrid->Colors.ShownColor(track));
    // Asked before the panel creates the strip. The bar of an existing strip is connected already,
    // and a second connection would open the menu twice.
    const bool fresh = !Panel->Strip(track);
    MixerStrip& s = Panel->CreateMoveMixer(track, ti.GridRow, hint, color);
    if (fresh)
        connect(s.TrackBar, &QWidget::customContextMenuRequested, this,
                [this, bar = s.TrackBar](const QPoint& at) {
                    pmTrackVolume->popup(bar->mapToGlobal(at));
                });
    ConfigureBar(track);
    for (int i = 1; i <= kExtendedFields; ++i)
        SetText(s.MixEdit[size_t(i - 1)], ExtendedText(ti, i));
}

void MainWindowMixer::AdjustPanels() {
    AdjustSidePanels(main_.Ws.Program, *main_.TrackInfoGrid, Panel->paTabMixerStd,
                     Panel->paTabMixerExt);
    const QWidget* viewport = main_.TrackInfoGrid->viewport();
    const QWidget* page = Panel->paTabMixerStd->parentWidget();
    // The viewport's top is taken to screen coordinates and back into the mixer page, which gives
    // the space above the first grid row. With the viewport's top at 240 on the screen and the
    // page's at 200, the headings get 40.
    Panel->SetHeadHeight(page->mapFromGlobal(viewport->mapToGlobal(QPoint(0, 0))).y());
}

// The bar of a track set up for the current kind, with its text.
void MainWindowMixer::ConfigureBar(int track) {
    MixerStrip* s = Panel->Strip(track);
    if (!s) return;
    const TrackInfoRec& ti = Track(track);
    const MixerRange r = RangeOf(kind_);
    // setRange can clamp the old value before setValue puts the right one in place; the blocker
    // keeps both from being applied to the song as a user's move.
    QSignalBlocker block(s->TrackBar);
    s->TrackBar->setRange(r.Min, r.Max);
    s->TrackBar->setSingleStep(r.LineStep);
    s->TrackBar->setPageStep(r.PageStep);
    s->TrackBar->setValue(TrackValue(ti, kind_));
    const bool disabled = NotForMidiOut(kind_) && ti.MidiOutPort != 0;
    s->TrackBar->setEnabled(!disabled);
    SetText(s->MixEditStd, disabled ? "N/A" : MixerText(kind_, TrackValue(ti, kind_)));
}

// The texts of a track's fields after its values changed.
void MainWindowMixer::ShowTexts(int track) {
    MixerStrip* s = Panel->Strip(track);
    if (!s) return;
    const TrackInfoRec& ti = Track(track);
    // A field that ConfigureBar has set to N/A is left alone.
    if (!(NotForMidiOut(kind_) && ti.MidiOutPort != 0))
        SetText(s->MixEditStd, MixerText(kind_, TrackValue(ti, kind_)));
    for (int i = 1; i <= kExtendedFields; ++i)
        SetText(s->MixEdit[size_t(i - 1)], ExtendedText(ti, i));
}

// The fields of selected tracks take the button colour and the others the normal field colour, so
// the mixer shows the selection too. It has to run again after the selection changes.
void MainWindowMixer::ColourFields() {
    const QColor button = Panel->palette().color(QPalette::Button);
    const QColor window = Panel->palette().color(QPalette::Base);
    for (int t = 1; t <= Song().NumTracks; ++t) {
        MixerStrip* s = Panel->Strip(t);
        if (!s) continue;
        QPalette palette = s->MixEditStd->palette();
        palette.setColor(QPalette::Base, Track(t).Selected ? button : window);
        s->MixEditStd->setPalette(palette);
        for (QLineEdit* e : s->MixEdit)
            e->setPalette(palette);
    }
}

void MainWindowMixer::GridSelected(int track) {
    ColourFields();
    MixerStrip* s = Panel->Strip(track);
    MixerUpDown& ud = *Panel->udMixer3;
    if (!s) {
        ud.hide();
        return;
    }
    // The up-down follows to the selected track's height and keeps its x, because it still edits
    // the same column.
    if (ud.isVisible()) ud.move(ud.x(), s->MixEdit[0]->y() + Px(11) - ud.height() / 2);
    ConfigureBar(track);
}

// ---- Kinds ----

void MainWindowMixer::ChooseKind(MixerKind kind, bool fromMenu) {
    if (kind == MixerKind::Pan && fromMenu) {
        const int focused = main_.GetFocusedTrack();
        if (focused >= 1 && Track(focused).PanSpreadType != 0) {
            // The menu click has already checked Pan, but a track with a spread type opens the pan
            // spread instead. The check mark therefore returns to the kind that the bars still
            // show.
            KindItems[size_t(kind_)]->setChecked(true);
            OpenPanSpread(focused);
            return;
        }
    }
    // kind_ changes before the bars are set up for it. Until the loop below is done, switching_
    // makes the barScrolled handler drop reports, which would mix a new kind with an old position.
    switching_ = true;
    kind_ = kind;
    KindItems[size_t(kind)]->setChecked(true);
    const MixerCaptions& c = CaptionsOf(kind);
    Panel->btnTrackExtras1->setText(c.Item);
    Panel->btnMixCustomVal->setText(c.Custom);
    Panel->btnMixMin->setText(c.Min);
    Panel->btnMixMin->setEnabled(true);
    Panel->btnMix0->setText(c.Mid);
    Panel->btnMixMax->setText(c.Max);
    for (int t = 1; t <= Song().NumTracks; ++t)
        ConfigureBar(t);
    switching_ = false;
    // A result of 0 leaves the up-down on the field it had.
    if (const int tag = UpDownTagOf(kind)) Panel->udMixer3->Tag = tag;
    if (!fromMenu) return;
    // These two kinds take the focus directly, because FocusMixer would also bring up the up-down
    // in the extended view.
    if (kind == MixerKind::TransposeAll || kind == MixerKind::LPFilter) {
        if (main_.PageControl1->currentWidget() == main_.tabTracksInfo)
            Panel->MixerPageControl->setFocus();
    } else {
        FocusMixer();
    }
}

// The answer comes from the menu's check marks and not from kind_, so code that changes one has to
// change the other.
QString MainWindowMixer::GetMixerValueKind() const {
    for (QAction* item : KindItems)
        if (item->isChecked()) return item->text();
    return {};
}

void MainWindowMixer::FocusMixer() {
    if (main_.PageControl1->currentWidget() != main_.tabTracksInfo) return;
    Panel->MixerPageControl->setFocus();
    if (Panel->Extended()) ShowMixerUpDown();
}

// ---- Applying values ----

void MainWindowMixer::ApplyTrackBar(int track) {
    if (MixerStrip* s = Panel->Strip(track)) ApplyValue(kind_, track, s->TrackBar->value());
}

// ApplyMixerValue changes the song and reports which tracks it touched. It asks through the
// callback whether a track has a strip, and gets the focused track as well as the moved one.
void MainWindowMixer::ApplyValue(MixerKind kind, int track, int value) {
    if (track < 1 || track > Song().NumTracks) return;
    ShowChange(kind, track, value,
               ApplyMixerValue(kind, track, value, main_.GetFocusedTrack(),
                               [this](int t) { return HasStrip(t); }));
}

// Displays a value that the song already holds, without applying it. The moved track is given as
// 0, which matches no track, so the track's own bar is set as well.
void MainWindowMixer::ShowSetValue(MixerKind kind, int track) {
    if (track < 1 || track > Song().NumTracks || !HasStrip(track)) return;
    MixerChange change;
    change.Changed.push_back(track);
    if (kind == MixerKind::Pan) change.PanChanged.push_back(track);
    ShowChange(kind, 0, TrackValue(Track(track), kind), change);
}

void MainWindowMixer::ShowChange(MixerKind kind, int movedTrack, int value,
                                 const MixerChange& change) {
    // A pan typed while the bars show volume changes the texts but leaves the bars alone. Bars
    // showing the common transpose also follow the transpose of a single track.
    const bool barShowsKind =
        kind == kind_ || (kind == MixerKind::Transpose && kind_ == MixerKind::TransposeAll);
    for (int t : change.Changed) {
        ShowTexts(t);
        // The moved track's bar is skipped because it is taken to stand at the value already;
        // callers that start from a field or a button have to set it themselves.
        if (MixerStrip* s = Panel->Strip(t); s && barShowsKind && t != movedTrack) {
            QSignalBlocker block(s->TrackBar);
            s->TrackBar->setValue(value);
        }
    }
    // Every strip's bar shows the common transpose.
    if (kind == MixerKind::TransposeAll)
        for (int t = 1; t <= Song().NumTracks; ++t)
            if (MixerStrip* s = Panel->Strip(t)) {
                QSignalBlocker block(s->TrackBar);
                s->TrackBar->setValue(value);
            }
    // Pan changes are heard at once.
    for (int t : change.PanChanged) {
        const TrackInfoRec& ti = Track(t);
        if (main_.Ws.Render) main_.Ws.Render->ChangePan(ti.MidiChnl, ti.NewPan);
        if (main_.Ws.Live) main_.Ws.Live->ChangePan(ti.MidiChnl, ti.NewPan);
    }
    main_.TrackInfoGrid->Refresh();
    main_.ArrHasChanged(true);
}

// ---- Fields and the up-down ----

void MainWindowMixer::MixEditEnter(int track, int index) {
    // Index 0 is the standard field, which shows the current kind. From 1 on the extended fields
    // have kinds of their own, so entering one switches the kind.
    if (index >= 1) {
        kind_ = KindOfField(index);
        KindItems[size_t(kind_)]->setChecked(true);
        Panel->btnTrackExtras1->setText(CaptionsOf(kind_).Item);
    }
    // The tag names the field that the up-down edits; 0 makes udMixer3Click ask the user to pick a
    // field first.
    Panel->udMixer3->Tag = index;
    const Qt::KeyboardModifiers held = Modifiers();
    TrackList& grid = *main_.TrackInfoGrid;
    if (held & Qt::ControlModifier) {
        Track(track).Selected = true;
        grid.Tag = track;
    } else if (held & Qt::ShiftModifier) {
        // The rows from the current row to the entered one.
        const int current = grid.CurrentGridRow();
        const int row = Track(track).GridRow;
        // Entering row 3 while row 6 is current selects the tracks with strips in rows 3 to 6 and
        // deselects those outside. The entered track is selected in either case.
        for (int t = 1; t <= Song().NumTracks; ++t) {
            const int r = Track(t).GridRow;
            Track(t).Selected = t == track || (HasStrip(t) && r >= std::min(row, current) &&
                                               r <= std::max(row, current));
        }
    } else if (!Track(track).Selected) {
        // A track that is selected already keeps the whole selection, so that a value typed next
        // can reach the group.
        main_.SetTracksInfoGridRow(track);
    }
    grid.Refresh();
    ColourFields();
    ShowMixerUpDown();
}

void MainWindowMixer::MixEditCommit(int track, int index) {
    MixerStrip* s = Panel->Strip(track);
    // The message box below can take the focus from the field and so bring a second commit;
    // committing_ turns that one away.
    if (!s || committing_) return;
    QLineEdit* edit = index == 0 ? s->MixEditStd : s->MixEdit[size_t(index - 1)];
    const MixerKind kind = index == 0 ? kind_ : KindOfField(index);
    const TypedValue typed = ReadTypedValue(kind, edit->text().toStdString());
    if (typed.outcome == TypedValue::Ignored) return;
    committing_ = true;
    if (typed.outcome == TypedValue::Invalid) {
        MessageDlg("Invalid number", DlgType::Error, mbOK);
        // The field shows the value again, so leaving it does not ask twice.
        ShowTexts(track);
    } else {
        // The bar is set here because ShowChange leaves out the bar of the moved track. A value of
        // another kind than the bars show must not reach it.
        if (kind == kind_) {
            QSignalBlocker block(s->TrackBar);
            s->TrackBar->setValue(typed.value);
        }
        ApplyValue(kind, track, typed.value);
        ShowTexts(track);
    }
    committing_ = false;
}

// Fills the up-down from the focused track and puts it at the field named by its tag. Without
// tracks, without a strip for the focused track, or with a tag outside the extended fields it
// stays as it is.
void MainWindowMixer::ShowMixerUpDown() {
    MixerUpDown& ud = *Panel->udMixer3;
    const int focused = main_.GetFocusedTrack();
    MixerStrip* s = Panel->Strip(focused);
    if (Song().NumTracks == 0 || !s || ud.Tag < 1 || ud.Tag > kExtendedFields) return;
    const MixerKind kind = KindOfField(ud.Tag);
    const MixerRange r = RangeOf(kind);
    ud.SetRange(ud.Tag == 1 ? 0 : r.Min, ud.Tag == 1 ? 1600 : r.Max);
    ud.SetPosition(TrackValue(Track(focused), kind));
    // False keeps ChooseKind from moving the focus, which would lead back into this method through
    // FocusMixer.
    if (kind != kind_) ChooseKind(kind, false);
    QLineEdit* field = s->MixEdit[size_t(ud.Tag - 1)];
    // At field 4 the up-down stands to the left: with the field at x 200 and a width of 20 it
    // starts at 180. For the other fields it starts at the field's own left edge.
    const int left = ud.Tag == 4 ? field->x() - ud.width() : field->x();
    ud.move(left, field->y() - ud.height() / 2 + Px(8));
    ud.show();
    ud.raise();
}

void MainWindowMixer::udMixer3Click() {
    MixerUpDown& ud = *Panel->udMixer3;
    if (ud.Tag == 0) {
        // Told once the click has ended, as a posted message is.
        QMetaObject::invokeMethod(
            this,
            [] {
                MessageDlg("Click on a value you want to edit at first!", DlgType::Information,
                           mbOK);
            },
            Qt::QueuedConnection);
        return;
    }
    // The focused track leads when it has a strip, otherwise the first selected one; with neither
    // the click has no effect.
    const int source =
        HasStrip(main_.GetFocusedTrack()) ? main_.GetFocusedTrack() : FirstSelectedStrip();
    if (source == 0) return;
    ApplyValue(KindOfField(ud.Tag), source, ud.Position());
}

void MainWindowMixer::StepUp1Click(bool up, bool coarse) {
    const int focused = main_.GetFocusedTrack();
    MixerStrip* s = Panel->Strip(focused);
    if (!s) return;
    const MixerRange r = RangeOf(kind_);
    if (Panel->Extended()) {
        MixerUpDown& ud = *Panel->udMixer3;
        if (!ud.isVisible()) {
            // A hidden up-down has no field in use, so stepping begins with field 1, and
            // ShowMixerUpDown loads the focused track's value for it.
            ud.Tag = 1;
            ShowMixerUpDown();
        }
        const int value = StepValue(r, ud.Position(), up, coarse);
        // An unchanged value ends the step here, since applying it would still mark the
        // arrangement as changed.
        if (value == ud.Position()) return;
        ud.SetPosition(value);
        udMixer3Click();
        return;
    }
    const int value = StepValue(r, s->TrackBar->value(), up, coarse);
    if (value == s->TrackBar->value()) return;
    {
        // The blocker keeps the bar from reporting the move, so the value is applied once, by
        // ApplyTrackBar below.
        QSignalBlocker block(s->TrackBar);
        s->TrackBar->setValue(value);
    }
    ApplyTrackBar(focused);
}

void MainWindowMixer::MixerPageControlChange() {
    MixerUpDown& ud = *Panel->udMixer3;
    // RebuildStrips comes through here as well, so a rebuild sends the up-down back to its resting
    // place and the user has to enter a field again.
    ud.move(Px(108), Px(22));
    ud.Tag = 0;
    ud.hide();
    if (Song().NumTracks == 0 || main_.Doc.FileLoading) return;
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (Panel->Strip(t)) Panel->Extended() ? ShowTexts(t) : ConfigureBar(t);
    ColourFields();
}

// ---- Quick values ----

void MainWindowMixer::Minimum1Click(std::optional<QuickValue> which, QWidget* askUnder) {
    // With DontAsk set the stored custom value is used at once, and holding Ctrl brings the window
    // back for that click. The first use for a slot asks in any case.
    const bool ask = !User.DontAsk || (Modifiers() & Qt::ControlModifier);
    int first = 0;
    for (int t = 1; t <= Song().NumTracks && !first; ++t)
        if (HasStrip(t)) first = t;
    if (!first) return;
    int value = 0;
    if (which) {
        value = QuickValueOf(kind_, *which);
    } else {
        const int slot = CustomSlot(kind_);
        if (ask || User.FirstUse[size_t(slot)]) {
            const auto answer =
                AskCustomValue({kind_, User.Values[size_t(slot)],
                                askUnder ? askUnder : Panel->btnMixCustomVal, User.DontAsk});
            // Cancelling leaves the stored value, the first-use mark and the tracks as they were.
            if (!answer) return;
            User.Values[size_t(slot)] = answer->Value;
            User.FirstUse[size_t(slot)] = false;
            User.DontAsk = answer->DontAsk;
        }
        value = User.Values[size_t(slot)];
    }
    const MixerRange r = RangeOf(kind_);
    // The stored value may lie outside the kind's range: with a range of 0 to 127, a stored 200
    // would be applied as 127.
    value = std::clamp(value, r.Min, r.Max);
    // The first selected strip leads; with nothing selected the first strip there is takes its
    // place, so the buttons work without a selection.
    const int track = FirstSelectedStrip() ? FirstSelectedStrip() : first;
    MixerStrip* s = Panel->Strip(track);
    {
        QSignalBlocker block(s->TrackBar);
        s->TrackBar->setValue(value);
    }
    // In the extended view these kinds go through the up-down: its range and position are set
    // first and udMixer3Click applies them, so the up-down shows the value that the tracks get.
    const bool upDownKind =
        kind_ == MixerKind::Volume || kind_ == MixerKind::Pan || kind_ == MixerKind::VelDyn;
    if (Panel->Extended() && upDownKind) {
        Panel->udMixer3->Tag = UpDownTagOf(kind_);
        Panel->udMixer3->SetRange(r.Min, r.Max);
        Panel->udMixer3->SetPosition(value);
        udMixer3Click();
    } else {
        // In either view the value reaches every selected track.
        ApplyValue(kind_, track, value);
    }
}

// ---- Play switches ----

void MainWindowMixer::TellEngine(int track) {
    // Ends notes still sounding on a track that has just been silenced. The render comes first,
    // and the live engine is told when there is no render.
    if (main_.Ws.Render)
        main_.Ws.Render->TrackNotesOff(track);
    else if (main_.Ws.Live)
        main_.Ws.Live->TrackNotesOff(track);
}

void MainWindowMixer::SetImage(QToolButton* button, int image) {
    if (!button) return;
    // The number is kept on the button because the press handlers read the state back from it: 0
    // and 1 are mute off and on, 2 and 3 solo off and on, 4 and 5 the same for the solo of a
    // layer.
    button->setProperty("image", image);
    static const char* const looks[] = {
        "", "background:#c83c3c;color:white", "", "background:#f0c828", "", "background:#f0c828"};
    // A number outside the table takes the nearest look instead of reading past its end.
    button->setStyleSheet(looks[std::clamp(image, 0, 5)]);
}

void MainWindowMixer::MuteTracksClick(bool activation) {
    for (int t : MuteSelectedTracks(activation))
        TellEngine(t);
    UpdateMuteSoloButtons();
}

void MainWindowMixer::SoloClick() {
    GridFocus focus{main_.TrackInfoGrid->CurrentGridRow(), main_.TrackInfoGrid->Tag};
    const int focused = main_.GetFocusedTrack();
    auto selected = [&focus](int t) { return IsTrackSelected(t, focus) >= 0; };
    const SoloOutcome out = SoloTracks(focused, selected);
    if (!out.Acted) return;
    // The tracks that the solo has silenced may still have notes sounding, so the engine is told
    // about each of them.
    for (int t : out.Silenced)
        TellEngine(t);
    UpdateMuteSoloButtons();
    if (out.Undone) return;
    int count = 0, only = 0;
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (selected(t)) {
            ++count;
            only = t;
        }
    // With several selected tracks there is no single one for the marker, and while a render runs
    // the marker is left alone.
    if (count == 1 && !main_.RenderRunning()) SelectTrackMarker(only);
}

void MainWindowMixer::PlayAllClick() {
    PlayAllTracks();
    UpdateMuteSoloButtons();
}

void MainWindowMixer::MutePlayLayers1Click() {
    if (MutePlayLayers(main_.GetFocusedTrack())) UpdateMuteSoloButtons();
}

void MainWindowMixer::MuteButtonMouseDown(int track) {
    // MuteTracksClick works on the selection, so the pressed track has to join it first. A press
    // on one of several selected tracks therefore acts on the group.
    Track(track).Selected = true;
    main_.TrackInfoGrid->SetCurrentGridRow(Track(track).GridRow);
    QToolButton* mute = main_.TrackInfoGrid->RowButtons(track).btnMute;
    // The look flips at once; UpdateMuteSoloButtons, run by MuteTracksClick, then sets it from the
    // track's real Play state.
    SetImage(mute, mute && mute->property("image").toInt() == 1 ? 0 : 1);
    MuteTracksClick(false);
}

void MainWindowMixer::SoloButtonMouseDown(int track) {
    Track(track).Selected = true;
    QToolButton* solo = main_.TrackInfoGrid->RowButtons(track).btnSolo;
    SetImage(solo, solo && solo->property("image").toInt() == 2 ? 3 : 2);
    // The row is made current before SoloClick, which takes the grid's current row and the focused
    // track as its starting point.
    main_.TrackInfoGrid->SetCurrentGridRow(Track(track).GridRow);
    SoloClick();
}

void MainWindowMixer::LayerSoloButtonMouseDown(int track) {
    TrackList& grid = *main_.TrackInfoGrid;
    QToolButton* solo = grid.RowButtons(track).btnSolo;
    // Image 5 is a layer's solo switched on, so pressing it then turns the solo off; another
    // image, or no button, turns it on.
    const bool on = !(solo && solo->property("image").toInt() == 5);
    SetImage(solo, on ? 5 : 4);
    Track(track).Selected = true;
    grid.SetCurrentGridRow(Track(track).GridRow);
    LayerSolo(track, on);
    const uint16_t parent = Track(track).ParentTrack;
    for (int t = 1; t <= Song().NumTracks; ++t) {
        // The parent is found by its original number among the MIDI tracks, and its mute button
        // follows its own Play flag. Other layers of that parent show as muted while this solo is
        // on: with layers 10 and 11 of one parent, pressing solo on 10 marks 11 as muted.
        const bool parentTrack = t <= Song().NumMidiTracks && Track(t).OrigTrack == parent;
        const bool otherLayer = t != track && IsLayerTrack(t) && Track(t).ParentTrack == parent;
        if (parentTrack)
            SetImage(grid.RowButtons(t).btnMute, Track(t).Play ? 0 : 1);
        else if (otherLayer)
            SetImage(grid.RowButtons(t).btnMute, on ? 1 : 0);
    }
    grid.Refresh();
    main_.ArrHasChanged(true);
    main_.EnableButtons1(0, false);
}

void MainWindowMixer::UpdateMuteSoloButtons() {
    TrackList& grid = *main_.TrackInfoGrid;
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (QToolButton* mute = grid.RowButtons(t).btnMute) {
            SetImage(mute, Track(t).Play ? 0 : 1);
            // An inactive track cannot be switched by its mute button until it is active again.
            mute->setEnabled(Track(t).Active);
        }
    const SoloButtonsState state = DecideSoloButtons();
    for (int t = 1; t <= Song().NumTracks; ++t) {
        QToolButton* solo = grid.RowButtons(t).btnSolo;
        const bool layer = IsLayerTrack(t);
        // A solo button that neither case covers keeps its present look.
        if (state.AllOff)
            SetImage(solo, layer ? 4 : 2);
        else if (t == state.OnTrack)
            SetImage(solo, layer ? 5 : 3);
    }
    grid.Refresh();
    if (Song().NumTracks > 0) main_.EnableButtons1(0, false);
}

void MainWindowMixer::WireRowButtons() {
    TrackList& grid = *main_.TrackInfoGrid;
    for (int t = 1; t <= Song().NumTracks; ++t) {
        const TrackRowButtons& b = grid.RowButtons(t);
        // A rebuild may leave a button in place, so a property marks those that are connected. A
        // second connection would handle one press twice and toggle the track back.
        if (b.btnMute && !b.btnMute->property("wired").toBool()) {
            b.btnMute->setProperty("wired", true);
            connect(b.btnMute, &QToolButton::pressed, this, [this, t] { MuteButtonMouseDown(t); });
        }
        if (b.btnSolo && !b.btnSolo->property("wired").toBool()) {
            b.btnSolo->setProperty("wired", true);
            connect(b.btnSolo, &QToolButton::pressed, this, [this, t] {
                // Asked at the time of the press, so a track that has become a layer since the
                // wiring gets the layer's handling.
                if (IsLayerTrack(t))
                    LayerSoloButtonMouseDown(t);
                else
                    SoloButtonMouseDown(t);
            });
        }
    }
}

void MainWindowMixer::TrackInfoGridDblClick() {
    // With the option at 0 the double click toggles the track's playing; another value makes it a
    // solo.
    if (main_.Ws.Options.TrackDoubleClick != 0) {
        SoloClick();
        return;
    }
    const int track = main_.GetFocusedTrack();
    if (track < 1 || track > Song().NumTracks || !Track(track).Active) return;
    if (ToggleTrackPlay(track)) {
        // Both engines hear it, as the double click has always told them.
        if (main_.Ws.Render) main_.Ws.Render->TrackNotesOff(track);
        if (main_.Ws.Live) main_.Ws.Live->TrackNotesOff(track);
        main_.TrackInfoGrid->RefreshActivity();
    }
    UpdateMuteSoloButtons();
}

void MainWindowMixer::cbVoiceLimitChange(bool user) {
    if (!cbVoiceLimit) return;
    const int last = cbVoiceLimit->count() - 1;
    // The last entry cannot stay chosen and falls back to the first. Setting the index does not
    // send activated, so this method is not entered again.
    if (cbVoiceLimit->currentIndex() == last) cbVoiceLimit->setCurrentIndex(0);
    int32_t tag = 0;
    const std::vector<int32_t> values = VoiceLimitValues(VoiceLimitItems(), tag);
    const int entry = cbVoiceLimit->currentIndex();
    // The first entry is stored as -1. Later ones are looked up by position, so the values have to
    // run parallel to the box's items.
    main_.Settings.VoiceLimit = entry <= 0 ? -1 : values[size_t(entry)];
    if (!user) return;
    // With an arrangement open the new limit counts as a change to it; without one it is written
    // to the program's settings file.
    if (main_.Doc.HasArrangement) {
        main_.ArrHasChanged(true);
    } else {
        // A write failure is ignored.
        DirectIniFile(Common().IniFileName)
            .WriteInteger("Options", "Max polyphony", main_.Settings.VoiceLimit);
    }
}

void InstallTrackMixer(TMainForm& main) {
    new MainWindowMixer(main);
}

MainWindowMixer& MixerOf(TMainForm& main) {
    // Only direct children of the window are searched and the result is used unchecked, so
    // InstallTrackMixer has to run before the first call.
    return *main.findChild<MainWindowMixer*>("MainWindowMixer", Qt::FindDirectChildrenOnly);
}

} // namespace tv
