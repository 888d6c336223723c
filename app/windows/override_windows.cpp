#include "app/windows/override_windows.h"

#include "app/main_window.h"
#include "app/song_files/reload_commands.h"
#include "app/windows/auxiliary_commands.h"
#include "banks/override_table.h"
#include "banks/override_tracks.h"
#include "banks/sound_assignment.h"
#include "banks/ui/sf2_override_form.h"
#include "core/midi_io.h"
#include "core/song.h"
#include "core/song_document.h"
#include "vst/vst_plugin.h"

#include <QFileDialog>

namespace tv {
namespace {

std::string SaveOverrideFile(QWidget* owner, const std::string& title, const std::string& start) {
    return QFileDialog::getSaveFileName(owner, QString::fromStdString(title),
                                        QString::fromStdString(start), "Override file (*.sf2ovr)")
        .toStdString();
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
    hooks.Showing = [] {
        NoteOverrideVstTracks(Overrides(), [](int track) {
            const TVSTPlugin* plugin = Song().TrackInfo[size_t(track)].VSTInstrument;
            return plugin ? plugin->FVSTFileName : std::string();
        });
    };
    hooks.Closed = [&main] {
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
        form->hide();
        form->exec();
    };
    ReloadCommandsOf(main).Hooks.SettingDefaultSf2 = [&main] { return main.SettingDefaultSf2(); };
    QObject::connect(&main, &QObject::destroyed, [] {
        AuxiliaryWindows().ShowOverrides = AuxiliaryWindowHooks{}.ShowOverrides;
    });
}

} // namespace tv
