/*
 * Runs a practice session on top of the Synth Rack by setting the rack's own controls. FormShow
 * stops playback, saves the rack's range and loop boxes and loads range_ from them; FormHide puts
 * the saved values back. In between, range_ holds the practice range: edits and commands change
 * it, ToEdits shows the result, and btnPlayClick copies it to the rack. Speed and repeat changes
 * go to the rack at once. Played positions come in through PlayPosition and feed the commands that
 * copy the position into the range.
 */
#include "app/synth_rack/practice_window.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/practice_shortcuts_dialog.h"
#include "app/synth_rack/speed_factor_panel.h"
#include "app/synth_rack/synth_form.h"
#include "core/common.h"
#include "core/midi_io.h"
#include "core/song.h"
#include "engine/render_globals.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "player/practice_shortcuts.h"
#include "player/speed_factor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace tv {
namespace {

// Given to range_ as its source of bar lengths. Without a loaded MidiIO a bar counts 4 beats, so
// the range can be used before there is a song.
int BeatsOf(int bar) {
    const SongGlobals& song = Song();
    return song.MidiIO ? song.MidiIO->GetBeatsPerBar(bar) : 4;
}

QSpinBox* RangeEdit(QWidget* parent, const char* name, const char* hint) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    edit->setKeyboardTracking(false); // a typed number counts when it is complete
    return edit;
}

QLineEdit* ReadOnlyField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    return field;
}

// A key a focused number edit needs for typing: a digit or a decimal separator.
bool TypesIntoEdit(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key.text();
    return text.size() == 1 && (text[0].isDigit() || text[0] == '.' || text[0] == ',');
}

} // namespace

// The rack must already own its play-range and speed panels, since both are looked up and
// dereferenced here. The order of the calls matters too: Connect needs the controls, and
// LoadShortcuts overwrites keys on the actions that BuildMenu creates.
TfPontaro::TfPontaro(Workspace& ws, TMainForm& main, TSynthForm& rack)
    : QDialog(&main), ws_(ws), main_(main), rack_(rack),
      rackRange_(*rack.findChild<TPlayRangePanel*>()),
      rackSpeed_(*rack.findChild<TSpeedFactorPanel*>()), range_(BeatsOf) {
    setObjectName("fPontaro");
    setWindowTitle("The Pontaro system");
    BuildControls();
    BuildMenu();
    Connect();
    LoadShortcuts();
}

// The filter sits on the application, not on a child of this window, so it is taken off here in
// case the window is destroyed while shown. Removing a filter that is not installed does nothing.
TfPontaro::~TfPontaro() {
    qApp->removeEventFilter(this);
}

