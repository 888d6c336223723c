/*
 * Binds the SoundFont override window to the main window, the plug-in registry and the plug-in
 * editors. The form edits the shared override table and asks for everything else through hooks:
 * file dialogs, a choice of instrument, program names and a modal plug-in editor. A row's plug-in
 * is looked up through OverridePlugin each time it is needed, since it may be closed between
 * calls. When the window closes on a song without arrangement, the tracks are assigned again from
 * the table.
 */
#include "app/windows/override_windows.h"

#include "app/hosts/app_override_host.h"
#include "app/hosts/vst_editor_host.h"
#include "app/main_window.h"
#include "app/song_files/reload_commands.h"
#include "app/tracks/track_instrument_commands.h"
#include "app/windows/auxiliary_commands.h"
#include "app/windows/vst_instruments_window.h"
#include "banks/override_table.h"
#include "banks/override_tracks.h"
#include "banks/sound_assignment.h"
#include "banks/ui/sf2_override_form.h"
#include "core/midi_io.h"
#include "core/song.h"
#include "core/song_document.h"
#include "options/ui/setup_form.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/instrument_chooser.h"
#include "vst/ui/vst_editor_window.h"
#include "vst/ui/vst_programs_form.h"
#include "vst/vst_plugin.h"

#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace tv {
namespace {

std::string SaveOverrideFile(QWidget* owner, const std::string& title, const std::string& start) {
    // Cancel yields an empty string, which the caller has to treat as no file.
    return QFileDialog::getSaveFileName(owner, QString::fromStdString(title),
                                        QString::fromStdString(start), "Override file (*.sf2ovr)")
        .toStdString();
}

// Ends an event loop when the watched window hides or goes.
class HideWatch : public QObject {
public:
    // The loop ends on either event: the window hides, or it is destroyed without a hide reaching
    // the filter. The watch must not outlive the loop, as it keeps a reference to it.
    HideWatch(QWidget& window, QEventLoop& loop) : loop_(loop) {
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) loop_.quit();
        // The event is only observed; false lets the window handle it as usual.
        return false;
    }

private:
    QEventLoop& loop_;
};

// The instrument chooser below a screen point (kept in the work area); the chosen library,
// empty on Cancel.
std::string ChooseInstrument(TMainForm& main, const QPoint& below) {
    TSetupForm1* setup = main.Windows.Get<TSetupForm1>();
    TfVSTInstruments* chooser = main.Windows.Get<TfVSTInstruments>();
    if (!setup || !chooser) return {};
    // The chooser is shared through the registry, so noMenu is set for this one use and cleared
    // after exec. InstNr starts at -1 so that closing without a pick can be told from choosing
    // entry 0.
    chooser->noMenu = true;
    chooser->InstNr = -1;
    chooser->CreateList(0);
    QScreen* screen = QGuiApplication::screenAt(below);
    if (!screen) screen = QGuiApplication::primaryScreen();
    // If no screen is known, a square of 1048576 pixels serves as the work area, which in practice
    // leaves the position unrestricted.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    // The position is computed from an anchor rectangle, here a single pixel just above the point.
    // For a point at (200, 300) the anchor is (200, 299), so the space beneath it begins at 300.
    chooser->move(
        ChooserPosition(QRect(below - QPoint(0, 1), QSize(1, 1)), chooser->frameSize(), area));
    const bool ok = chooser->exec() == QDialog::Accepted;
    chooser->noMenu = false;
    const TPluginRegistry& registry = setup->VstRegistry();
    // The index is checked against the registry again after the dialog, because the list is read
    // only now.
    if (!ok || chooser->InstNr < 0 || chooser->InstNr >= registry.NumVSTInst()) return {};
    return registry.VstInsts[size_t(chooser->InstNr)]->FilePath;
}

// The row's plug-in editor shown modally on a program until the user closes it; the program
// current then.
int EditVstiModally(TMainForm& main, const TBanksPresets& row, int program) {
    TVSTPlugin* plugin = OverridePlugin(main, row);
    if (!plugin) return program;
    // The user can destroy the editor while the loop below runs; QPointer then becomes null, and
    // the code after the loop can test it.
    QPointer<TVSTEWindow> window = &EditorWindowFor(main, *plugin);
    window->ByOverride = true;
    int chosen = ProgramInRange(*plugin, program);
    window->SelectProg(chosen);
    // Qt applies a new modality only when a window is shown, so an editor that is already open has
    // to be hidden first.
    window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatch watch(*window, loop);
    window->show();
    loop.exec();
    if (window) window->setWindowModality(Qt::NonModal);
    // The plug-in may have been closed while the loop ran, so the old pointer is not used again.
    // If it is gone or reports no programs, the program selected at the start is returned.
    plugin = OverridePlugin(main, row);
    return plugin && plugin->FnumPrograms > 0 ? plugin->GetProgram() : chosen;
}

