/*
 * Gathers from its controls a command that moves or deletes events, and hands it to ApplyShift
 * with the edit model when "Apply" is clicked. Until then the signals only wrap the amount, switch
 * controls on or off and let the cursor follow the limit. The enabled state of the old-event
 * choices is itself part of the command. quiet_ is raised while code sets the limit, so that the
 * cursor stays where it is. The settings can be saved as one text in the INI file and read back
 * into the same controls.
 */
#include "editors/midi/ui/edit_track_page.h"

#include "core/common.h"
#include "core/midi_io.h"
#include "core/song.h"
#include "editors/midi/ui/position_trio.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace tv {
namespace {

// Saving and loading share this section and key, so changing either one leaves settings saved
// earlier unread.
constexpr const char* kSection = "Pianoroll";
constexpr const char* kSavedKey = "Saved Change Position";

// Looks up the current song on each call, so the limit's trio keeps working after another song is
// opened; 4 stands in while there is none.
int32_t BeatsOfBar(int32_t bar) {
    return Song().MidiIO ? Song().MidiIO->GetBeatsPerBar(bar) : 4;
}

// Hands the widget back with its own type, so it can be created, named and stored in one
// expression.
template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

QSpinBox* Spin(const char* name, QWidget* parent) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setMinimumWidth(70);
    return spin;
}

// The song's resolution and bar size, or none when it has neither.
bool SongMeasured() {
    const SongGlobals& song = Song();
    return song.MidiIO && song.MidiIO->PPQN > 0 && song.MidiIO->BarSize > 0;
}

} // namespace

// The Build methods come first, since Connect and the calls after it use their widgets. Connecting
// only afterwards also keeps the default settings from running handlers while some widgets are
// still null.
TEditTrackPage::TEditTrackPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TEditTrackPage");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    auto* left = new QVBoxLayout;
    left->addWidget(BuildAction());
    left->addWidget(BuildAmount());
    left->addStretch(1);
    row->addLayout(left);
    row->addWidget(BuildRange(), 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(BuildOldEvents());
    btnApplyShift = Named(new QPushButton("Apply", this), "btnApplyShift");
    right->addWidget(btnApplyShift);
    auto* saving = new QHBoxLayout;
    btnSaveChangePosition = Named(new QPushButton("Save settings", this), "btnSaveChangePosition");
    btnLoadChangePosition = Named(new QPushButton("Load settings", this), "btnLoadChangePosition");
    saving->addWidget(btnSaveChangePosition);
    saving->addWidget(btnLoadChangePosition);
    right->addLayout(saving);
    right->addStretch(1);
    row->addLayout(right);
    row->addStretch(1);
    Connect();
    SongOpened();
    spedShiftBarsChange();
    RangeChanged();
}

QWidget* TEditTrackPage::BuildAction() {
    auto* box = new QGroupBox("Action:", this);
    auto* line = new QHBoxLayout(box);
    // Radio buttons with the same parent exclude each other, so each group of choices on the page
    // sits in a box of its own.
    rbMoveEvents = Named(new QRadioButton("Move", box), "rbMoveEvents");
    rbDeleteEvents = Named(new QRadioButton("Delete", box), "rbDeleteEvents");
    rbMoveEvents->setChecked(true);
    line->addWidget(rbMoveEvents);
    line->addWidget(rbDeleteEvents);
    cbAllTracks = Named(new QCheckBox("Apply to all tracks", box), "cbAllTracks");
    line->addWidget(cbAllTracks);
    return box;
}