void TfPontaro::BuildControls() {
    auto* column = new QVBoxLayout(this);

    auto* bpm = new QGroupBox("Beats Per Minute", this);
    bpm->setToolTip("Use Ctrl+Shift+U/J or Ctrl+U/J to change speed");
    auto* bpmRow = new QFormLayout(bpm);
    Original_BPM = ReadOnlyField(bpm, "Original_BPM");
    New_BPM = ReadOnlyField(bpm, "New_BPM");
    Speed_factor = new QDoubleSpinBox(bpm);
    Speed_factor->setObjectName("Speed_factor");
    Speed_factor->setRange(kMinSpeedFactor, kMaxSpeedFactor);
    Speed_factor->setSingleStep(0.1);
    Speed_factor->setDecimals(2);
    Speed_factor->setKeyboardTracking(false);
    bpmRow->addRow("Old BPM", Original_BPM);
    bpmRow->addRow("New BPM", New_BPM);
    bpmRow->addRow("Speed factor", Speed_factor);
    column->addWidget(bpm);

    auto* range = new QGroupBox("Play range", this);
    auto* rangeColumn = new QVBoxLayout(range);
    auto* change = new QGroupBox("When using shortcut keys, change:", range);
    auto* changeRow = new QHBoxLayout(change);
    const char* captions[] = {"&From", "&Both", "&To"};
    // The buttons run From, Both, To, while the menu's commands 20 to 22 run From, To, Both.
    // SetChangeWhat and Connect translate between the two orders.
    for (size_t i = 0; i < rgChange.size(); ++i) {
        rgChange[i] = new QRadioButton(captions[i], change);
        changeRow->addWidget(rgChange[i]);
    }
    rgChange[0]->setChecked(true);
    rangeColumn->addWidget(change);
    auto* edits = new QFormLayout;
    Bar_From = RangeEdit(range, "Bar_From", "From Bar");
    Beat_From = RangeEdit(range, "Beat_From", "From Beat");
    Bar_To = RangeEdit(range, "Bar_To", "To Bar");
    Beat_To = RangeEdit(range, "Beat_To", "To Beat");
    edits->addRow("From Bar", Bar_From);
    edits->addRow("From Beat", Beat_From);
    edits->addRow("To Bar", Bar_To);
    edits->addRow("To Beat", Beat_To);
    rangeColumn->addLayout(edits);
    column->addWidget(range);

    auto* position = new QGroupBox("Playback position (Bar:Beat)", this);
    auto* positionColumn = new QVBoxLayout(position);
    auto* transport = new QHBoxLayout;
    btnPlay = new QPushButton("&Play", position);
    btnPlay->setObjectName("btnPlay");
    btnPause = new QPushButton("Pa&use", position);
    btnPause->setObjectName("btnPause");
    btnPause->setEnabled(false);
    cbRepeat = new QCheckBox("&Repeat", position);
    cbRepeat->setObjectName("cbRepeat");
    transport->addWidget(btnPlay);
    transport->addWidget(btnPause);
    transport->addWidget(cbRepeat);
    positionColumn->addLayout(transport);
    auto* now = new QHBoxLayout;
    now->addWidget(new QLabel("Current position", position));
    stPlayPos = new QLabel("0001:01", position);
    stPlayPos->setObjectName("stPlayPos");
    stPlayPos->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    now->addWidget(stPlayPos, 1);
    positionColumn->addLayout(now);
    positionColumn->addWidget(new QLabel("Copy current position to...", position));
    auto* copy = new QHBoxLayout;
    btnPosToFrom = new QPushButton("'From' Bar && Beat", position);
    btnPosToFrom->setObjectName("btnPosToFrom");
    btnPosToTo = new QPushButton("'To' Bar && Beat", position);
    btnPosToTo->setObjectName("btnPosToTo");
    copy->addWidget(btnPosToFrom);
    copy->addWidget(btnPosToTo);
    positionColumn->addLayout(copy);
    column->addWidget(position);

    stRenderInfo = new QLabel(this);
    stRenderInfo->setObjectName("stRenderInfo");
    column->addWidget(stRenderInfo);
    btnClose = new QPushButton("&Close", this);
    btnClose->setObjectName("btnClose");
    btnClose->setAutoDefault(false);
    column->addWidget(btnClose, 0, Qt::AlignRight);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a number edit
    // would then press one of them, for instance starting playback instead of just completing the
    // number.
    for (QPushButton* b : {btnPlay, btnPause, btnPosToFrom, btnPosToTo})
        b->setAutoDefault(false);
}

// Creates one action per numbered command, and its index in Commands is the number RunCommand
// expects. The keys set here are the built-in ones; LoadShortcuts may replace them later.
void TfPontaro::BuildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    changeItems_ = new QActionGroup(this);
    const auto& commands = PracticeCommands();
    for (int n = 0; n < kPracticeCommandCount; ++n) {
        QAction* item = PopupMenu1->addAction(commands[size_t(n)].Name);
        item->setData(n);
        item->setShortcut(QKeySequence(commands[size_t(n)].Keys));
        connect(item, &QAction::triggered, this, [this, n] { RunCommand(n); });
        // Commands 20 to 22 choose which end the shortcut keys change. The action group is
        // exclusive, so checking one unchecks the other two.
        if (n >= 20) {
            item->setCheckable(true);
            changeItems_->addAction(item);
        }
        addAction(item); // the keys work anywhere in the window
        Commands[size_t(n)] = item;
    }
    Commands[20]->setChecked(true);
    PopupMenu1->addSeparator();
    struct SpeedItem {
        const char* caption;
        const char* keys;
        double step;
        bool up, shown;
    };
    // The list lives only as long as this loop, so each handler captures its entry by value.
    for (const SpeedItem& s : {SpeedItem{"Increase speed", "Ctrl+Shift+U", 0.1, true, true},
                               SpeedItem{"Increase speed - Fine", "Ctrl+U", 0.01, true, false},
                               SpeedItem{"Decrease speed", "Ctrl+Shift+J", 0.1, false, true},
                               SpeedItem{"Decrease speed - Fine", "Ctrl+J", 0.01, false, false}}) {
        auto* item = new QAction(s.caption, this);
        item->setShortcut(QKeySequence(s.keys));
        connect(item, &QAction::triggered, this, [this, s] { SpeedStep(s.step, s.up); });
        addAction(item);
        if (s.shown) PopupMenu1->addAction(item); // the fine steps have keys only
    }
    QAction* keys = PopupMenu1->addAction("Keyboard shortcuts");
    keys->setShortcut(QKeySequence(Qt::Key_F10));
    connect(keys, &QAction::triggered, this, &TfPontaro::ShowShortcutsDialog);
    addAction(keys);
}

