/*
 * Connects the workspace's single tuning object to its two windows and to the main window. Both
 * windows edit that object directly, so a change is found by comparing its stored text before and
 * after the window runs. Loading the program's tuning goes the other way: it fills the object and
 * then refreshes the window.
 */
#include "app/windows/tuning_windows.h"

#include "app/main_window.h"
#include "core/common.h"
#include "engine/ui/scale_tune_key_map_form.h"
#include "engine/ui/scale_tuning_form.h"
#include "platform/ini_file.h"

namespace tv {
namespace {

// The tuning as the arrangement would store it, to see whether the window changed it.
std::string StoredTuning(const engine::ScaleTuning& tuning) {
    // Written to an in-memory file only, so taking the text changes nothing on disk.
    MemIniFile ini;
    tuning.SaveTuning(ini);
    return ini.GetText();
}

} // namespace

void InstallTuningWindows(TMainForm& main) {
    main.Windows.Register<engine::TScaleTuningForm>(
        "TScaleTuningForm",
        [](Workspace& ws, TMainForm& m) { return new engine::TScaleTuningForm(ws.Tuning, &m); });
    main.Windows.Register<engine::TScaleTuneKeyMapForm>(
        "TScaleTuneKeyMapForm", [](Workspace& ws, TMainForm& m) {
            return new engine::TScaleTuneKeyMapForm(ws.Tuning, &m);
        });
    engine::ScaleTuningHooks& hooks = main.Ws.Tuning.Hooks;
    hooks.HasArrangement = [&main] { return main.Doc.HasArrangement; };
    hooks.ArrHasChanged = [&main] { main.ArrHasChanged(true); };
    // True only when the key map was accepted; a missing window counts as Cancel.
    hooks.EditKeyMap = [&main] {
        auto* form = main.Windows.Get<engine::TScaleTuneKeyMapForm>();
        return form && form->exec() == QDialog::Accepted;
    };
}

void ShowScaleTuning(TMainForm& main) {
    auto* form = main.Windows.Get<engine::TScaleTuningForm>();
    if (!form) return;
    // Must be taken before exec, as the window works on the same tuning object.
    const std::string before = StoredTuning(main.Ws.Tuning);
    form->exec();
    // The window's result code plays no part. A value changed and set back gives equal texts, so
    // then only ScaleChanged can mark the arrangement; without an arrangement nothing is marked.
    if (main.Doc.HasArrangement &&
        (main.Ws.Tuning.ScaleChanged || StoredTuning(main.Ws.Tuning) != before))
        main.ArrHasChanged(true);
}

void LoadProgramTuning(TMainForm& main, bool firstTime) {
    // The folders are read at the first call only; the defaults below are taken from the settings
    // file every time.
    if (firstTime) main.Ws.Tuning.Load(Common().DataFolder, Common().AppFolder);
    main.Ws.Tuning.GetDefaults(MemIniFile(Common().IniFileName), false);
    // Comes last so that the window shows the values just read.
    if (auto* form = main.Windows.Get<engine::TScaleTuningForm>()) form->Refresh();
}

} // namespace tv
