#include "app/windows/practice_windows.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/synth_rack/practice_window.h"
#include "app/synth_rack/synth_form.h"
#include "app/windows/auxiliary_commands.h"

#include <QPointer>

#include <memory>

namespace tv {
namespace {

// The window with its links to the rack's position display and the play end.
TfPontaro* MakePracticeWindow(TMainForm& main, TSynthForm& rack) {
    auto* window = new TfPontaro(main.Ws, main, rack);
    rack.hooks.PracticePosition = [window = QPointer(window)](int bar, int beat, int tick) {
        if (window && window->isVisible()) window->PlayPosition(bar, beat, tick);
    };
    QObject::connect(&main.Ws.Transport, &SongTransport::playRequestEnded, window,
                     [window] { window->SetPlayCaption(true); });
    return window;
}

} // namespace

void InstallPracticeWindow(TMainForm& main) {
    // Created on first use and kept; the main window frees it with its children.
    auto window = std::make_shared<QPointer<TfPontaro>>();
    AuxiliaryWindowHooks& hooks = AuxiliaryWindows();
    hooks.ShowPracticeWindow = [&main, window] {
        TSynthForm* rack = main.Windows.Get<TSynthForm>();
        if (!*window && rack) *window = MakePracticeWindow(main, *rack);
        if (*window) (*window)->exec();
    };
    hooks.PracticeWindowShown = [window] { return *window && (*window)->isVisible(); };
    QObject::connect(&main, &QObject::destroyed, [] {
        AuxiliaryWindows().ShowPracticeWindow = nullptr;
        AuxiliaryWindows().PracticeWindowShown = [] { return false; };
    });
}

} // namespace tv
