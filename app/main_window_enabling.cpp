// TMainForm.EnableButtons1: the decision of command_enabling.h taken from the program's state
// and applied to the controls of the main window, the Synth Rack and the options dialog.
// Controls of windows that do not exist yet are skipped.
#include "app/main_window.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/synth_page_change.h"
#include "app/synth_rack/synth_pages.h"
#include "app/tracks/live_midi_input.h"
#include "app/tracks/track_edit_form.h"
#include "core/song.h"
#include "options/ui/setup_form.h"
#include "platform/log.h"
#include "player/command_enabling.h"
#include "player/track_texts.h"
#include "player/ui/track_list.h"

#include <QAbstractButton>
#include <QAction>
#include <QTabWidget>
#include <QToolButton>

#include <exception>

namespace tv {
namespace {

// The window that holds a command's control, by the command's window name.
QObject* WindowOf(TMainForm& main, const std::string& window) {
    if (window == "Main") return &main;
    if (window == "SynthRack") return main.Windows.Get<TSynthForm>();
    if (window == "Setup") return main.Windows.Get<TSetupForm1>();
    if (window == "TrackEdit") return main.Windows.Get<TTrackEditForm>();
    return nullptr;
}

void SetEnabled(TMainForm& main, const std::string& command, bool enabled) {
    const size_t dot = command.find('.');
    QObject* window = WindowOf(main, command.substr(0, dot));
    if (!window) return;
    const QString name = QString::fromStdString(command.substr(dot + 1));
    for (QObject* control : window->findChildren<QObject*>(name)) {
        if (auto* w = qobject_cast<QWidget*>(control)) w->setEnabled(enabled);
        if (auto* a = qobject_cast<QAction*>(control)) a->setEnabled(enabled);
    }
}

} // namespace

CommandInputs TMainForm::CommandInputsFor(int track) {
    const SongGlobals& song = Song();
    CommandInputs in;
    in.Track = track == 0 ? GetFocusedTrack() : track;
    in.NumTracks = song.NumTracks;
    in.PreviewPlaying = DocHost.PlaybackHost().PreviewPlaying(Doc.MidiFileName);
    in.HasMidiFile = !Doc.MidiFileName.empty();
    in.RenderExists = Ws.Render != nullptr;
    in.Playing = Ws.Render != nullptr;
    in.AudioOutputPort = Ws.Program.AudioOutputPort;
    in.ArmedTrack = Ws.Play.ArmedTrack;
    in.XPMode = Ws.Program.XPMode;
    in.Recording = LiveMidiInputOn(*this);
    in.TrackPageShown = PageControl1 && PageControl1->currentWidget() == tabTracksInfo;
    if (QTabWidget* synthPages = SynthPageControlOf(*this))
        in.SynthPage = synthPages->currentIndex();
    if (in.Track >= 1 && in.Track <= song.NumTracks) {
        const TrackInfoRec& ti = song.TrackInfo[size_t(in.Track)];
        in.AudioTrack = ti.AudioData != nullptr;
        in.HasChannel = ti.MidiChnl >= 0;
        in.MidiOut = ti.MidiOutPort != 0;
        in.MetaOnly = SimpleTrack(in.Track);
        in.Vsti = ti.VSTInstrument != nullptr;
    }
    return in;
}

void TMainForm::EnableButtons1(int track, bool stopping) {
    (void)stopping; // the end of playing decides like any other caller
    try {
        const CommandDecision d = DecideCommands(CommandInputsFor(track));
        for (const auto& [command, enabled] : d.Enabled)
            SetEnabled(*this, command, enabled);
        if (!d.PresetCaption.empty())
            if (QAbstractButton* b = TrackInfoGrid->HeaderButton("btnSelPreset"))
                b->setText(QString::fromStdString(d.PresetCaption));
        // Hidden for a plug-in track; refilled while the Synth pages show them.
        if (d.LayerPagesShown && (!*d.LayerPagesShown || d.RefillLayers))
            SynthPagesHooks().ShowLayers(*d.LayerPagesShown);
    } catch (const std::exception& e) {
        ods("EnableButtons1?");
        ods(e.what());
    }
}

} // namespace tv
