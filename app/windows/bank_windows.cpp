/*
 * Creates the chooser, layers, splits and GigaSampler dimension windows on request and joins them
 * to the main window's track grid, sound assignment and renders. Each window's factory fills its
 * hooks with lambdas that reach the main window by reference, and windows look each other up when
 * a hook runs, so a window that is not there is passed over. A preset picked in the chooser or the
 * layers goes through the sound assignment, after which the running render is told. The Synth page
 * hooks are global, so they are put back to their defaults when the main window is destroyed.
 */
#include "app/windows/bank_windows.h"

#include "app/hosts/app_assign_dialogs.h"
#include "app/hosts/app_preset_display.h"
#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/song_files/reload_commands.h"
#include "app/synth_rack/synth_page_change.h"
#include "app/synth_rack/synth_pages.h"
#include "app/windows/auxiliary_commands.h"
#include "banks/sound_assignment.h"
#include "banks/ui/giga_dims_form.h"
#include "banks/ui/layers_form.h"
#include "banks/ui/presets_menu.h"
#include "banks/ui/splits_form.h"
#include "banks/ui/use_giga_dims_dialog.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace tv {
namespace {

// Looked up at the time of use rather than kept, so the hooks can be installed apart from the
// window's creation. Callers must accept null.
TfPresetsMenu1* Chooser(TMainForm& main) {
    return main.Windows.Get<TfPresetsMenu1>();
}

// The assignment's dialogs with the modal choice made in the chooser.
class ChooserDialogs : public AppAssignDialogs {
public:
    explicit ChooserDialogs(TMainForm& main) : AppAssignDialogs(main), main_(main) {}
    bool ChoosePreset(PresetChoice& choice) override {
        // Without a chooser the answer is false, the same as no choice made, and the reload hook
        // below then assigns nothing.
        TfPresetsMenu1* chooser = Chooser(main_);
        return chooser && chooser->ChooseModally(choice);
    }

private:
    TMainForm& main_;
};

// The display and dialog slices live as long as the main window.
class BankWindowSlices : public QObject {
public:
    explicit BankWindowSlices(TMainForm& main) : QObject(&main), Display(main), Dialogs(main) {}
    AppPresetDisplay Display;
    ChooserDialogs Dialogs;
};

// The main window's on-screen keyboard button and menu item.
void EnableKeyboardCommands(TMainForm& main, bool enabled) {
    if (auto* button = main.findChild<QWidget*>("btnVirtualKeys")) button->setEnabled(enabled);
    if (auto* item = main.findChild<QAction*>("ViewKeyboard")) item->setEnabled(enabled);
}

// While nothing plays the keyboard sits in the chooser and a live engine plays its preset.
void StartAudition(TMainForm& main, TfPresetsMenu1& chooser) {
    // False means there is no keyboard window yet: the panel is not shown and no callback is set,
    // but the live engine below is still created.
    if (DockKeyboard(chooser.paKeyboard)) {
        chooser.paKeyboard->show();
        // The preset is read from the chooser at each call, so the keyboard follows the selection
        // without being told. The callback refers to the chooser, which is why EndAudition clears
        // it.
        AuxiliaryWindows().KeyboardPlays([&chooser]() -> RPresetData* {
            RPresetData* shown = chooser.Prst;
            // Stays null when no preset or no bank file is selected, and the keyboard is then
            // handed null.
            RPresetData* loaded = nullptr;
            // The listed preset may not have its samples yet.
            if (shown && chooser.selSf2File)
                chooser.selSf2File->GetRPresetData(shown->Bank, shown->Preset, true, false, loaded);
            return loaded;
        });
    }
    EnableKeyboardCommands(main, false);
    // A live engine that already exists is kept; replacing it here would drop the one in use.
    if (!main.Ws.Live) main.Ws.Live = engine::TRenderLive::Create(engine::PlayModes::PlayKeyboard);
}

// Undoes StartAudition in reverse: the keyboard gets its own sound back, leaves the panel, and
// only then is the empty panel hidden. The button and menu item come back only if a keyboard
// window hook is set, since otherwise there is nothing for them to open.
void EndAudition(TMainForm& main, QWidget* panel) {
    AuxiliaryWindows().KeyboardPlays(nullptr);
    UndockKeyboard(panel);
    panel->hide();
    EnableKeyboardCommands(main, bool(AuxiliaryWindows().KeyboardWindow));
}

TfPresetsMenu1* MakeChooser(TMainForm& main) {
    auto* chooser = new TfPresetsMenu1(&main);
    PresetsMenuHooks& hooks = chooser->hooks;
    hooks.FocusedTrack = [&main] { return main.GetFocusedTrack(); };
    hooks.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    hooks.AssignPreset = [&main](int track, int bank, int preset, const std::string& file) {
        // The hook receives bank before preset, while Assign_Preset takes the preset first and the
        // bank last.
        main.Assignment.Assign_Preset(track, -1, file, false, {1}, preset, bank);
    };
    // Live engine and render are separate objects and either may be absent, so each is checked and
    // told by itself.
    hooks.NewPreset = [&main](int track) {
        if (main.Ws.Live) main.Ws.Live->NewPreset(track);
        if (main.Ws.Render) main.Ws.Render->NewPreset(track);
    };
    // A live engine counts as playing even when no render runs, so this also answers true once
    // StartAudition has created one.
    hooks.Playing = [&main] { return main.RenderRunning() || main.Ws.Live != nullptr; };
    hooks.StartAudition = [&main, chooser](QWidget*) { StartAudition(main, *chooser); };
    hooks.EndAudition = [&main, chooser] { EndAudition(main, chooser->paKeyboard); };
    hooks.ShowGigaDims = [&main](bool showAlways) {
        if (auto* dialog = main.Windows.Get<TfUseGigaDims>()) dialog->ListItems(showAlways);
    };
    return chooser;
}

// The chooser follows the grid's focused track and takes the main window's arrow keys.
void ConnectChooser(TMainForm& main) {
    QObject::connect(main.TrackInfoGrid, &TrackList::trackSelected, &main, [&main](int track) {
        TfPresetsMenu1* chooser = Chooser(main);
        // A modal chooser is left alone because it is busy with ChooseModally's own choice, which
        // a click in the grid must not redirect.
        if (!chooser || !chooser->isVisible() || chooser->isModal()) return;
        // Tracks count from 1, and the range is tested before TrackInfo is indexed. With 16
        // tracks, 0 and 17 both return here. Tracks with a VST instrument are passed over.
        if (track < 1 || track > Song().NumTracks || Song().TrackInfo[size_t(track)].VSTInstrument)
            return;
        chooser->DoAssign = true;
        chooser->CurrTrack = track;
        // The window is already visible, so FormShow is called directly, after DoAssign and
        // CurrTrack are set so that it runs with the new track.
        chooser->FormShow();
        chooser->activateWindow();
        chooser->ListBox->setFocus();
    });
    MainPagesHooks().ChooserKey = [&main](int key) {
        TfPresetsMenu1* chooser = Chooser(main);
        // True only when a visible chooser reports the key as used; a hidden one never receives
        // it.
        return chooser && chooser->isVisible() && chooser->KeyPressed(key);
    };
    ReloadHooks& reload = ReloadCommandsOf(main).Hooks;
    reload.ChooserVisible = [&main] { return Chooser(main) && Chooser(main)->isVisible(); };
    reload.BringChooserForward = [&main] {
        if (TfPresetsMenu1* chooser = Chooser(main)) {
            chooser->raise();
            chooser->activateWindow();
        }
    };
    reload.ChoosePreset = [&main](int track, TSf2Riff* bank) {
        const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
        // The choice starts from the track's default bank and preset in the given bank, and the
        // dialog changes it in place.
        PresetChoice choice{bank, ti.DefBank, ti.DefPreset, ti.MidiChnl, track};
        // A refused dialog leaves the track untouched. An accepted choice must carry a bank,
        // because its file name is read for the assignment.
        if (main.Assignment.Host().DialogsHost().ChoosePreset(choice))
            main.Assignment.Assign_Preset(track, -1, choice.Bank->FileName, false, {1},
                                          choice.Preset, choice.BankNum);
    };
    AuxiliaryWindows().ClosePresetChooser = [&main] {
        if (TfPresetsMenu1* chooser = Chooser(main); chooser && chooser->isVisible())
            chooser->hide();
    };
    if (QToolButton* button = main.TrackInfoGrid->HeaderButton("btnSelPreset"))
        QObject::connect(button, &QToolButton::clicked, &main,
                         [&main] { main.Assignment.AssignPresetClick(); });
}

TLayersForm2* MakeLayers(TMainForm& main) {
    auto* layers = new TLayersForm2(&main);
    LayersHooks& hooks = layers->hooks;
    hooks.FocusedTrack = [&main] { return main.GetFocusedTrack(); };
    hooks.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    hooks.AssignPreset = [&main](int track, int bank, int preset) {
        // Must be set before Assign_Preset, which runs on the next line.
        main.Assignment.askOverride = true;
        main.Assignment.Assign_Preset(track, -1, "", false, {1, 5}, preset, bank);
        if (main.Ws.Render) main.Ws.Render->NewPreset(track);
    };
    // The splits form is looked up when the layers change, so it need not exist when the layers
    // form is made.
    hooks.SplitsUpdate = [&main] {
        if (auto* splits = main.Windows.Get<TSplitsForm2>()) splits->SplitsUpdate();
    };
    // If the Synth page is not found, the form is still returned, just not docked.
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
    // The splits form learns of the dimension window only here, so it has to be obtainable when
    // this window is made. Later, the ShowGigaDims page hook goes through the splits form.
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
    // Layers and splits appear and disappear together, and a missing one does not hold back the
    // other. The layers are refreshed only on showing, which spares the work while they are
    // hidden.
    hooks.ShowLayers = [&main](bool shown) {
        if (auto* splits = main.Windows.Get<TSplitsForm2>()) splits->setVisible(shown);
        auto* layers = main.Windows.Get<TLayersForm2>();
        if (!layers) return;
        layers->setVisible(shown);
        if (shown) layers->LayersUpdate();
    };
    // These hook objects outlive the main window and their lambdas refer to it, so leaving them in
    // place would let a late call reach a destroyed object. ChooserKey takes its default from a
    // fresh MainPageHooks, which leaves that structure's other hooks as they are.
    QObject::connect(&main, &QObject::destroyed, [] {
        SynthPagesHooks() = SynthPageHooks{};
        MainPagesHooks().ChooserKey = MainPageHooks{}.ChooserKey;
        AuxiliaryWindows().ClosePresetChooser = [] {};
    });
}

} // namespace

void InstallBankWindows(TMainForm& main) {
    main.Windows.Register<TLayersForm2>("TLayersForm2",
                                        [](Workspace&, TMainForm& m) { return MakeLayers(m); });
    main.Windows.Register<TSplitsForm2>("TSplitsForm2",
                                        [](Workspace&, TMainForm& m) { return MakeSplits(m); });
    main.Windows.Register<TfGigaDims>("TfGigaDims",
                                      [](Workspace&, TMainForm& m) { return MakeGigaDims(m); });
    main.Windows.Register<TfPresetsMenu1>("TfPresetsMenu1",
                                          [](Workspace&, TMainForm& m) { return MakeChooser(m); });
    main.Windows.Register<TfUseGigaDims>(
        "TfUseGigaDims", [](Workspace&, TMainForm& m) { return MakeUseGigaDims(m); });
    InstallPageHooks(main);
    // The assignment host receives plain pointers into this object, so it is made a child of the
    // main window instead of a local variable.
    auto* slices = new BankWindowSlices(main);
    main.Assignment.Host().Display = &slices->Display;
    main.Assignment.Host().Dialogs = &slices->Dialogs;
    ConnectChooser(main);
}

} // namespace tv
