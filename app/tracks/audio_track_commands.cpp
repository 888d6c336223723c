/*
 * Adds audio tracks, binds WAV files to them and arms one track for recording, keeping that
 * track's input and its marks on the grid in step with playing. The menu commands act on a new or
 * the focused track, bind a file through BindAudioTrack and refresh the window through TrackBound.
 * The armed track's number lives in the workspace's play state and is shared by the commands, the
 * input and the marks. PlayStarting gives up the input and sets the recording state, and
 * PlayRequestEnded drops that state once no render runs. Full buffers arrive as a track number
 * through the transport's signal and end in WaveInData.
 */
#include "app/tracks/audio_track_commands.h"

#include "app/main_window.h"
#include "app/tracks/main_window_mixer.h"
#include "core/common.h"
#include "core/layer_tracks.h"
#include "core/song.h"
#include "engine/render/render_extras.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"
#include "player/audio_track_binding.h"
#include "player/track_activity.h"
#include "player/track_texts.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace tv {
namespace {

// Track numbers count from 1 and are not checked here, so the caller first makes sure that the
// number is in range or is the slot being added.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo[size_t(track)];
}

// At a screen scale of 1.5, Px(18) gives 27, while Px(3) is 4.5 and gives 4, since nearbyint
// rounds halves to even by default.
int Px(int pixels) {
    return int(std::nearbyint(pixels * Common().ScreenScale));
}

bool PromptForAudioFile(QWidget* parent, std::string& fileName) {
    QFileDialog dialog(parent, "Select audio file, or enter a new file name",
                       QString::fromStdString(ExtractFilePath(fileName)),
                       "Audio WAV files (*.wav)");
    // AnyFile together with AcceptOpen lets the user type a name that does not exist yet, which is
    // how a new recording gets its file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix("wav");
    if (!fileName.empty()) dialog.selectFile(QString::fromStdString(ExtractFileName(fileName)));
    // fileName is written after this test, so a cancelled prompt leaves the caller's string as it
    // was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().first().toStdString();
    return !fileName.empty();
}

// A record-button mark as tall as a grid row: a red ring while armed, a filled red disc while
// recording.
QLabel* Mark(QWidget* parent, const char* name, bool recording) {
    const int size = Px(18);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel outline wholly inside the pixmap.
    const QRectF outer(0.5, 0.5, size - 1.0, size - 1.0);
    p.setPen(QPen(QColor(0x60, 0, 0), 1));
    p.setBrush(recording ? QColor(0xE0, 0x10, 0x10) : QColor(Qt::white));
    p.drawEllipse(outer);
    if (!recording) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC0, 0x10, 0x10));
        // For a size of 18 the inset is 5.04, which leaves a dot about 7 pixels wide inside the
        // 17-pixel circle.
        const double inset = size * 0.28;
        p.drawEllipse(outer.adjusted(inset, inset, -inset, -inset));
    }
    p.end();
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pixmap);
    label->setFixedSize(size, size);
    label->setToolTip(recording ? "Recording" : "Armed for recording");
    label->hide();
    return label;
}

} // namespace

// The main window owns this object as its QObject parent, and AudioTrackCommandsOf finds it by the
// object name set here, so the two names have to agree.
AudioTrackCommands::AudioTrackCommands(TMainForm& main) : QObject(&main), main_(main) {
    setObjectName("AudioTrackCommands");
    SelectAudioFile = [this](std::string& fileName) {
        return PromptForAudioFile(&main_, fileName);
    };
    BuildControls();
}

AudioTrackCommands::~AudioTrackCommands() {
    StopWaveIn();
}