QWidget* TEditTrackPage::BuildAmount() {
    auto* box = new QGroupBox("Amount:", this);
    auto* grid = new QGridLayout(box);
    spedShiftBars = Spin("spedShiftBars", box);
    spedShiftBeats = Spin("spedShiftBeats", box);
    spedShiftTicks = Spin("spedShiftTicks", box);
    // Only the bars have a fixed range; those of beats and ticks depend on the song and are set in
    // SongOpened.
    spedShiftBars->setRange(0, 100000);
    grid->addWidget(new QLabel("Bars", box), 0, 0);
    grid->addWidget(new QLabel("Beats", box), 0, 1);
    grid->addWidget(new QLabel("Tick fractions", box), 0, 2);
    grid->addWidget(spedShiftBars, 1, 0);
    grid->addWidget(spedShiftBeats, 1, 1);
    grid->addWidget(spedShiftTicks, 1, 2);
    rbToStart = Named(new QRadioButton("towards start", box), "rbToStart");
    rbToEnd = Named(new QRadioButton("towards end", box), "rbToEnd");
    rbToEnd->setChecked(true);
    auto* direction = new QButtonGroup(box);
    direction->addButton(rbToStart);
    direction->addButton(rbToEnd);
    grid->addWidget(rbToStart, 2, 0);
    grid->addWidget(rbToEnd, 2, 1);
    return box;
}

QWidget* TEditTrackPage::BuildRange() {
    auto* box = new QGroupBox("Events", this);
    auto* column = new QVBoxLayout(box);
    // ActionChanged rewrites these captions with the verb of the chosen action.
    rbMoveAll = Named(new QRadioButton("Move all events", box), "rbMoveAll");
    rbMoveBelowLimit = Named(new QRadioButton("Move only events EARLIER than the Limit:", box),
                             "rbMoveBelowLimit");
    rbMoveAboveLimit =
        Named(new QRadioButton("Move only events LATER than the Limit:", box), "rbMoveAboveLimit");
    rbMoveAll->setChecked(true);
    column->addWidget(rbMoveAll);
    column->addWidget(rbMoveBelowLimit);
    column->addWidget(rbMoveAboveLimit);
    auto* grid = new QGridLayout;
    spedLimitBar = Spin("spedLimitBar", box);
    spedLimitBeat = Spin("spedLimitBeat", box);
    spedLimitTicks = Spin("spedLimitTicks", box);
    grid->addWidget(new QLabel("Limit:", box), 1, 0);
    grid->addWidget(new QLabel("Bar", box), 0, 1);
    grid->addWidget(new QLabel("Beat", box), 0, 2);
    grid->addWidget(new QLabel("Tick fractions", box), 0, 3);
    grid->addWidget(spedLimitBar, 1, 1);
    grid->addWidget(spedLimitBeat, 1, 2);
    grid->addWidget(spedLimitTicks, 1, 3);
    column->addLayout(grid);
    limit_ = new PositionTrio(spedLimitBar, spedLimitBeat, spedLimitTicks, BeatsOfBar, this);
    // Set before Connect has run, so this first limit moves no cursor.
    limit_->Set({1, 1, 0});
    return box;
}

QWidget* TEditTrackPage::BuildOldEvents() {
    auto* box = new QGroupBox("Old events", this);
    auto* column = new QVBoxLayout(box);
    laHandleOldEvents =
        Named(new QLabel("Events already in the region the moved events go to:", box),
              "laHandleOldEvents");
    laHandleOldEvents->setWordWrap(true);
    rbMergeNewOld = Named(new QRadioButton("&Merge new and old events", box), "rbMergeNewOld");
    rbReplaceOld = Named(new QRadioButton("&Replace old events with new", box), "rbReplaceOld");
    rbMergeNewOld->setChecked(true);
    column->addWidget(laHandleOldEvents);
    column->addWidget(rbMergeNewOld);
    column->addWidget(rbReplaceOld);
    return box;
}

void TEditTrackPage::Connect() {
    // Checking "Delete" unchecks "Move", so this one signal covers both directions. rbToStart
    // below stands for its pair in the same way.
    connect(rbMoveEvents, &QRadioButton::toggled, this, [this] { ActionChanged(); });
    for (QSpinBox* spin : {spedShiftBars, spedShiftBeats, spedShiftTicks})
        connect(spin, &QSpinBox::valueChanged, this, [this] { AmountStepped(); });
    // A switch toggles two of the three and runs RangeChanged twice; it works from the current
    // state, so the last run decides.
    for (QRadioButton* rb : {rbMoveAll, rbMoveBelowLimit, rbMoveAboveLimit})
        connect(rb, &QRadioButton::toggled, this, [this] { RangeChanged(); });
    connect(rbToStart, &QRadioButton::toggled, this, [this] { UpdateOldEventActions(); });
    for (QSpinBox* spin : {spedLimitBar, spedLimitBeat, spedLimitTicks})
        connect(spin, &QSpinBox::valueChanged, this, [this] { spedLimitBarChange(); });
    connect(btnApplyShift, &QPushButton::clicked, this, [this] { btnApplyShiftClick(); });
    connect(btnSaveChangePosition, &QPushButton::clicked, this,
            [this] { btnSaveChangePositionClick(); });
    connect(btnLoadChangePosition, &QPushButton::clicked, this,
            [this] { btnLoadChangePositionClick(true); });
}