// The form's plug-in commands through the registry and the editor windows.
void BindVstHooks(Sf2OverrideHooks& hooks, TMainForm& main) {
    hooks.VstisRegistered = [&main] {
        TSetupForm1* setup = main.Windows.Get<TSetupForm1>();
        return setup && setup->NumVSTInst() > 0;
    };
    hooks.ChooseVsti = [&main](const QPoint& below) { return ChooseInstrument(main, below); };
    hooks.VstProgramNames = [&main](const TBanksPresets& row) {
        TVSTPlugin* plugin = OverridePlugin(main, row);
        if (!plugin) return std::vector<std::string>{};
        // The row's program is set after the names are read, so the plug-in ends on that program
        // whatever the reading did to it.
        std::vector<std::string> names = ReadProgramNames(*plugin);
        if (plugin->FnumPrograms > 0) plugin->SetProgram(ProgramInRange(*plugin, row.Sf2Preset));
        return names;
    };
    hooks.EditVsti = [&main](const TBanksPresets& row, int program) {
        return EditVstiModally(main, row, program);
    };
    hooks.RegisteredInstance = [&main](const std::string& library) {
        TSetupForm1* setup = main.Windows.Get<TSetupForm1>();
        TVSTPlugin* plugin = setup ? setup->VstRegistry().GetVSTIByName(library, false) : nullptr;
        // The instance is handed on as a 32-bit number, with 0 for a library that is not
        // registered.
        return plugin ? int32_t(plugin->Instance) : 0;
    };
    hooks.PluginClosing = [&main](const TBanksPresets& row) {
        const TVSTPlugin* plugin = OverridePlugin(main, row);
        if (!plugin) return;
        // Tracks count from 1 and the loop respects both the track count and the array: with 16
        // tracks and 17 entries it visits 1 to 16. Each track using the plug-in lets go of it
        // here, as its pointer would be left dangling once the plug-in closes.
        for (int t = 1; t <= Song().NumTracks && t < int(Song().TrackInfo.size()); ++t)
            if (Song().TrackInfo[size_t(t)].VSTInstrument == plugin) DropTrackInstrument(main, t);
    };
}

TSf2OverrideForm* MakeOverrideForm(TMainForm& main) {
    auto* form = new TSf2OverrideForm(Overrides(), &main);
    Sf2OverrideHooks& hooks = form->hooks;
    hooks.SoundFontDialog = [&main](const Sf2DialogRequest& request) {
        return main.Assignment.Host().DialogsHost().SoundFontDialog(request);
    };
    hooks.SaveFileName = [form](const std::string& title, const std::string&,
                                const std::string& start) {
        return SaveOverrideFile(form, title, start);
    };
    BindVstHooks(hooks, main);
    // For each track asked about, the table receives the file name of its plug-in, or an empty
    // string when it has none.
    hooks.Showing = [] {
        NoteOverrideVstTracks(Overrides(), [](int track) {
            const TVSTPlugin* plugin = Song().TrackInfo[size_t(track)].VSTInstrument;
            return plugin ? plugin->FVSTFileName : std::string();
        });
    };
    hooks.Closed = [&main] {
        // With an arrangement the tracks keep their sounds; only a plain song is assigned again
        // from the overrides.
        if (main.Doc.HasArrangement) return;
        ReassignTracksFromOverrides(Overrides(), main.Assignment, [] {
            if (Song().MidiIO) Song().MidiIO->AnalyzeTracks(0, false);
        });
    };
    return form;
}

} // namespace

void InstallOverrideWindow(TMainForm& main) {
    main.Windows.Register<TSf2OverrideForm>(
        "TSf2OverrideForm", [](Workspace&, TMainForm& m) { return MakeOverrideForm(m); });
    AuxiliaryWindows().ShowOverrides = [&main] {
        TSf2OverrideForm* form = main.Windows.Get<TSf2OverrideForm>();
        if (!form) return;
        // A dialog that is already visible would not become modal, so it is hidden before exec
        // shows it again.
        form->hide();
        form->exec();
    };
    ReloadCommandsOf(main).Hooks.SettingDefaultSf2 = [&main] { return main.SettingDefaultSf2(); };
    // The hook captures the main window, so at its end the default from a freshly made hooks
    // object takes its place.
    QObject::connect(&main, &QObject::destroyed, [] {
        AuxiliaryWindows().ShowOverrides = AuxiliaryWindowHooks{}.ShowOverrides;
    });
}

} // namespace tv