void AudioTrackCommands::BuildControls() {
    QMenu* tracks = main_.MenuOf("&Tracks");
    auto item = [&](const char* name, const char* caption, const char* keys) {
        QAction* a = tracks->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(keys));
        return a;
    };
    NewAudioTrack1 = item("NewAudioTrack1", "New audio track", "Ctrl+F8");
    ChangeAudioTrack1 = item("ChangeAudioTrack1", "Change audio track", "Shift+F8");
    ArmForRecording1 = item("ArmForRecording1", "Arm for recording", "Ctrl+R");
    connect(NewAudioTrack1, &QAction::triggered, this, [this] { NewAudioTrack1Click(); });
    connect(ChangeAudioTrack1, &QAction::triggered, this, [this] { Changeaudiotrack1Click(); });
    connect(ArmForRecording1, &QAction::triggered, this, [this] { ArmForRecording1Click(); });

    // As children of the viewport the marks can be placed in the grid's own cell coordinates.
    QWidget* cells = main_.TrackInfoGrid->viewport();
    imArmRecord = Mark(cells, "imArmRecord", false);
    imRecording = Mark(cells, "imRecording", true);
    TrackList* grid = main_.TrackInfoGrid;
    // A rebuilt grid and a resized column both move the armed row's cell, so the marks are placed
    // again after either.
    connect(grid, &TrackList::rebuilt, this, [this] { PlaceMarks(); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceMarks(); });
    SongTransport& transport = main_.Ws.Transport;
    // Having this object as receiver makes Qt queue the call when the input reports from another
    // thread, so WaveInData runs in this object's thread.
    connect(&transport, &SongTransport::recordedAudioReady, this,
            [this](int track) { WaveInData(track); });
    connect(&transport, &SongTransport::playRequestEnded, this, [this] { PlayRequestEnded(); });
}

// The slot after the last track is filled first and the file bound to it afterwards; when the
// binding fails, the arming, the audio data, the slot and the track count are put back.
void AudioTrackCommands::NewAudioTrack1Click() {
    main_.PlayStop();
    SongGlobals& song = Song();
    const int chnl = GetNextFreeMidiChnl(2);
    if (chnl < 0 || song.NumTracks >= 255) return;
    std::string fileName;
    if (!SelectAudioFile(fileName)) return;
    const int n = song.NumTracks + 1;
    DefaultTrack(n);
    TrackInfoRec& ti = Track(n);
    ti.MidiChnl = ti.DefMidiChnl = int8_t(chnl);
    ti.Play = true;
    ti.Active = true;
    ti.Muted = false;
    song.NumTracks = n;
    int& armed = main_.Ws.Play.ArmedTrack;
    // BindAudioTrack may arm the new track itself. The old number is needed to undo that, and to
    // notice further down that the arming moved.
    const int armedBefore = armed;
    const bool newFile = !FileExists(AudioTrackFileName(fileName));
    if (!BindAudioTrack(n, fileName, false, newFile, armed, main_.Ws.Options.SamplesPerSec)) {
        // With 4 tracks in the song n is 5: if 5 had been armed, the earlier number returns, and
        // NumTracks goes back to 4.
        if (armed == n) armed = armedBefore;
        FreeAudioData(ti);
        DefaultTrack(n);
        song.NumTracks = n - 1;
        return;
    }
    TrackBound(n);
    main_.ArrHasChanged(true);
    if (armed == n && armedBefore != n) {
        // A new recording armed itself: it shows and listens as an armed track does.
        InitWaveIn();
        PlaceMarks();
    }
}

void AudioTrackCommands::Changeaudiotrack1Click() {
    const int t = main_.GetFocusedTrack();
    if (t < 1 || t > Song().NumTracks || !Track(t).AudioData) return;
    std::string fileName = Track(t).AudioData->FileName;
    if (!SelectAudioFile(fileName)) return;
    main_.PlayStop(); // a running render mixes the record that the binding replaces
    if (BindAudioTrack(t, fileName, false, false, main_.Ws.Play.ArmedTrack,
                       main_.Ws.Options.SamplesPerSec))
        TrackBound(t);
    main_.ArrHasChanged(true);
}

// Works as a toggle: the armed track is disarmed, another track with a channel and audio data
// takes the arming over, and a track lacking either leaves it unchanged.
void AudioTrackCommands::ArmForRecording1Click() {
    const int t = main_.GetFocusedTrack();
    if (t < 1 || t > Song().NumTracks) return;
    main_.PlayStop();
    int& armed = main_.Ws.Play.ArmedTrack;
    if (t == armed) {
        StopWaveIn();
        armed = 0;
    } else if (Track(t).MidiChnl >= 0 && Track(t).AudioData) {
        StopWaveIn();
        armed = t;
        InitWaveIn();
    }
    PlaceMarks();
    main_.EnableButtons1(0, false);
}

