/*
 * Edits the song's speed factor and carries each change to the render, the song's settings and the
 * tempo displays. The factor edit is the common entry: the fine steps, the new-BPM edit and the
 * automation points set its value, and its change signal runs edBPMChange, which does the work.
 * Three flags steer that path. setting_ silences the signals while the code itself fills an edit,
 * fromNewBpm_ keeps the new-BPM edit from being overwritten by its own result, and showingSong_
 * keeps the opening of a song from counting as a change.
 */
#include "app/synth_rack/speed_factor_panel.h"

#include "app/hosts/song_render.h"
#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "engine/render_settings.h"
#include "platform/ini_file.h"
#include "player/automation_points.h"
#include "player/speed_factor.h"
#include "player/ui/automation_menu.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tv {

TSpeedFactorPanel::TSpeedFactorPanel(Workspace& ws, TMainForm& main, QWidget* parent)
    : QWidget(parent), ws_(ws), main_(main) {
    setObjectName("paSpeedFactor");
    BuildControls();
    // setChecked does not raise clicked, so loading the tick writes nothing back to the settings
    // file.
    cbFreeze->setChecked(
        DirectIniFile(Common().IniFileName).ReadBool("Options", "Frozen BMP Down", false));
    Reset_edBPM();
}

void TSpeedFactorPanel::BuildControls() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    edBPM = new QDoubleSpinBox(this);
    edBPM->setObjectName("edBPM");
    edBPM->setRange(kMinSpeedFactor, kMaxSpeedFactor);
    edBPM->setSingleStep(0.1);
    edBPM->setDecimals(3);
    // Without keyboard tracking a typed number is reported when the entry ends, not at each key.
    edBPM->setKeyboardTracking(false);
    edBPM->setToolTip("Speed factor: 1 = the song's own speed");
    btnFineUp = new QToolButton(this);
    btnFineUp->setObjectName("udBPMFineUp");
    btnFineUp->setArrowType(Qt::UpArrow);
    btnFineUp->setToolTip("+0.01");
    btnFineDown = new QToolButton(this);
    btnFineDown->setObjectName("udBPMFineDown");
    btnFineDown->setArrowType(Qt::DownArrow);
    btnFineDown->setToolTip("-0.01");
    stBPM = new QLabel(this);
    stBPM->setObjectName("stBPM");
    spedNewBPM = new QDoubleSpinBox(this);
    spedNewBPM->setObjectName("spedNewBPM");
    spedNewBPM->setRange(1, 1000);
    spedNewBPM->setDecimals(3);
    spedNewBPM->setKeyboardTracking(false);
    cbFreeze = new QCheckBox("Freeze", this);
    cbFreeze->setObjectName("cbFreeze");
    cbFreeze->setToolTip("Freeze this value as a default for ALL files");
    btnBPMAuto = new QPushButton("Auto- mation", this);
    btnBPMAuto->setObjectName("btnBPMAuto");
    automation = new AutomationMenu(false, btnBPMAuto);
    btnBPMAuto->setMenu(automation);
    row->addWidget(new QLabel("Speed factor:", this));
    row->addWidget(edBPM);
    row->addWidget(btnFineUp);
    row->addWidget(btnFineDown);
    row->addWidget(new QLabel("Old:", this));
    row->addWidget(stBPM);
    row->addWidget(new QLabel("New:", this));
    row->addWidget(spedNewBPM);
    row->addWidget(cbFreeze);
    row->addWidget(btnBPMAuto);
    row->addStretch();

    connect(edBPM, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!setting_) edBPMChange();
    });
    connect(spedNewBPM, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!setting_ && spedNewBPM->hasFocus()) spedNewBPMChange();
    });
    connect(btnFineUp, &QToolButton::clicked, this, [this] { udBPMFineClick(true); });
    connect(btnFineDown, &QToolButton::clicked, this, [this] { udBPMFineClick(false); });
    connect(cbFreeze, &QCheckBox::clicked, this, [this](bool on) { cbFreezeClick(on); });
    connect(automation->EraseExisting, &QAction::triggered, this,
            [this] { EraseExistingAutoBClick(); });
    connect(automation->SaveNew, &QAction::triggered, this,
            [this] { main_.btnSaveArrClick(SaveSender::SaveNewAutoB); });
}

double TSpeedFactorPanel::Factor() const {
    return edBPM->value();
}

bool TSpeedFactorPanel::RecordingSpeed() const {
    return automation->RecordNew->isChecked();
}

void TSpeedFactorPanel::MarkChanged() {
    // A factor set while a file loads comes from that file and is no edit of it.
    if (ws_.Doc.HasArrangement && !ws_.Doc.FileLoading) main_.ArrHasChanged(true);
}

void TSpeedFactorPanel::ShowNewBpm(double bpm) {
    setting_ = true;
    spedNewBPM->setValue(bpm);
    setting_ = false;
}

