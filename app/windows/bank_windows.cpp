#include "app/windows/bank_windows.h"

#include "app/hosts/app_preset_display.h"
#include "app/main_window.h"
#include "app/synth_rack/synth_page_change.h"
#include "app/synth_rack/synth_pages.h"
#include "banks/sound_assignment.h"
#include "banks/ui/giga_dims_form.h"
#include "banks/ui/layers_form.h"
#include "banks/ui/splits_form.h"
#include "banks/ui/use_giga_dims_dialog.h"

#include <memory>

namespace tv {
namespace {

// The display slice lives as long as the main window.
class BankWindowSlices : public QObject {
public:
    explicit BankWindowSlices(TMainForm& main) : QObject(&main), Display(main) {}
    AppPresetDisplay Display;
};

TLayersForm2* MakeLayers(TMainForm& main) {
    auto* layers = new TLayersForm2(&main);
    LayersHooks& hooks = layers->hooks;
    hooks.FocusedTrack = [&main] { return main.GetFocusedTrack(); };
    hooks.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    hooks.AssignPreset = [&main](int track, int bank, int preset) {
        main.Assignment.askOverride = true;
        main.Assignment.Assign_Preset(track, -1, "", false, {1, 5}, preset, bank);
        if (main.Ws.Render) main.Ws.Render->NewPreset(track);
    };
    hooks.SplitsUpdate = [&main] {
        if (auto* splits = main.Windows.Get<TSplitsForm2>()) splits->SplitsUpdate();
    };
    if (QWidget* page = SynthPage(main, kPresetDataPage)) DockIntoPage(page, layers);
    return layers;
}

TSplitsForm2* MakeSplits(TMainForm& main) {
    auto* splits = new TSplitsForm2(&main);
    if (QWidget* page = SynthPage(main, kInstrumentsPage)) DockIntoPage(page, splits);
    return splits;
}

TfGigaDims* MakeGigaDims(TMainForm& main) {
    auto* dims = new TfGigaDims(&main);
    if (auto* splits = main.Windows.Get<TSplitsForm2>()) splits->SetGigaDims(dims);
    return dims;
}

TfUseGigaDims* MakeUseGigaDims(TMainForm& main) {
    auto* dialog = new TfUseGigaDims(&main);
    dialog->hooks.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    return dialog;
}

void InstallPageHooks(TMainForm& main) {
    SynthPageHooks& hooks = SynthPagesHooks();
    hooks.HideGigaDims = [&main] {
        if (auto* dims = main.Windows.Get<TfGigaDims>()) dims->hide();
    };
    hooks.ShowGigaDims = [&main] {
        if (auto* splits = main.Windows.Get<TSplitsForm2>()) splits->ShowGigaDims();
    };
    hooks.ShowLayers = [&main](bool shown) {
        if (auto* splits = main.Windows.Get<TSplitsForm2>()) splits->setVisible(shown);
        auto* layers = main.Windows.Get<TLayersForm2>();
        if (!layers) return;
        layers->setVisible(shown);
        if (shown) layers->LayersUpdate();
    };
    QObject::connect(&main, &QObject::destroyed, [] { SynthPagesHooks() = SynthPageHooks{}; });
}

} // namespace

void InstallBankWindows(TMainForm& main) {
    main.Windows.Register<TLayersForm2>("TLayersForm2",
                                        [](Workspace&, TMainForm& m) { return MakeLayers(m); });
    main.Windows.Register<TSplitsForm2>("TSplitsForm2",
                                        [](Workspace&, TMainForm& m) { return MakeSplits(m); });
    main.Windows.Register<TfGigaDims>("TfGigaDims",
                                      [](Workspace&, TMainForm& m) { return MakeGigaDims(m); });
    main.Windows.Register<TfUseGigaDims>(
        "TfUseGigaDims", [](Workspace&, TMainForm& m) { return MakeUseGigaDims(m); });
    InstallPageHooks(main);
    auto* slices = new BankWindowSlices(main);
    main.Assignment.Host().Display = &slices->Display;
}

} // namespace tv