void TEditTrackPage::SetEditModel(MidiEditModel* model) {
    model_ = model;
    // "Apply" needs a model, so its state is worked out again; a null model turns it off.
    spedShiftBarsChange();
}

void TEditTrackPage::SongOpened() {
    const TMidiIO* io = Song().MidiIO.get();
    // Without a usable song the page assumes 96 ticks per beat and 4 beats per bar.
    const int ppqn = io && io->PPQN > 0 ? io->PPQN : 96;
    const int beats = io && io->BarSize > 0 ? io->BarSize : 4;
    // Narrowing a range can clamp the value and signal a change, which would run AmountStepped
    // between the two calls.
    const QSignalBlocker a(spedShiftBeats), b(spedShiftTicks);
    // The ranges reach past the normal values to give AmountStepped something to wrap. It derives
    // the beats per bar and ticks per beat from these maxima, so the + 1 here and the - 1 there
    // belong together.
    spedShiftBeats->setRange(-1, beats + 1);
    spedShiftTicks->setRange(-1, ppqn);
    quiet_ = true;
    limit_->SetRanges(ppqn, ppqn);
    // Puts the position already shown through the new ranges.
    limit_->Set(limit_->Get());
    quiet_ = false;
}

void TEditTrackPage::ShowLimit(int bar, int beat, int tick) {
    // The guard keeps a limit shown from outside from being sent on to MoveCursor.
    quiet_ = true;
    limit_->Set({bar, beat, tick});
    quiet_ = false;
}

void TEditTrackPage::ActionChanged() {
    const bool move = rbMoveEvents->isChecked();
    const QString verb = move ? "Move" : "Delete";
    rbMoveAll->setText(verb + " all events");
    rbMoveBelowLimit->setText(verb + " events BELOW the limit:");
    rbMoveAboveLimit->setText(verb + " events ABOVE the limit:");
    // Deleting needs neither a direction nor an amount.
    for (QWidget* w : std::initializer_list<QWidget*>{rbToStart, rbToEnd, spedShiftBars,
                                                      spedShiftBeats, spedShiftTicks})
        w->setEnabled(move);
    if (move) {
        spedShiftBarsChange();
        // UpdateOldEventActions returns at once under "Delete", so the old-event choices are
        // switched off here and worked out again on the way back to "Move".
        UpdateOldEventActions();
    } else {
        for (QWidget* w :
             std::initializer_list<QWidget*>{rbMergeNewOld, rbReplaceOld, laHandleOldEvents})
            w->setEnabled(false);
        btnApplyShift->setEnabled(model_ != nullptr);
    }
}

void TEditTrackPage::SetAmount(const ShiftAmount& a) {
    // All three change as one: with signals on, the first setValue would run AmountStepped on a
    // mix of new and old values.
    const QSignalBlocker x(spedShiftBars), y(spedShiftBeats), z(spedShiftTicks);
    spedShiftBars->setValue(a.Bars);
    spedShiftBeats->setValue(a.Beats);
    spedShiftTicks->setValue(a.Ticks);
}

void TEditTrackPage::AmountStepped() {
    if (!quiet_) {
        const ShiftAmount now{spedShiftBars->value(), spedShiftBeats->value(),
                              spedShiftTicks->value()};
        // With 4 beats and 96 ticks the maxima are 5 and 96, so the wrap is given 4 beats per bar
        // and 96 ticks per beat.
        const ShiftAmount wrapped =
            WrapShiftAmount(now, spedShiftBeats->maximum() - 1, spedShiftTicks->maximum());
        if (wrapped != now) SetAmount(wrapped);
    }
    // Needed after a wrap too, because SetAmount blocks the signals that would otherwise lead
    // here.
    spedShiftBarsChange();
}