void TfPontaro::Connect() {
    // Every change of the factor ends here, whether typed, stepped or set by SpeedStep; only
    // FormShow blocks the signal.
    connect(Speed_factor, &QDoubleSpinBox::valueChanged, this, [this] { ApplySpeed(); });
    const PracticeEnds ends[] = {PracticeEnds::From, PracticeEnds::Both, PracticeEnds::To};
    // Connected to clicked and not to toggled, because SetChangeWhat checks these buttons itself
    // and must not be called again by that.
    for (size_t i = 0; i < rgChange.size(); ++i)
        connect(rgChange[i], &QRadioButton::clicked, this,
                [this, e = ends[i]] { SetChangeWhat(e); });
    // The edits' signals come from the user only: the window sets them with signals blocked.
    connect(Bar_From, &QSpinBox::valueChanged, this, [this](int v) {
        range_.SetFromBar(v, true); // a refused bar shows its old value again
        ToEdits();
    });
    connect(Bar_To, &QSpinBox::valueChanged, this, [this](int v) {
        range_.SetToBar(v, true);
        ToEdits();
    });
    connect(Beat_From, &QSpinBox::valueChanged, this, [this](int v) {
        range_.SetFromBeat(v, true);
        ToEdits();
    });
    connect(Beat_To, &QSpinBox::valueChanged, this, [this](int v) {
        range_.SetToBeat(v, true);
        ToEdits();
    });
    connect(btnPlay, &QPushButton::clicked, this, &TfPontaro::btnPlayClick);
    connect(btnPause, &QPushButton::clicked, this, &TfPontaro::btnPauseClick);
    connect(cbRepeat, &QCheckBox::toggled, this, &TfPontaro::RepeatChanged);
    // The two copy buttons run commands 14 and 15, so button, menu item and key share one path.
    connect(btnPosToFrom, &QPushButton::clicked, this, [this] { RunCommand(14); });
    connect(btnPosToTo, &QPushButton::clicked, this, [this] { RunCommand(15); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

// ---- Shortcuts -------------------------------------------------------------------------

void TfPontaro::LoadShortcuts() {
    const std::string path = PracticeShortcutFile(Common().DataFolder, Common().AppFolder);
    if (path.empty()) return; // the designed keys stay
    const MemIniFile file(path);
    for (int n = 0; n < kPracticeCommandCount; ++n) {
        const std::optional<std::string> text = PracticeShortcutOf(file, n);
        const QKeySequence keys = text ? ReadableShortcut(*text) : QKeySequence();
        // A missing or unreadable entry leaves the key the action has now. After an edit in the
        // shortcuts dialog that is the key from the previous load, not necessarily the built-in
        // one.
        if (keys.isEmpty()) continue;
        Commands[size_t(n)]->setShortcut(keys);
        // Command 0 closes this window. Its key also goes to the main window's menu item, so the
        // same key opens and closes it.
        if (n != 0) continue;
        if (auto* item = main_.findChild<QAction*>("Pontaro1")) item->setShortcut(keys);
    }
}

void TfPontaro::ShowShortcutsDialog() {
    {
        // The inner block destroys the dialog before the keys are loaded again. The file is reread
        // however the dialog was left, which changes nothing if it was not written.
        TfPontaroComs dialog(this);
        dialog.exec();
    }
    LoadShortcuts();
}

// ---- Show and hide ---------------------------------------------------------------------

void TfPontaro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event can come again without a hide through done, as when the window is restored from
    // minimized. A second FormShow would then save the practice settings over the rack's own.
    if (!shown_) FormShow();
}

// Takes over the rack. Playback stops first, then the rack's range is read into range_ and the
// saved fields, and the loop boxes are saved before they are cleared. FormHide relies on these
// saved values.
void TfPontaro::FormShow() {
    shown_ = true;
    qApp->installEventFilter(this);
    btnClose->setText("&Close (ESC)");
    // The main window's play button both starts and stops, so it is clicked only while something
    // plays.
    if (RackPlaying()) main_.btnPlayClick(main_.btnPlayToLine);
    SetPlayCaption(true);
    rackRange_.spedTicksStart->setValue(0);
    rackRange_.spedTicksStop->setValue(0);
    rackRange_.rbBarBeat->setChecked(true);

    const BarBeat from{rackRange_.spedBarStart->value(), rackRange_.spedBeatStart->value()};
    const BarBeat to{rackRange_.spedBarStop->value(), rackRange_.spedBeatStop->value()};
    range_.Reset(from, to, rackRange_.spedBarStop->maximum());
    // The played position starts at the range start, so copying it before anything has played
    // gives a valid bar and beat.
    PPBar = BarStart0 = uint16_t(from.Bar);
    PPBeat = BeatStart0 = uint16_t(from.Beat);
    BarStop0 = uint16_t(to.Bar);
    BeatStop0 = uint16_t(to.Beat);
    ToEdits();

    // These must be read before the loop below clears the boxes; otherwise FormHide would leave
    // all three unchecked.
    SynthForm_cbLoop = rackRange_.cbLoop->isChecked();
    SynthForm_cbStartLoopFrom = rackRange_.cbStartLoopFrom->isChecked();
    SynthForm_cbContAfterLoop = rackRange_.cbContAfterLoop->isChecked();
    for (QCheckBox* box :
         {rackRange_.cbLoop, rackRange_.cbStartLoopFrom, rackRange_.cbContAfterLoop})
        box->setChecked(false);
    {
        const QSignalBlocker quiet(cbRepeat);
        cbRepeat->setChecked(false);
    }
    {
        // The edit keeps two decimals. Unblocked, a rack factor of 1.234 would show as 1.23 and
        // ApplySpeed would write 1.23 back to the rack just by opening the window.
        const QSignalBlocker quiet(Speed_factor);
        Speed_factor->setValue(rackSpeed_.Factor());
    }
    New_BPM->setText(QString::fromStdString(Format("%.1f", rackSpeed_.spedNewBPM->value())));
    Original_BPM->setText(rackSpeed_.stBPM->text());
    btnPlay->setFocus();
}

// Runs while the window is still visible, so that giving the rack its settings back marks
// no change of the arrangement.
void TfPontaro::FormHide() {
    shown_ = false;
    qApp->removeEventFilter(this);
    CannotClose = false;
    // Gives back the range saved by FormShow, not the practised one. The speed factor is not
    // saved, so the last one chosen stays in the rack.
    SetRackRange({BarStart0, BeatStart0}, {BarStop0, BeatStop0});
    rackRange_.cbLoop->setChecked(SynthForm_cbLoop);
    rackRange_.cbStartLoopFrom->setChecked(SynthForm_cbStartLoopFrom);
    rackRange_.cbContAfterLoop->setChecked(SynthForm_cbContAfterLoop);
    if (RackPlaying()) main_.btnPlayClick(main_.btnPlayToLine);
    btnPause->setEnabled(false);
}

// Close button, Esc and title bar all arrive here, since closing a visible QDialog rejects it and
// that calls done. A refused close returns before the base class hides the window. The refusal is
// used up at once, so the next attempt succeeds.
void TfPontaro::done(int result) {
    if (CannotClose) {
        CannotClose = false;
        return;
    }
    if (shown_) FormHide();
    QDialog::done(result);
}

// Esc closes on its key up; C (alone or with Shift) refuses the close it would cause. The
// number edits keep the digits they are typed with; every other command key works anywhere.
bool TfPontaro::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the key events of the whole application; those for other windows, including
    // popup menus, pass untouched.
    if (!widget || widget->window() != this) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // The flag is set by the shortcut override and the key press and cleared by the release, so it
    // covers the time in which done may be called because of this key.
    if (key->key() == Qt::Key_C && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        // The close a C would cause comes before its key up.
        CannotClose = type != QEvent::KeyRelease;
    } else if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        // Holding Esc produces auto-repeated releases, which are skipped so that only the real one
        // closes. Press and release are both swallowed, because QDialog would otherwise close on
        // the press.
        if (type == QEvent::KeyRelease && !key->isAutoRepeat()) close();
        return type != QEvent::ShortcutOverride;
    }
    // A focused number edit may claim a key by accepting its shortcut override, and the command
    // would then not run. Digits and separators are left to the edit: a plain 7 types a 7, even if
    // a command uses that key, while Ctrl+7 goes on to the comparison below.
    if (type != QEvent::ShortcutOverride || !qobject_cast<QAbstractSpinBox*>(widget) ||
        TypesIntoEdit(*key))
        return false;
    const QKeySequence pressed(key->keyCombination());
    // BuildMenu adds each command, speed step and the shortcuts dialog's action to the window, so
    // this list also covers the fine speed steps that the menu does not show.
    for (const QAction* item : actions())
        if (item->shortcut() == pressed) return true; // left unaccepted: the shortcut runs
    return false;
}