void TSpeedFactorPanel::SetFactor(double factor) {
    // An equal value raises no valueChanged, so edBPMChange does not run then; SongOpened and
    // Reset_edBPM allow for this.
    edBPM->setValue(factor);
}

void TSpeedFactorPanel::edBPMChange() {
    SongGlobals& song = Song();
    // CurrentTempo is in microseconds per quarter note and is a divisor below, so 0 must not get
    // past here.
    if (song.CurrentTempo == 0) return;
    const float f = float(edBPM->value());
    engine::LiveValues().TempoFactor = f;
    ws_.Settings.BPMFactor = f;
    // 500000 microseconds give 120 BPM; with a factor of 1.5 the new tempo is 180.
    const double oldBpm = 60000000.0 / song.CurrentTempo;
    stBPM->setText(QString::number(oldBpm, 'f', 1));
    // A typed new BPM stays as typed. Recomputing it from the factor, which the edit rounds to
    // three decimals, could alter the number just entered.
    if (fromNewBpm_)
        fromNewBpm_ = false;
    else
        ShowNewBpm(*NewBpm(song.CurrentTempo, f));
    TempoShown(oldBpm, oldBpm * double(f));
    // Beat times depend on the speed, so the table built for the old factor is dropped.
    ws_.BeatTable.Clear();
    song.SongLengthSec = Hooks().Views.GetSongLengthSec(false);
    // While speed is being recorded the points are the change, and RecordingDone reports them once
    // at the end.
    if (!RecordingSpeed() && !showingSong_) MarkChanged();
    if (ws_.Render && ws_.Play.Playing && RecordingSpeed())
        AppendSpeedPoint(ws_.Settings.BPMAuto, ws_.Render->PositionTick(), f);
}

void TSpeedFactorPanel::spedNewBPMChange() {
    // QString::number writes a dot as decimal sign in every locale, so the text does not vary with
    // the system's language.
    const std::optional<float> factor = FactorForBpm(
        Song().CurrentTempo, QString::number(spedNewBPM->value(), 'f', 3).toStdString());
    if (!factor) return; // the factor stays
    fromNewBpm_ = true;
    SetFactor(*factor);
    // If the factor comes out unchanged, no signal is raised and edBPMChange does not clear the
    // flag. Left set, it would make the next change of the factor skip the new-BPM edit.
    fromNewBpm_ = false;
}

void TSpeedFactorPanel::udBPMFineClick(bool up) {
    SetFactor(FineStep(Factor(), up));
}

void TSpeedFactorPanel::Reset_edBPM() {
    SetFactor(1.0);
    // Set directly because edBPMChange returns early without a tempo, and does not run at all when
    // the edit already shows 1.
    engine::LiveValues().TempoFactor = 1.0f;
}

void TSpeedFactorPanel::cbFreezeClick(bool ticked) {
    DirectIniFile ini(Common().IniFileName);
    ini.WriteBool("Options", "Frozen BMP Down", ticked);
    // Unticking changes the flag alone; a factor stored earlier stays in the file.
    if (ticked) ini.WriteString("Options", "Frozen BMP Factor", FrozenFactorText(float(Factor())));
}

void TSpeedFactorPanel::SongOpened() {
    // The signal is held back and the handler called by hand, so it runs exactly once. Relying on
    // the signal would miss a song whose factor equals the one shown, and leave the tempo and
    // length of the song before.
    setting_ = true;
    edBPM->setValue(ws_.Settings.BPMFactor);
    setting_ = false;
    showingSong_ = true;
    edBPMChange();
    showingSong_ = false;
    automation->Reset(!ws_.Settings.BPMAuto.empty());
}

void TSpeedFactorPanel::SetBPMFactor(size_t point) {
    // An index past the end is ignored, for instance after the points have been erased.
    if (point >= ws_.Settings.BPMAuto.size()) return;
    SetFactor(ws_.Settings.BPMAuto[point].SValue);
}

void TSpeedFactorPanel::RecordingStarted() {
    automation->RecordingStarted();
    ws_.Settings.NewBPMAuto = true;
}

void TSpeedFactorPanel::RecordingDone() {
    automation->RecordingDone();
    if (ws_.Doc.HasArrangement) main_.ArrHasChanged(true);
}

void TSpeedFactorPanel::EraseExistingAutoBClick() {
    automation->EraseExisting->setEnabled(false);
    automation->UseExisting->setChecked(false);
    automation->UseExisting->setEnabled(false);
    automation->SaveNew->setEnabled(false);
    // The points in memory and the document's section are removed together; otherwise the document
    // would still carry points the panel no longer has.
    ws_.Settings.BPMAuto.clear();
    ws_.Settings.NewBPMAuto = false;
    EraseAutomationSections(ws_.Doc, {"BPM Auto"});
}

} // namespace tv
