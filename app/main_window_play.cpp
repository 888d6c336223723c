// Play requests: btnPlayClick (stop what plays, or choose the destination and start),
// PlayStart (lock the commands, create the song render), PlayStop, and the render's end:
// RenderEnded releases it and DonePlaying ends the playing.
#include "app/main_window.h"
#include "app/startup_hooks.h"
#include "app/tracks/audio_track_commands.h"
#include "app/windows/event_list_windows.h"
#include "core/file_types.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>

namespace tv {
namespace {

// A track counts only if it has notes and both Play and Active are set. Tracks are numbered from
// 1, so the loop includes NumTracks and TrackInfo needs an entry at that index.
bool HasPlayableNotes() {
    const SongGlobals& song = Song();
    for (int t = 1; t <= song.NumTracks; ++t) {
        const TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        if (ti.NumNotes > 0 && ti.Play && ti.Active) return true;
    }
    return false;
}

} // namespace

void TMainForm::DoExit() {
    Assignment.DoExit();
}

void TMainForm::btnPlayClick(QObject* sender) {
    PlayClickForWindow(*this, sender);
}

void TMainForm::SetPlayControlsEnabled(bool enabled) {
    // A port of -1 or higher allows line output; at -2, for example, only Play to File can be
    // enabled.
    const bool line = Ws.Program.AudioOutputPort >= -1;
    btnPlayToLine->setEnabled(enabled && line);
    btnPlayToFile->setEnabled(enabled);
    btnPlayToBoth->setEnabled(enabled && line);
    for (QAction* a : {PlaytoSpeakers, PlaytoFile, PlaytoBoth, OpenMidiFile1, SaveArrangement1,
                       SaveArrangementAs1})
        a->setEnabled(enabled);
    btnOpenDlg->setEnabled(enabled);
    StopPlaying->setEnabled(!enabled);
}

void TMainForm::PlayStart() {
    PlayState& play = Ws.Play;
    // These refusals are silent. A live-input arrangement may play without a MIDI file name, but
    // MidiIO is still required.
    if (play.Playing || play.PlayDestination == 0 || !Song().MidiIO ||
        (Doc.MidiFileName.empty() && !Doc.LiveInputArrangement))
        return;
    if (!HasPlayableNotes()) {
        MessageDlg("There doesn't seem to be any notes to play!", DlgType::Error, mbOK);
        DoExit();
        return;
    }
    SetPlayControlsEnabled(false);
    play.PlayPrev = false;
    QPushButton* stopButton = play.PlayDestination == 2   ? btnPlayToFile
                              : play.PlayDestination == 3 ? btnPlayToBoth
                                                          : btnPlayToLine;
    // The chosen button becomes the stop button. This has to follow SetPlayControlsEnabled(false),
    // which would otherwise disable it again.
    stopButton->setProperty("tag", 1);
    stopButton->setEnabled(true);
    stopButton->setText("Stop playing");

    RenderRequest request;
    request.FromList = play.FileSource > 0;
    // Destination 1 sets Line, 2 sets File and 3 sets both.
    request.Line = play.PlayDestination == 1 || play.PlayDestination == 3;
    request.File = play.PlayDestination == 2 || play.PlayDestination == 3;
    play.Playing = true;
    play.StopRequested = false;
    AudioTrackCommandsOf(*this).PlayStarting();
    // Playing is already true while the factory runs, and this flag lets WMIsPlaying answer 1
    // before the render is assigned.
    renderStarting_ = true;
    Ws.Render = Ws.RenderFactory ? Ws.RenderFactory(Ws, request) : nullptr;
    renderStarting_ = false;
    // No factory and a factory that returns null end alike: DonePlaying clears Playing and
    // restores the buttons.
    if (!Ws.Render) {
        ods("PlayStart: no song render");
        DonePlaying();
        return;
    }
    QApplication::setApplicationName(QString::fromStdString(ExtractFileName(Doc.MidiFileName)));
    EventListPlayStarted(*this);
    PolyphonySlide = 0;
    EnableButtons1(0, false);
}

void TMainForm::PlayStop() {
    if (!Ws.Render) return;
    Ws.Render->Stop();
    // The render is not released here. The wait ends when RenderEnded resets Ws.Render, so that
    // call must be able to arrive meanwhile.
    WaitWhile([this] { return Ws.Render != nullptr; });
}

void TMainForm::RenderEnded() {
    // The render is released before DonePlaying, so the steps there see none. With neither a
    // render nor a live MIDI input engine, the call does nothing.
    if (Ws.Render) {
        Ws.Render.reset();
        DonePlaying();
    } else if (Ws.Live && Ws.Live->StartMode() == engine::PlayModes::LiveMidiInput) {
        // Live MIDI input ended: its engine goes (closing the ports) and the playing ends.
        Ws.Live.reset();
        DonePlaying();
    }
}

void TMainForm::DonePlaying() {
    PlayState& play = Ws.Play;
    // Playing is cleared even during termination; the remaining steps touch windows and are
    // skipped then.
    play.Playing = false;
    if (Ws.Program.Terminating) return;
    ods("DonePlaying>>");
    // Runs while AudioFileName and PlayDestination still hold the values of the playing that
    // ended; both are cleared afterwards.
    EndOfPlayingForWindow(*this);
    Ws.Output.AudioFileName.clear();
    QApplication::setApplicationName("Tonvale2");
    play.PlayDestination = 0;
    btnPlayToLine->setText("Play to\n&Speakers");
    btnPlayToFile->setText("Play to File\n(&Write)");
    btnPlayToBoth->setText("Play to &Both\n(Spkrs + File)");
    Ws.Transport.PostPlayRequestEnded();
    SetPlayControlsEnabled(true);
    TrackInfoGrid->RefreshActivity();
    TrackInfoGrid->Refresh();
    EventListPlayEnded(*this);
    EnableButtons1(0, true);
}

} // namespace tv
