// Play requests: btnPlayClick (stop what plays, or choose the destination and start),
// PlayStart (lock the commands, create the song render), PlayStop and DonePlaying (the end of
// playing, run on the window thread by the render).
#include "app/app_globals.h"
#include "app/main_window.h"
#include "app/track_list.h"
#include "app/window_messages.h"
#include "core/file_types.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>

namespace tv {
namespace {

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
    Assignment->DoExit();
}

void TMainForm::btnPlayClick(QObject* sender) {
    AppGlobals& app = App();
    if (app.RenderEnding) return;
    if (app.FileSource == 0 && Doc.MidiFileName.empty() && !Doc.LiveInputArrangement) {
        if (MessageDlg("No midi file loaded! Do you want to load one now?", DlgType::Information,
                       mbYes | mbNo) != mrYes)
            return;
        btnOpenDlgClick();
        if (Doc.MidiFileName.empty()) return;
    }
    if (app.PlayRequestBusy) {
        if (render_)
            app.StopRequested = true;
        else
            app.PlayRequestBusy = false;
        return;
    }
    app.PlayRequestBusy = true;

    // A click on any play control while a song plays stops it.
    if (render_) {
        if (app.StopRequested) WaitWhile([&] { return app.Playing; });
        if (app.Playing) {
            PlayStop();
            app.Playing = false;
            if (render_) {
                MessageDlg("Cannot stop synth engine!", DlgType::Error, mbOK);
                DoExit();
                return;
            }
        }
        DoExit();
        return;
    }

    app.PlayDestination = 1;
    app.FileSource = 0;
    if (sender == btnPlayToFile || sender == PlaytoFile)
        app.PlayDestination = 2;
    else if (sender == btnPlayToBoth || sender == PlaytoBoth)
        app.PlayDestination = 3;

    const bool toFile = app.PlayDestination == 2 || app.PlayDestination == 3;
    if (toFile && app.FileSource == 0 && !Assignment->CheckMidiOutForFile()) {
        DoExit();
        return;
    }
    if (toFile) {
        if (!app.OutputFileName.empty()) {
            // Only WAV is written in the program itself; other names become ".wav".
            if (LowCaseFileExt(app.OutputFileName) != ".wav")
                app.OutputFileName = ChangeFileExt(app.OutputFileName, ".wav");
            app.OutputFormat = 0;
        } else if (!ChooseOutputFile()) {
            DoExit();
            return;
        }
    }
    if (app.PlayDestination != 0) PlayStart();
    app.PlayRequestBusy = false;
}

void TMainForm::SetPlayControlsEnabled(bool enabled) {
    const bool line = App().AudioOutputPort >= -1;
    btnPlayToLine->setEnabled(enabled && line);
    btnPlayToFile->setEnabled(enabled);
    btnPlayToBoth->setEnabled(enabled && line);
    for (QAction* a : {PlaytoSpeakers, PlaytoFile, PlaytoBoth, OpenMidiFile1})
        a->setEnabled(enabled);
    btnOpenDlg->setEnabled(enabled);
    StopPlaying->setEnabled(!enabled);
}

void TMainForm::PlayStart() {
    AppGlobals& app = App();
    if (app.Playing || app.PlayDestination == 0 || !Song().MidiIO ||
        (Doc.MidiFileName.empty() && !Doc.LiveInputArrangement))
        return;
    if (!HasPlayableNotes()) {
        MessageDlg("There doesn't seem to be any notes to play!", DlgType::Error, mbOK);
        DoExit();
        return;
    }
    SetPlayControlsEnabled(false);
    QPushButton* stopButton = app.PlayDestination == 2   ? btnPlayToFile
                              : app.PlayDestination == 3 ? btnPlayToBoth
                                                         : btnPlayToLine;
    stopButton->setProperty("tag", 1);
    stopButton->setEnabled(true);
    stopButton->setText("Stop playing");

    RenderRequest request;
    request.FromList = app.FileSource > 0;
    request.Line = app.PlayDestination == 1 || app.PlayDestination == 3;
    request.File = app.PlayDestination == 2 || app.PlayDestination == 3;
    request.OnGone = [this] {
        QMetaObject::invokeMethod(
            this, [this] { render_.reset(); }, Qt::QueuedConnection);
    };
    app.Playing = true;
    renderStarting_ = true;
    render_ = renderFactory_ ? renderFactory_(*this, request) : nullptr;
    renderStarting_ = false;
    if (!render_) {
        ods("PlayStart: no song render");
        DonePlaying();
        return;
    }
    QApplication::setApplicationName(QString::fromStdString(ExtractFileName(Doc.MidiFileName)));
    WaitWhile([&] { return render_ && !app.Playing; });
}

void TMainForm::PlayStop() {
    if (!render_) return;
    render_->Stop();
    WaitWhile([this] { return render_ != nullptr; });
}

void TMainForm::DonePlaying() {
    AppGlobals& app = App();
    app.Playing = false;
    if (app.Terminating) return;
    ods("DonePlaying>>");
    app.OutputFileName.clear();
    QApplication::setApplicationName("Tonvale2");
    app.PlayDestination = 0;
    btnPlayToLine->setText("Play to\n&Speakers");
    btnPlayToFile->setText("Play to File\n(&Write)");
    btnPlayToBoth->setText("Play to &Both\n(Spkrs + File)");
    PostMsg(handle_, WM_PLAY_ENDED, 0, 0);
    SetPlayControlsEnabled(true);
    TrackInfoGrid->Refresh();
}

} // namespace tv
