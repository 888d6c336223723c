/*
 * Lets the user set the left and right master gains by bar or number field, and shows the render's
 * levels. The gains are kept in ws_.Settings, with a float copy in engine atomics for the running
 * render. A user's move passes through sbVolumeScroll or spedVolChange to SetVolume, which updates
 * labels, engine, the synchronized side and the settings; stored gains travel back to the controls
 * through mnuVolScale and ShowGain. The setting_ flag marks the panel's own writes to the
 * controls, so that they do not set off the user's path again. SongOpened expects the song's
 * settings to be loaded already.
 */
#include "app/synth_rack/master_volume_panel.h"

#include "app/hosts/song_render.h"
#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "core/common.h"
#include "core/core_options.h"
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/render_globals.h"
#include "engine/render_settings.h"
#include "platform/ini_file.h"
#include "player/automation_points.h"
#include "player/ui/automation_menu.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include <cmath>

namespace tv {
namespace {

constexpr int kTrackPage = 3;                     // the main window's track page
const QColor kPlayCursorColour(0x00, 0x00, 0xFF); // the peak line, as the play cursor

// A level bar: green, yellow and red up to the level, the peak as a line.
class LevelBar : public QWidget {
public:
    LevelBar(TMasterVolumePanel& panel, int side, QWidget* parent)
        : QWidget(parent), panel_(panel), side_(side) {
        setMinimumHeight(8);
        setMaximumHeight(10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int w = width(), h = height();
        p.fillRect(rect(), palette().color(QPalette::Base));
        // A bar without width has nothing to scale, and away from the track page just the
        // background is painted.
        if (w == 0 || !panel_.BarsShown()) return;
        const LevelBarScale scale(panel_.Scale(), w);
        const int x = scale.Pixel(panel_.Level(side_));
        // The bands are filled in turn up to the level. If yellow starts at pixel 60 and red at
        // 80, a level at 90 paints green 0 to 60, yellow 60 to 80 and red 80 to 90.
        p.fillRect(0, 0, std::min(x, scale.Yellow()), h, Qt::green);
        if (x > scale.Yellow())
            p.fillRect(scale.Yellow(), 0, std::min(x, scale.Red()) - scale.Yellow(), h, Qt::yellow);
        if (x > scale.Red()) p.fillRect(scale.Red(), 0, x - scale.Red(), h, Qt::red);
        p.setPen(Qt::white);
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so
        // without the adjustment the right and bottom edges would be cut off.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const int peak = scale.Pixel(panel_.PeakPixelLevel(side_));
        p.setPen(kPlayCursorColour);
        p.drawLine(peak, 0, peak, h);
    }

private:
    TMasterVolumePanel& panel_;
    int side_;
};

// Writing to this reference changes the gain of a render in progress; the stored gain in
// ws_.Settings has to be set separately.
std::atomic<float>& EngineGain(int side) {
    return side == 0 ? engine::LiveValues().MasterVolL : engine::LiveValues().MasterVolR;
}

// The peak is on the 16-bit sample scale, where 32767 is 100%.
std::atomic<float>& EnginePeak(int side) {
    return side == 0 ? engine::RunState().PeakLevelL : engine::RunState().PeakLevelR;
}

} // namespace

TMasterVolumePanel::TMasterVolumePanel(Workspace& ws, TMainForm& main, QWidget* parent)
    : QWidget(parent), ws_(ws), main_(main) {
    setObjectName("paMasterVolume");
    BuildControls();
    Connect();
    // A frozen pair of gains stays from run to run.
    DirectIniFile ini(Common().IniFileName);
    const bool frozen = ini.ReadBool("Options", "Freeze Volumes", false);
    // setChecked() does not emit clicked, so the handler from Connect() does not run and the
    // option has to be set by hand on the next line.
    cbFreezeVolumes->setChecked(frozen);
    Options().FreezeVolumes = frozen;
    if (frozen) {
        // Frozen gains replace those in the settings. A missing entry gives 1.0, and
        // ResetVolumes() below brings the result to the controls and the engine.
        ws_.Settings.MasterVolL = ini.ReadFloat("Options", "Left Volume 2", 1.0);
        ws_.Settings.MasterVolR = ini.ReadFloat("Options", "Right Volume 2", 1.0);
    }
    ResetVolumes();
}

void TMasterVolumePanel::BuildControls() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    stVolumeTicks = new QLabel(VolumeRulerText(scale_), this);
    stVolumeTicks->setObjectName("stVolumeTicks");
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSizeF(font().pointSizeF() * 0.8);
    stVolumeTicks->setFont(mono);
    grid->addWidget(stVolumeTicks, 0, 1);
    // The first five entries of a row are object names: bar, number field, caption, peak label and
    // level bar.
    const char* names[2][6] = {
        {"sbVolumeL", "spedVolL", "laLeftVol", "LmaxLevel", "pbLeftVol", "Left: "},
        {"sbVolumeR", "spedVolR", "laRightVol", "RmaxLevel", "pbRightVol", "Right: "}};
    for (int s = 0; s < 2; ++s) {
        laVol[s] = new QLabel(this);
        laVol[s]->setObjectName(names[s][2]);
        // Reserving the width of a long caption keeps the bars from shifting while the text
        // changes.
        laVol[s]->setMinimumWidth(fontMetrics().horizontalAdvance("Right: 400.0% = 12.0 dB "));
        sbVolume[s] = new QScrollBar(Qt::Horizontal, this);
        sbVolume[s]->setObjectName(names[s][0]);
        sbVolume[s]->setFocusPolicy(Qt::StrongFocus);
        spedVol[s] = new QDoubleSpinBox(this);
        spedVol[s]->setObjectName(names[s][1]);
        spedVol[s]->setDecimals(1);
        // Without this, typing 12.5 would report 1 and 12 on the way and apply them as gains; now
        // the value is reported when the entry is finished.
        spedVol[s]->setKeyboardTracking(false);
        maxLevel[s] = new QLabel("0%", this);
        maxLevel[s]->setObjectName(names[s][3]);
        maxLevel[s]->setMinimumWidth(fontMetrics().horizontalAdvance("1000%"));
        maxLevel[s]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pbVol[s] = new LevelBar(*this, s, this);
        pbVol[s]->setObjectName(names[s][4]);
        // A side takes two rows below the ruler: left 1 and 2, right 3 and 4, which leaves row 5
        // for the buttons.
        const int row = 1 + 2 * s;
        grid->addWidget(laVol[s], row, 0);
        grid->addWidget(sbVolume[s], row, 1);
        grid->addWidget(spedVol[s], row, 2);
        grid->addWidget(maxLevel[s], row + 1, 0, Qt::AlignRight);
        grid->addWidget(pbVol[s], row + 1, 1);
    }
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    cbSyncVolLR = new QCheckBox("Sync", this);
    cbSyncVolLR->setObjectName("cbSyncVolLR");
    cbSyncVolLR->setContextMenuPolicy(Qt::ActionsContextMenu);
    // An action group is exclusive by default, so checking one mode unchecks the other.
    auto* syncModes = new QActionGroup(this);
    mnuConstantDifference = new QAction("Keep at constant difference", syncModes);
    mnuProportional = new QAction("Keep at proportional levels", syncModes);
    for (QAction* a : {mnuConstantDifference, mnuProportional}) {
        a->setCheckable(true);
        cbSyncVolLR->addAction(a);
    }
    mnuConstantDifference->setObjectName("mnuConstantDifference");
    mnuProportional->setObjectName("mnuProportional");
    mnuSetToSameNow = new QAction("Set both to same value (mean) now", this);
    mnuSetToSameNow->setObjectName("mnuSetToSameNow");
    cbSyncVolLR->addAction(mnuSetToSameNow);
    auto* syncMenu = new QPushButton("Sync mode", this);
    syncMenu->setObjectName("btnSyncMode");
    auto* syncPopup = new QMenu(syncMenu);
    // Copies the list of actions as it is now, so it has to follow the adding of all three; the
    // check box's context menu and this button then share the same actions.
    syncPopup->addActions(cbSyncVolLR->actions());
    syncMenu->setMenu(syncPopup);