void TfPontaro::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
}

// ---- Commands --------------------------------------------------------------------------

void TfPontaro::RunCommand(int command) {
    if (command == 0) {
        close();
        return;
    }
    // Commands 1 to 9 pass their own number on as the space, so command 4 calls SetSpace(4).
    if (command >= 1 && command <= 9) {
        range_.SetSpace(command);
    } else {
        // Cases that change range_ break and reach ToEdits at the end. The others return, as they
        // leave the range alone. A number outside 0 to 22 does nothing.
        switch (command) {
        case 10:
            range_.NextBar();
            break;
        case 11:
            range_.NextBeat();
            break;
        case 12:
            range_.PreviousBar();
            break;
        case 13:
            range_.PreviousBeat();
            break;
        case 14:
            range_.PositionToFrom(PlayedPosition());
            break;
        case 15:
            range_.PositionToTo(PlayedPosition());
            break;
        case 16:
            range_.CopyToToFrom();
            break;
        case 17:
            btnPlayClick();
            return;
        case 18:
            btnPauseClick();
            return;
        case 19:
            cbRepeat->toggle();
            return;
        case 20:
            SetChangeWhat(PracticeEnds::From);
            return;
        case 21:
            SetChangeWhat(PracticeEnds::To);
            return;
        case 22:
            SetChangeWhat(PracticeEnds::Both);
            return;
        default:
            return;
        }
    }
    ToEdits();
}