void TEditTrackPage::spedShiftBarsChange() {
    // A deletion has no amount, so having a model is enough.
    if (!rbMoveEvents->isChecked()) {
        btnApplyShift->setEnabled(model_ != nullptr);
        return;
    }
    // A move by 0 bars, 0 beats and 0 ticks would change nothing, so "Apply" stays off for it.
    const bool some =
        spedShiftBars->value() > 0 || spedShiftBeats->value() > 0 || spedShiftTicks->value() > 0;
    btnApplyShift->setEnabled(model_ != nullptr && some);
}

void TEditTrackPage::RangeChanged() {
    const bool limited = !rbMoveAll->isChecked();
    for (QSpinBox* spin : {spedLimitBar, spedLimitBeat, spedLimitTicks})
        spin->setEnabled(limited);
    UpdateOldEventActions();
}

void TEditTrackPage::UpdateOldEventActions() {
    if (!rbMoveEvents->isChecked()) return; // with Delete the actions keep their state
    // Old events can be in the way only when the moved ones head for those that stay: later events
    // towards the start, or earlier ones towards the end. The other pairings move away from them,
    // and moving all leaves none behind. Command reads this enabled state as HandleOld.
    const bool region = (rbMoveAboveLimit->isChecked() && rbToStart->isChecked()) ||
                        (rbMoveBelowLimit->isChecked() && rbToEnd->isChecked());
    for (QWidget* w :
         std::initializer_list<QWidget*>{rbMergeNewOld, rbReplaceOld, laHandleOldEvents})
        w->setEnabled(region);
}

void TEditTrackPage::spedLimitBarChange() {
    // Code that sets the limit raises quiet_, and without a resolution and bar size there is no
    // tick to go to.
    if (quiet_ || !SongMeasured()) return;
    const BarBeatTick p = limit_->Get();
    // The casts would wrap a larger number, turning 65536 into 0, so bar and beat are clamped
    // first.
    const int32_t tick = Song().MidiIO->GetWhenFromBarBeat(uint16_t(std::clamp(p.Bar, 0, 65535)),
                                                           uint16_t(std::clamp(p.Beat, 0, 65535))) +
                         p.Tick;
    // Ticks below zero at the very start would give a negative position; the cursor then goes to
    // 0.
    hooks.MoveCursor(std::max(tick, 0));
}

ShiftCommand TEditTrackPage::Command() const {
    ShiftCommand c;
    c.Move = rbMoveEvents->isChecked();
    c.ToStart = rbToStart->isChecked();
    c.AllTracks = cbAllTracks->isChecked();
    // Asked anew for each command, so it names the track being edited at that moment.
    c.EditTrack = hooks.EditTrack();
    c.Range = rbMoveAll->isChecked()          ? ShiftRange::All
              : rbMoveBelowLimit->isChecked() ? ShiftRange::Earlier
                                              : ShiftRange::Later;
    const BarBeatTick p = limit_->Get();
    c.LimitBar = p.Bar;
    c.LimitBeat = p.Beat;
    c.LimitTicks = p.Tick;
    c.Amount = {spedShiftBars->value(), spedShiftBeats->value(), spedShiftTicks->value()};
    // The enabled state, not the choice, says whether old events matter; under "Delete" it is off.
    // Replace carries the choice either way.
    c.HandleOld = rbReplaceOld->isEnabled();
    c.Replace = rbReplaceOld->isChecked();
    return c;
}

void TEditTrackPage::btnApplyShiftClick() {
    if (!model_) return;
    const ShiftOutcome out = ApplyShift(*model_, Command());
    // Taken over before the status is tested, so a reduced amount shows in the boxes whatever the
    // outcome.
    if (out.CutTo) SetAmount(*out.CutTo);
    // The hooks hear only of a change that was carried out.
    if (out.Status != ShiftOutcome::Status::Done) return;
    hooks.EventsShifted();
    // A deletion moves nothing, so the play range is left alone.
    if (rbMoveEvents->isChecked()) hooks.PlayRangeMoved();
}