    btnLogVols = new QPushButton("Select scale", this);
    btnLogVols->setObjectName("btnLogVols");
    auto* scales = new QMenu(btnLogVols);
    auto* scaleGroup = new QActionGroup(this);
    for (int i = 0; i < 3; ++i) {
        mnuScale[i] = scales->addAction(VolumeScaleCaption(VolScale(i)));
        mnuScale[i]->setCheckable(true);
        scaleGroup->addAction(mnuScale[i]);
    }
    btnLogVols->setMenu(scales);
    btnFixVolumes = new QPushButton("Fix!", this);
    btnFixVolumes->setObjectName("btnFixVolumes");
    btnFixVolumes->setToolTip("Set the volumes so that the loudest sample of the level test "
                              "reaches full scale");
    btnFixVolumes->setEnabled(false);
    cbFreezeVolumes = new QCheckBox("Freeze", this);
    cbFreezeVolumes->setObjectName("cbFreezeVolumes");
    cbFreezeVolumes->setToolTip("Keep these volumes for all files");
    btnVolAuto = new QPushButton("Auto- mation", this);
    btnVolAuto->setObjectName("btnVolAuto");
    automation = new AutomationMenu(true, btnVolAuto);
    btnVolAuto->setMenu(automation);
    for (QWidget* w : std::initializer_list<QWidget*>{cbSyncVolLR, syncMenu, btnLogVols,
                                                      btnFixVolumes, cbFreezeVolumes, btnVolAuto})
        buttons->addWidget(w);
    buttons->addStretch();
    grid->addLayout(buttons, 5, 0, 1, 3);
}

void TMasterVolumePanel::Connect() {
    for (int s = 0; s < 2; ++s) {
        connect(sbVolume[s], &QScrollBar::valueChanged, this, [this, s] {
            // The test of setting_ lets the panel move the bar itself without starting a volume
            // change.
            if (!setting_) sbVolumeScroll(s);
        });
        connect(spedVol[s], &QDoubleSpinBox::valueChanged, this, [this, s] {
            // The focus test limits this path to changes made in the field itself; a value set
            // while the focus is elsewhere is not taken as input.
            if (!setting_ && spedVol[s]->hasFocus()) spedVolChange(s);
        });
    }
    for (int i = 0; i < 3; ++i)
        connect(mnuScale[i], &QAction::triggered, this, [this, i] { mnuVolScale(VolScale(i)); });
    connect(mnuSetToSameNow, &QAction::triggered, this, [this] { mnuSetToSameNowClick(); });
    // One connection serves both modes: choosing the proportional mode unchecks this action, and
    // toggled(false) then stores the change.
    connect(mnuConstantDifference, &QAction::toggled, this,
            [this](bool on) { ws_.Settings.SyncLRVolMode = on; });
    // The clicked signal comes from the user only, so setChecked() in SongOpened() neither writes
    // back nor marks the arrangement as changed.
    connect(cbSyncVolLR, &QCheckBox::clicked, this, [this](bool on) {
        ws_.Settings.SyncLRVol = on;
        MarkChanged();
        // A focused check box takes the space key for itself. When space is the play key, the
        // focus moves to the panel so that the next press does not toggle the box.
        if (ws_.Options.PlayKey() == kSpaceKey) setFocus();
    });
    connect(cbFreezeVolumes, &QCheckBox::clicked, this, [this](bool on) {
        Options().FreezeVolumes = on;
        if (ws_.Options.PlayKey() == kSpaceKey) setFocus();
    });
    connect(btnFixVolumes, &QPushButton::clicked, this, [this] { btnFixVolumesClick(); });
    connect(automation->CreateNew, &QAction::triggered, this,
            [this] { CreateNewAutomationClick(); });
    connect(automation->AddLevel, &QAction::triggered, this, [this] { AddVolumeLevelClick(); });
    connect(automation->EraseExisting, &QAction::triggered, this,
            [this] { EraseExistingAutoClick(); });
    connect(automation->SaveNew, &QAction::triggered, this,
            [this] { main_.btnSaveArrClick(SaveSender::SaveNewAuto); });
    setFocusPolicy(Qt::ClickFocus);
}

double TMasterVolumePanel::CurrentVol(int side) const {
    return side == kLeft ? ws_.Settings.MasterVolL : ws_.Settings.MasterVolR;
}

bool TMasterVolumePanel::Frozen() const {
    return cbFreezeVolumes->isChecked();
}

bool TMasterVolumePanel::Loading() const {
    return ws_.Doc.FileLoading;
}

// Does nothing without an arrangement or during loading, when control changes are not the user's
// edits.
void TMasterVolumePanel::MarkChanged() {
    if (ws_.Doc.HasArrangement && !Loading()) main_.ArrHasChanged(true);
}

bool TMasterVolumePanel::BarsShown() const {
    return main_.PageControl1 && main_.PageControl1->currentIndex() == kTrackPage;
}

int TMasterVolumePanel::PeakPixelLevel(int side) const {
    return int(EnginePeak(side).load());
}

int TMasterVolumePanel::BarPosition(int side) const {
    return sbVolume[side]->value();
}

bool TMasterVolumePanel::RecordingVolume() const {
    return automation->RecordNew->isChecked();
}

bool TMasterVolumePanel::UsingExistingAutomation() const {
    return automation->UseExisting->isChecked();
}

// Brings a gain to one side's controls and leaves the engine and the settings alone. The ranges
// are set before the values, since a value outside the old range would be clamped. A gain of zero
// or less has no place on a decibel scale, so both controls go to their minimum.
void TMasterVolumePanel::ShowGain(int side, double gain) {
    const VolumeControls c = ControlsForGain(scale_, gain);
    setting_ = true;
    sbVolume[side]->setRange(c.BarMin, c.BarMax);
    sbVolume[side]->setPageStep(c.LargeChange);
    // At least 1, so the arrows still move the bar: a large change of 25 gives a step of 2, and
    // one of 5 gives 1 instead of 0.
    sbVolume[side]->setSingleStep(std::max(1, c.LargeChange / 10));
    sbVolume[side]->setValue(gain <= 0 ? c.BarMin : c.BarPosition);
    spedVol[side]->setRange(c.EditMin, c.EditMax);
    spedVol[side]->setValue(gain <= 0 ? c.EditMin : c.EditValue);
    setting_ = false;
    laVol[side]->setText(QString(side == kLeft ? "Left: " : "Right: ") +
                         QString::fromStdString(GetVolumeCaption(gain)));
}

// Compares the new gain with the stored one, so it has to be called before the new gain goes into
// the settings. With a stored gain of zero there is nothing to relate the peak to, and the label
// keeps its text.
void TMasterVolumePanel::ShowMaxLevel(int side, double gain) {
    const double current = CurrentVol(side);
    if (current > 0)
        maxLevel[side]->setText(QString("%1%").arg(PeakPercent(EnginePeak(side), gain, current)));
}

// Applies a gain chosen by bar, field or automation point. This side's stored gain is replaced in
// the last statement, because ShowMaxLevel() and SyncedGain() need the old one to see how far it
// moved.
void TMasterVolumePanel::SetVolume(int side, double x) {
    const int other = 1 - side;
    laVol[side]->setText(QString(side == kLeft ? "Left: " : "Right: ") +
                         QString::fromStdString(GetVolumeCaption(x)));
    EngineGain(side) = float(x);
    ShowMaxLevel(side, x);
    // While a render follows existing automation, the two sides have lists of their own, so a move
    // of one must not drag the other along or disable Fix.
    if (!(ws_.Render && UsingExistingAutomation())) {
        btnFixVolumes->setEnabled(false);
        if (cbSyncVolLR->isChecked()) {
            const double r = SyncedGain(mnuConstantDifference->isChecked(), x, CurrentVol(side),
                                        CurrentVol(other));
            ShowMaxLevel(other, r);
            (other == kLeft ? ws_.Settings.MasterVolL : ws_.Settings.MasterVolR) = r;
            // ShowGain() sets setting_, so moving the other bar does not call SetVolume() for that
            // side and start an endless exchange.
            ShowGain(other, r);
            EngineGain(other) = float(r);
        }
    }
    // During loading this side's stored gain is left as it is; the label and the engine have been
    // updated by now.
    if (Loading()) return;
    // Focus on the bar is the sign of a move by hand. While recording, such a move becomes an
    // automation point; otherwise it marks the arrangement as changed.
    if (sbVolume[side]->hasFocus()) {
        if (RecordingVolume())
            SetMainautoVol(side);
        else
            MarkChanged();
    }
    (side == kLeft ? ws_.Settings.MasterVolL : ws_.Settings.MasterVolR) = x;
}

void TMasterVolumePanel::sbVolumeScroll(int side) {
    const int position = sbVolume[side]->value();
    const double gain = GainFromBar(scale_, position);
    setting_ = true;
    // The field shows tenths of the bar's units, so position 125 reads 12.5. At the bottom the
    // field goes to its own minimum, which need not be a tenth of the bar's.
    spedVol[side]->setValue(position <= sbVolume[side]->minimum() ? spedVol[side]->minimum()
                                                                  : position / 10.0);
    setting_ = false;
    SetVolume(side, gain);
}

void TMasterVolumePanel::spedVolChange(int side) {
    const double value = spedVol[side]->value();
    setting_ = true;
    // Rounds instead of truncating, since a product such as 12.3 * 10 may fall just below the
    // whole number and would lose a unit.
    sbVolume[side]->setValue(int(std::nearbyint(value * 10)));
    setting_ = false;
    SetVolume(side, GainFromEdit(scale_, value));
    // With the focus in the field, the bar's branch in SetVolume() does not run, so the change is
    // marked here.
    if (!RecordingVolume()) MarkChanged();
}

// Without a value this redraws the current scale; ResetVolumes(), the mean and Fix use it to bring
// stored gains to the controls and the engine. A new scale alters the ranges and the ruler but not
// the gains, and only a chosen one marks the arrangement as changed.
void TMasterVolumePanel::mnuVolScale(std::optional<VolScale> chosen) {
    if (chosen) scale_ = *chosen;
    ws_.Settings.LogVolMode = int(scale_);
    // Checking the action does not emit triggered, so this method is not entered again.
    mnuScale[int(scale_)]->setChecked(true);
    stVolumeTicks->setText(VolumeRulerText(scale_));
    for (int s = 0; s < 2; ++s) {
        const double gain = CurrentVol(s);
        ShowGain(s, gain);
        EngineGain(s) = float(gain);
    }
    pbVol[0]->update();
    pbVol[1]->update();
    if (chosen) MarkChanged();
}

void TMasterVolumePanel::mnuSetToSameNowClick() {
    // The mean is taken of the gains, not of decibels: 1.0 and 0.5 give 0.75 on both sides.
    const double mean = (ws_.Settings.MasterVolL + ws_.Settings.MasterVolR) / 2;
    ws_.Settings.MasterVolL = ws_.Settings.MasterVolR = mean;
    mnuVolScale(std::nullopt);
    MarkChanged();
}

void TMasterVolumePanel::btnFixVolumesClick() {
    const auto gains = FixedGains(CurrentVol(kLeft), CurrentVol(kRight), EnginePeak(kLeft),
                                  EnginePeak(kRight), cbSyncVolLR->isChecked());
    if (!gains) return;
    // The labels come first because they still need the old gains from the settings.
    ShowMaxLevel(kLeft, gains->first);
    ShowMaxLevel(kRight, gains->second);
    ws_.Settings.MasterVolL = gains->first;
    ws_.Settings.MasterVolR = gains->second;
    mnuVolScale(std::nullopt);
    // The peaks belong to the gains just replaced; a second click would apply them to gains
    // already corrected.
    btnFixVolumes->setEnabled(false);
    MarkChanged();
}

void TMasterVolumePanel::ShowVolLevels(const engine::BlockLevels* queued) {
    // The levels are updated even while the bars are hidden, so they are current when the track
    // page comes back. A null block counts as silence.
    levels_[0].Update(queued ? queued->PeakLeft : 0);
    levels_[1].Update(queued ? queued->PeakRight : 0);
    if (!BarsShown()) return;
    for (int s = 0; s < 2; ++s) {
        // A peak of 16384 shows as 50%, and one of 40000 as 122%, so overload can be read from the
        // label.
        maxLevel[s]->setText(
            QString("%1%").arg(int(std::nearbyint(EnginePeak(s) * 100.0 / 32767))));
        pbVol[s]->update();
    }
}

void TMasterVolumePanel::ResetVolumes() {
    // Points on one side are enough to count as existing automation.
    automation->Reset(!ws_.Settings.VolAutoL.empty() || !ws_.Settings.VolAutoR.empty());
    mnuVolScale(std::nullopt);
    levels_ = {};
    ShowVolLevels(nullptr);
}

void TMasterVolumePanel::SongOpened() {
    // The stored number is forced into the range of the three scales, as it also indexes mnuScale:
    // 7 becomes 2 and -1 becomes 0.
    scale_ = VolScale(std::clamp(ws_.Settings.LogVolMode, 0, 2));
    setting_ = true;
    cbSyncVolLR->setChecked(ws_.Settings.SyncLRVol);
    (ws_.Settings.SyncLRVolMode ? mnuConstantDifference : mnuProportional)->setChecked(true);
    setting_ = false;
    // Ends a list left half built in the previous song. ResetVolumes() comes last because it sets
    // up the menu from the new song's lists.
    building_ = false;
    automation->Building(false, false);
    ResetVolumes();
}

// ---- Automation ------------------------------------------------------------------------------

void TMasterVolumePanel::SetAutoVolumes() {
    for (int s = 0; s < 2; ++s) {
        // Fetching the index and clearing it in one atomic step applies a point once and does not
        // lose one marked by the render in between. -1 means that nothing is due.
        const int point = due_[size_t(s)].exchange(-1);
        const TAutoList& list = s == kLeft ? ws_.Settings.VolAutoL : ws_.Settings.VolAutoR;
        // The list may have been erased or shortened since the point was marked, so the index is
        // checked again.
        if (point < 0 || size_t(point) >= list.size()) continue;
        // The signal's handler is held back and then called directly: this way it runs once, even
        // if the bar already stands at the point's value and sends no signal.
        setting_ = true;
        sbVolume[s]->setValue(list[size_t(point)].IValue);
        setting_ = false;
        sbVolumeScroll(s);
    }
}

void TMasterVolumePanel::RecordingStarted() {
    automation->RecordingStarted();
    ws_.Settings.NewVolAuto = true;
}

void TMasterVolumePanel::RecordingDone() {
    automation->RecordingDone();
    if (ws_.Doc.HasArrangement) main_.ArrHasChanged(true);
}

void TMasterVolumePanel::SetMainautoVol(int side) {
    // Without a running render there is no position to give the point, so the move is not
    // recorded.
    if (!ws_.Render || !ws_.Play.Playing) return;
    TAutoList& list = side == kLeft ? ws_.Settings.VolAutoL : ws_.Settings.VolAutoR;
    // The point stores the bar's position, not the gain, and SetAutoVolumes() puts the same number
    // back on the bar.
    AppendVolumePoint(list, ws_.Render->PositionTick(), sbVolume[side]->value());
}

void TMasterVolumePanel::CreateNewAutomationClick() {
    // The same menu item starts and ends the building. The first click opens both lists with the
    // present bar positions; the second closes them, and they count as new automation only if
    // points remain.
    if (!building_) {
        building_ = true;
        automation->Building(true, false);
        StartVolumeList(ws_.Settings.VolAutoL, BarPosition(kLeft));
        StartVolumeList(ws_.Settings.VolAutoR, BarPosition(kRight));
        return;
    }
    building_ = false;
    const bool points = FinishBuiltAutomation(ws_.Settings.VolAutoL, ws_.Settings.VolAutoR);
    if (points) ws_.Settings.NewVolAuto = true;
    automation->Building(false, points);
}

void TMasterVolumePanel::AddVolumeLevelClick() {
    const int32_t start = Song().PlayRangeStart;
    // Both sides get a point at the same tick, the start of the play range, even if just one bar
    // was moved.
    for (int s = 0; s < 2; ++s)
        AppendVolumePoint(s == kLeft ? ws_.Settings.VolAutoL : ws_.Settings.VolAutoR, start,
                          BarPosition(s));
}

void TMasterVolumePanel::EraseExistingAutoClick() {
    automation->EraseExisting->setEnabled(false);
    // Unchecking sends toggled, which clears the flag the render reads, before the lists are
    // emptied below.
    automation->UseExisting->setChecked(false);
    automation->UseExisting->setEnabled(false);
    automation->SaveNew->setEnabled(false);
    ws_.Settings.VolAutoL.clear();
    ws_.Settings.VolAutoR.clear();
    ws_.Settings.NewVolAuto = false;
    // Clearing the lists affects the settings in memory only; the sections are removed from the
    // document as well.
    EraseAutomationSections(ws_.Doc, {"MainVolL Auto", "MainVolR Auto"});
}

} // namespace tv
