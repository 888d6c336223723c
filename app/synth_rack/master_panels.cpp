/*
 * Builds the rack's master-volume and speed panels and connects them to the render, the transport
 * and the Play menu. The render reads the panels' state through atomics that window signals keep
 * current, and calls back into the panels through the engine's automation hooks. AddMasterPanels
 * does this wiring once both panels exist. The functions after it find the panels again by type
 * among the rack's children and do without them if they are absent.
 */
#include "app/synth_rack/master_panels.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/synth_rack/master_volume_panel.h"
#include "app/synth_rack/speed_factor_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/tracks/main_window_mixer.h"
#include "engine/render/automation.h"
#include "player/ui/automation_menu.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <atomic>
#include <cmath>
#include <memory>

namespace tv {
namespace {

// What the render reads of the menus and bars from its thread, kept in step by the window.
struct RenderView {
    std::atomic<bool> RecordVol{false}, RecordSpeed{false}, UseVol{false}, UseSpeed{false};
    std::atomic<int> BarL{0}, BarR{0};
    std::atomic<float> Factor{1};
};

// Copies the present state first, because toggled reports later changes only. The lambda holds a
// bare reference, so the atomic has to outlive the item's signals; InstallAutomation's hooks and
// its tempo connection share ownership of the block it belongs to.
void Mirror(QAction* item, std::atomic<bool>& value) {
    value = item->isChecked();
    QObject::connect(item, &QAction::toggled, item, [&value](bool on) { value = on; });
}

void InstallAutomation(Workspace& ws, TMasterVolumePanel& volume, TSpeedFactorPanel& speed) {
    auto view = std::make_shared<RenderView>();
    Mirror(volume.automation->RecordNew, view->RecordVol);
    Mirror(volume.automation->UseExisting, view->UseVol);
    Mirror(speed.automation->RecordNew, view->RecordSpeed);
    Mirror(speed.automation->UseExisting, view->UseSpeed);
    for (int s = 0; s < 2; ++s) {
        std::atomic<int>& bar = s == 0 ? view->BarL : view->BarR;
        // The start value is copied by hand for the same reason as in Mirror(): valueChanged is
        // silent until the bar moves.
        bar = volume.BarPosition(s);
        QObject::connect(volume.sbVolume[s], &QAbstractSlider::valueChanged, &volume,
                         [&bar](int v) { bar = v; });
    }
    view->Factor = float(speed.Factor());
    QObject::connect(speed.edBPM, &QDoubleSpinBox::valueChanged, &speed,
                     [view](double f) { view->Factor = float(f); });

    engine::AutomationHooks& a = engine::Automation();
    // Points at the workspace's settings instead of copying them, so the engine and the panels
    // work on the same automation lists.
    a.Lists = &ws.Settings;
    a.RecordNewAuto = [view] { return view->RecordVol.load(); };
    a.RecordNewAutoB = [view] { return view->RecordSpeed.load(); };
    a.UseExistingAuto = [view] { return view->UseVol.load(); };
    a.UseExistingAutoB = [view] { return view->UseSpeed.load(); };
    a.VolumeL = [view] { return view->BarL.load(); };
    a.VolumeR = [view] { return view->BarR.load(); };
    a.BPMValue = [view] { return view->Factor.load(); };
    // The calls below run in the window thread (synchronized by the render) except MarkLevel
    // and RecordingStarted, which only touch atomics or queue to the window.
    a.MarkLevel = [&volume](int side, size_t point) { volume.MarkLevel(side, point); };
    a.SetAutoVolumes = [&volume] { volume.SetAutoVolumes(); };
    a.SetBPMFactor = [&speed](size_t point) { speed.SetBPMFactor(point); };
    a.RecordingStarted = [&volume, &speed](bool vol) {
        // From another thread Qt queues this call to the panel's thread; from the same thread it
        // runs at once. With the volume panel as context, a call still queued when that panel is
        // destroyed is dropped.
        QMetaObject::invokeMethod(&volume, [&volume, &speed, vol] {
            if (vol)
                volume.RecordingStarted();
            else
                speed.RecordingStarted();
        });
    };
    a.RecordingDone = [&volume, &speed](bool vol) {
        QMetaObject::invokeMethod(&volume, [&volume, &speed, vol] {
            if (vol)
                volume.RecordingDone();
            else
                speed.RecordingDone();
        });
    };
    // The hooks refer to both panels, so they are emptied when the volume panel goes; otherwise
    // the engine could call into destroyed objects.
    QObject::connect(&volume, &QObject::destroyed, [] { engine::Automation() = {}; });
}

// Render start and end: levels and menus reset, the automation buttons locked while playing.
void ConnectTransport(Workspace& ws, TMasterVolumePanel& volume, TSpeedFactorPanel& speed) {
    auto reset = [&ws, &volume, &speed](bool playing) {
        volume.ResetVolumes();
        // The speed menu is reset here at the end of a run; the volume menu needs no such line, as
        // ResetVolumes() resets it.
        if (!playing) speed.automation->Reset(!ws.Settings.BPMAuto.empty());
        volume.btnVolAuto->setEnabled(!playing);
        speed.btnBPMAuto->setEnabled(!playing);
    };
    QObject::connect(&ws.Transport, &SongTransport::playStarted, &volume, [reset] { reset(true); });
    QObject::connect(&ws.Transport, &SongTransport::playRequestEnded, &volume, [reset, &volume] {
        reset(false);
        // After a run there are peaks to work from, so Fix becomes available; a later volume
        // change in SetVolume() disables it again.
        volume.btnFixVolumes->setEnabled(true);
    });
    QObject::connect(&ws.Transport, &SongTransport::seekDone, &volume,
                     [&volume] { volume.ResetVolumes(); });
}

// The Play menu's tempo and master-volume steps move the panels' own controls.
void InstallPlayMenuSteps(MainWindowMixer& mixer, TMasterVolumePanel& volume,
                          TSpeedFactorPanel& speed) {
    // The argument is in hundredths: -25 takes a factor of 1.10 to 0.85. A step that would pass a
    // limit is dropped as a whole, not shortened. The QPointer turns the step into nothing once
    // the spin box is gone.
    mixer.StepBpm = [factor = QPointer(speed.edBPM)](int hundredths) {
        if (!factor) return;
        const double step = std::abs(hundredths) * 0.01;
        if (hundredths > 0 && factor->value() < factor->maximum() - step)
            factor->setValue(factor->value() + step);
        if (hundredths < 0 && factor->value() >= factor->minimum() + step)
            factor->setValue(factor->value() - step);
    };
    mixer.StepMasterVolume = [&volume, alive = QPointer(&volume)](bool up) {
        if (!alive) return;
        const bool synced = volume.cbSyncVolLR->isChecked();
        // Ten bar units are 1.0 in the number field. A step down from 5 above the minimum ends at
        // the minimum, because the scroll bar clamps its value.
        for (QScrollBar* bar : {volume.sbVolume[0], volume.sbVolume[1]}) {
            if (up && bar->value() < bar->maximum() - 10) bar->setValue(bar->value() + 10);
            if (!up && bar->value() > bar->minimum()) bar->setValue(bar->value() - 10);
            if (synced) break; // the sync moves the right bar
        }
    };
}

} // namespace

void AddMasterPanels(Workspace& ws, TMainForm& main, TSynthForm& rack) {
    auto* volume = new TMasterVolumePanel(ws, main, &rack);
    auto* speed = new TSpeedFactorPanel(ws, main, &rack);
    if (auto* column = qobject_cast<QBoxLayout*>(rack.layout())) {
        // Inserting before the last item keeps that item at the bottom. With five items the volume
        // panel gets index 4 and the speed panel then 5, so volume stands above speed.
        column->insertWidget(column->count() - 1, volume);
        column->insertWidget(column->count() - 1, speed);
    }
    rack.hooks.ShowVolLevels = [volume](const engine::BlockLevels& levels) {
        volume->ShowVolLevels(&levels);
    };
    speed->TempoShown = [&rack](double bpm, double newBpm) { rack.ShowTempo(bpm, newBpm); };
    InstallAutomation(ws, *volume, *speed);
    ConnectTransport(ws, *volume, *speed);
    InstallPlayMenuSteps(MixerOf(main), *volume, *speed);
}

void MasterPanelsSongOpened(TSynthForm& rack) {
    if (auto* volume = rack.findChild<TMasterVolumePanel*>()) volume->SongOpened();
    if (auto* speed = rack.findChild<TSpeedFactorPanel*>()) speed->SongOpened();
}

void MasterPanelsAutomationSaved(TSynthForm& rack, bool volume) {
    AutomationMenu* menu = nullptr;
    if (volume) {
        if (auto* panel = rack.findChild<TMasterVolumePanel*>()) menu = panel->automation;
    } else if (auto* panel = rack.findChild<TSpeedFactorPanel*>()) {
        menu = panel->automation;
    }
    if (menu) menu->Saved();
}

// No value means that there is no rack or no volume panel, which the caller can tell apart from
// gains of zero.
std::optional<CloseSettings::Rack> SynthRackCloseValues(TMainForm& main) {
    TSynthForm* rack = main.Windows.Get<TSynthForm>();
    auto* volume = rack ? rack->findChild<TMasterVolumePanel*>() : nullptr;
    if (!volume) return std::nullopt;
    CloseSettings::Rack r;
    r.FreezeVolumes = volume->Frozen();
    r.LeftVolume = volume->CurrentVol(TMasterVolumePanel::kLeft);
    r.RightVolume = volume->CurrentVol(TMasterVolumePanel::kRight);
    return r;
}

} // namespace tv