ShiftSettings TEditTrackPage::Settings() const {
    ShiftSettings s;
    s.ToStart = rbToStart->isChecked();
    s.AllTracks = cbAllTracks->isChecked();
    s.Bars = spedShiftBars->value();
    s.Beats = spedShiftBeats->value();
    s.Ticks = spedShiftTicks->value();
    // These numbers are stored: 0 all, 1 earlier, 2 later. ApplyRead must map them the same way.
    s.LimitMode = rbMoveAll->isChecked() ? 0 : rbMoveBelowLimit->isChecked() ? 1 : 2;
    const BarBeatTick p = limit_->Get();
    s.LimitBar = p.Bar;
    s.LimitBeat = p.Beat;
    s.LimitTicks = p.Tick;
    s.Replace = rbReplaceOld->isChecked();
    s.Move = rbMoveEvents->isChecked();
    return s;
}

void TEditTrackPage::btnSaveChangePositionClick() {
    // Without an INI file name the click does nothing.
    if (Common().IniFileName.empty()) return;
    MemIniFile ini(Common().IniFileName);
    ini.WriteString(kSection, kSavedKey, FormatShiftSettings(Settings()));
    ini.UpdateFile(); // a failed write leaves the file as it was
}

void TEditTrackPage::btnLoadChangePositionClick(bool fromUser) {
    // A missing file name gives an empty text and so ends like a missing entry.
    const std::string value =
        Common().IniFileName.empty()
            ? std::string()
            : MemIniFile(Common().IniFileName).ReadString(kSection, kSavedKey);
    if (value.empty()) {
        // Only a click on "Load settings" brings the message; a load started by code stays silent.
        if (fromUser) ShowMessage("Nothing saved!");
        return;
    }
    // A text that cannot be parsed leaves the controls as they are.
    if (const std::optional<ReadShiftSettings> read = ParseShiftSettings(value)) ApplyRead(*read);
}

// Each setting is optional, and one that was not read leaves its control unchanged.
void TEditTrackPage::ApplyRead(const ReadShiftSettings& r) {
    quiet_ = true;
    // In an exclusive pair a button is switched off by checking its partner, so the right one of
    // the two is always checked.
    if (r.ToStart) (*r.ToStart ? rbToStart : rbToEnd)->setChecked(true);
    if (r.AllTracks) cbAllTracks->setChecked(*r.AllTracks);
    {
        // The blocked signals leave the state of "Apply" to be worked out once, at the end.
        const QSignalBlocker x(spedShiftBars), y(spedShiftBeats), z(spedShiftTicks);
        if (r.Bars) spedShiftBars->setValue(*r.Bars);
        if (r.Beats) spedShiftBeats->setValue(*r.Beats);
        if (r.Ticks) spedShiftTicks->setValue(*r.Ticks);
    }
    // Missing parts are filled from the current limit: with only a bar of 5 read, 2:3:10 becomes
    // 5:3:10.
    const BarBeatTick was = limit_->Get();
    limit_->Set({r.LimitBar.value_or(was.Bar), r.LimitBeat.value_or(was.Beat),
                 r.LimitTicks.value_or(was.Tick)});
    if (r.Replace) (*r.Replace ? rbReplaceOld : rbMergeNewOld)->setChecked(true);
    if (r.LimitMode)
        (*r.LimitMode == 0   ? rbMoveAll
         : *r.LimitMode == 1 ? rbMoveBelowLimit
                             : rbMoveAboveLimit)
            ->setChecked(true);
    quiet_ = false;
    // setChecked signals only a change, so ActionChanged is also called directly below and the
    // captions are right even if that action was already chosen.
    if (r.HasAction && r.Move) (*r.Move ? rbMoveEvents : rbDeleteEvents)->setChecked(true);
    // The chosen action's handler runs, as a click on it would.
    if (r.HasAction) ActionChanged();
    // The amount was set with signals blocked, so "Apply" is brought up to date here, also when no
    // action was read.
    spedShiftBarsChange();
    UpdateOldEventActions();
}

} // namespace tv
