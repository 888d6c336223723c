#include "app/windows/copy_window_windows.h"

#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/synth_rack/page_float_commands.h"
#include "app/synth_rack/synth_pages.h"
#include "app/tracks/main_window_mixer.h"
#include "core/core_hooks.h"
#include "editors/midi/ui/copy_window_form.h"
#include "player/ui/track_list.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

QWidget* CopyTab(TMainForm& main) {
    return main.PageControl1->widget(kCopyPage);
}

void BindHooks(TMainForm& main, TAllCopyPasteForm& form) {
    CopyWindowHooks& h = form.hooks;
    h.MidiChanged = [&main] { return main.Doc.MidiChanged; };
    // Only ever marks: a change made meanwhile in another window is never cleared here.
    h.MarkMidiChanged = [&main] { main.MidiHasChanged(true); };
    h.TracksSaved = [&main](const std::vector<int>& tracks) {
        for (const int track : tracks) {
            Hooks().Views.CreateTrackButtons(track);
            MixerOf(main).CreateMoveMixer(track);
        }
        main.TrackInfoGrid->Refresh();
    };
    h.NoteRangeOnly = [&main] { return main.Settings.MiniPianorollRange; };
    h.LeftTab = [] { Hooks().Views.UpdateAllNotes(); };
    h.Undock = [&main, &form] { LiftOutOfPage(CopyTab(main), &form, main); };
    h.Dock = [&main, &form] { DockIntoPage(CopyTab(main), &form); };
}

TAllCopyPasteForm* MakeForm(Workspace& ws, TMainForm& main) {
    QWidget* tab = CopyTab(main);
    if (!tab) return nullptr;
    if (!tab->layout()) {
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* form = new TAllCopyPasteForm(ws.MidiEdit, tab);
    tab->layout()->addWidget(form);
    BindHooks(main, *form);
    MainPageFloats().FloatCopyWindow = [form] { form->ShowAsWindow(); };
    MainPagesHooks().LeaveCopyPage = [form] { form->SaveAll(); };
    MainPagesHooks().ShowCopyPage = [form] { form->show(); };
    QObject::connect(form, &QObject::destroyed, [] {
        MainPageFloats().FloatCopyWindow = MainPageFloatHooks{}.FloatCopyWindow;
        MainPagesHooks().LeaveCopyPage = MainPageHooks{}.LeaveCopyPage;
        MainPagesHooks().ShowCopyPage = MainPageHooks{}.ShowCopyPage;
    });
    return form;
}

} // namespace

void InstallCopyWindow(TMainForm& main) {
    main.Windows.Register<TAllCopyPasteForm>("TAllCopyPasteForm", MakeForm);
}

TAllCopyPasteForm* CopyWindowOf(TMainForm& main) {
    return main.Windows.Get<TAllCopyPasteForm>();
}

void CopyWindowSongOpened(TMainForm& main) {
    if (TAllCopyPasteForm* form = CopyWindowOf(main)) form->NewMidiFile();
}

} // namespace tv