// The armed track's number is captured in the buffer callback, so moving the arming to another
// track needs a new input.
bool AudioTrackCommands::InitWaveIn() {
    StopWaveIn();
    const int track = main_.Ws.Play.ArmedTrack;
    const int rate = main_.Ws.Options.SamplesPerSec;
    input_ = std::make_unique<AudioIn>(engine::RecordingInput()());
    SongTransport& transport = main_.Ws.Transport;
    // A quarter second of 16-bit stereo in each of the two buffers.
    const size_t bufferBytes = size_t(rate) & ~size_t(3);
    // The size is cut to whole 4-byte frames: a rate of 44100 gives 44100 bytes, or 11025 frames,
    // while 22050 is cut to 22048.
    const int rc =
        input_->Open(AudioInFormat{uint32_t(rate), 2, 16}, 2, bufferBytes,
                     [&transport, track](int) { emit transport.recordedAudioReady(track); });
    // Start is tried once Open has returned 0. After a failure of either the input is dropped, but
    // the armed number stays as it is.
    if (rc != 0 || input_->Start() != 0) {
        input_.reset();
        MessageDlg("Could not open audio input", DlgType::Error, mbOK);
        return false;
    }
    return true;
}

// Does nothing without an open input, so callers need not ask first.
void AudioTrackCommands::StopWaveIn() {
    if (!input_) return;
    input_->Close();
    input_.reset();
}

void AudioTrackCommands::WaveInData(int track) {
    if (!main_.Ws.Render) return; // no render records: the buffer stays with the input
    main_.Ws.Render->StoreRecordedAudio();
    TakeTrackActivity();
    main_.TrackInfoGrid->RefreshTrack(track);
    main_.TrackInfoGrid->RefreshActivity();
}

void AudioTrackCommands::PlayStarting() {
    StopWaveIn();
    const int armed = main_.Ws.Play.ArmedTrack;
    // The armed number may be 0, so the range is tested before Track uses it as an index.
    recording_ = armed >= 1 && armed <= Song().NumTracks && Track(armed).AudioData;
    PlaceMarks();
}

void AudioTrackCommands::PlayRequestEnded() {
    // While a render is still running, the recording state and its mark stay until a later call
    // finds none.
    if (main_.RenderRunning()) return;
    const int armed = main_.Ws.Play.ArmedTrack;
    // The record still describes the file as it was before: size and samples are read
    // again from what the recording wrote.
    if (recording_ && RereadAudioTrack(armed)) main_.TrackInfoGrid->RefreshTrack(armed);
    recording_ = false;
    PlaceMarks();
}

void AudioTrackCommands::PlaceMarks() {
    const int armed = main_.Ws.Play.ArmedTrack;
    const bool shown = armed >= 1 && armed <= Song().NumTracks && Track(armed).AudioData &&
                       Track(armed).GridRow >= 1;
    imArmRecord->setVisible(shown && !recording_);
    imRecording->setVisible(shown && recording_);
    if (!shown) return;
    TrackList& grid = *main_.TrackInfoGrid;
    // GridRow counts from 1 and the model from 0, so grid row 1 is model row 0; a GridRow below 1
    // was turned away above.
    const QRect cell = grid.visualRect(grid.Model().index(Track(armed).GridRow - 1, colColor));
    const QPoint at(cell.left() + Px(3), cell.top() + Px(1));
    imArmRecord->move(at);
    imRecording->move(at);
    imArmRecord->raise();
    imRecording->raise();
}

// The strips and the selection read the track's GridRow, so the grid is rebuilt before them.
void AudioTrackCommands::TrackBound(int track) {
    main_.CreateTracksInfoGrid(true);
    MixerOf(main_).RebuildStrips();
    main_.TrackInfoGrid->SelectCell(Track(track).GridRow, Qt::NoModifier);
    main_.SetTracksInfoGridRow(track);
    main_.EnableButtons1(0, false);
    main_.Doc.TrackSetChanged = true;
}

void InstallAudioTrackCommands(TMainForm& main) {
    new AudioTrackCommands(main);
}

// The search result is used unchecked, so InstallAudioTrackCommands must have run for this window.
AudioTrackCommands& AudioTrackCommandsOf(TMainForm& main) {
    return *main.findChild<AudioTrackCommands*>("AudioTrackCommands");
}

} // namespace tv