// Keeps range_, the radio buttons and the menu checks in step, whichever of them the choice came
// from. Both, for example, is button 1 but command 22. Checking them from code emits neither
// clicked nor triggered, so this does not call itself.
void TfPontaro::SetChangeWhat(PracticeEnds ends) {
    range_.ChangeWhat = ends;
    const size_t button = ends == PracticeEnds::From ? 0 : ends == PracticeEnds::Both ? 1 : 2;
    rgChange[button]->setChecked(true);
    const int item = ends == PracticeEnds::From ? 20 : ends == PracticeEnds::To ? 21 : 22;
    Commands[size_t(item)]->setChecked(true);
}

void TfPontaro::ToEdits() {
    // Unblocked, each setValue would run its handler, which changes range_ and calls ToEdits again
    // while the other edits still show old values.
    const QSignalBlocker b1(Bar_From), b2(Beat_From), b3(Bar_To), b4(Beat_To);
    const BarBeat from = range_.From(), to = range_.To();
    // Limits go in before values, because a spin box clamps to its current limits: with an old
    // maximum of 3, setting beat 4 would show 3. The beat limits follow from the bars, which may
    // differ in length.
    Bar_From->setRange(1, range_.BarMax());
    Bar_To->setRange(1, range_.BarMax());
    Beat_From->setRange(0, range_.BeatMax(from.Bar));
    Beat_To->setRange(0, range_.BeatMax(to.Bar));
    Bar_From->setValue(from.Bar);
    Beat_From->setValue(from.Beat);
    Bar_To->setValue(to.Bar);
    Beat_To->setValue(to.Beat);
}

// Clicks on the box and command 19 both arrive here through the toggled signal.
void TfPontaro::RepeatChanged(bool on) {
    rackRange_.cbLoop->setChecked(on);
}

// The rack keeps its start bar below its stop bar: the end that makes room moves first.
void TfPontaro::SetRackRange(BarBeat from, BarBeat to) {
    auto start = [this, from] {
        rackRange_.spedBarStart->setValue(from.Bar);
        rackRange_.spedBeatStart->setValue(from.Beat);
    };
    auto stop = [this, to] {
        rackRange_.spedBarStop->setValue(to.Bar);
        rackRange_.spedBeatStop->setValue(to.Beat);
    };
    // With the rack at bars 1 to 5 and a new range of 8 to 12, 12 is above 1, so the stop moves
    // first (1 to 12) and then the start (8 to 12). With the rack at 10 to 14 and a new range of 2
    // to 4, 4 is not above 10, so the start moves first (2 to 14) and then the stop.
    if (to.Bar > rackRange_.spedBarStart->value()) {
        stop();
        start();
    } else {
        start();
        stop();
    }
}

bool TfPontaro::RackPlaying() const {
    return ws_.Play.Playing;
}

// Starts or stops, depending on the rack's state. The range goes to the rack first, so that a
// start plays the range now shown.
void TfPontaro::btnPlayClick() {
    SetRackRange(range_.From(), range_.To());
    // Read before the click, so the state is the one about to end: if the rack is playing, the
    // click stops it and the caption returns to Play.
    SetPlayCaption(RackPlaying());
    main_.btnPlayClick(main_.btnPlayToLine);
}

void TfPontaro::btnPauseClick() {
    rack_.btnPauseClick();
    // Read after the rack has handled the click, so the caption names what the next click will do.
    btnPause->setText(engine::RunState().PlayPaused ? "Contin&ue" : "Pa&use");
}

void TfPontaro::SetPlayCaption(bool done) {
    btnPlay->setText(done ? "&Play" : "Sto&p");
    btnPause->setEnabled(!done);
    // Playback can end while paused, and without this the next run would begin with the button
    // still reading Continue.
    if (done) btnPause->setText("Pa&use");
}

// Shows the position and stores it for commands 14 and 15. At bar 9, beat 2 in a range from 8:1 to
// 12:4 the info line reads "Bar 9:2, From 8:1, To 12:4". Ticks are ignored, as the practice range
// knows only bars and beats.
void TfPontaro::PlayPosition(int bar, int beat, int) {
    const QString position = QString::asprintf("%d:%d", bar, beat);
    stPlayPos->setText(position);
    PPBar = uint16_t(bar);
    PPBeat = uint16_t(beat);
    const BarBeat from = range_.From(), to = range_.To();
    stRenderInfo->setText(QString::fromStdString(Format("Bar %s, From %d:%d, To %d:%d",
                                                        position.toStdString().c_str(), from.Bar,
                                                        from.Beat, to.Bar, to.Beat)));
}

// ---- Speed -----------------------------------------------------------------------------

void TfPontaro::ApplySpeed() {
    // The rack gets the factor even when no tempo text can be made; an empty text leaves the last
    // New BPM on display.
    rackSpeed_.SetFactor(Speed_factor->value());
    const std::string bpm = NewBpmText(Song().CurrentTempo, Speed_factor->value());
    if (!bpm.empty()) New_BPM->setText(QString::fromStdString(bpm));
}

void TfPontaro::SpeedStep(double step, bool up) {
    // The tv:: prefix is needed because this method hides the free function of the same name.
    // Setting the edit applies the speed through its signal, and the edit's range clamps the
    // result; at a limit the value does not change and nothing is applied again.
    Speed_factor->setValue(tv::SpeedStep(Speed_factor->value(), step, up));
}

} // namespace tv
