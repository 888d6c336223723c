// TWaveView: the "Sound" group, playing the sample through `TPlayAudio` and the play cursor.
#include "editors/soundfont/ui/wave_paint_box.h"
#include "editors/soundfont/ui/wave_view.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QThread>

namespace tv {

namespace {

// WM_WAVE_PLAY_POS: the cursor's new x and the previous one (−1 none).
constexpr QEvent::Type kWavePlayPos = QEvent::Type(QEvent::User + 4);
constexpr QEvent::Type kWavePlayEnded = QEvent::Type(QEvent::User + 5);
constexpr QEvent::Type kWavePlayError = QEvent::Type(QEvent::User + 6);

// Carries a cursor position from the player's callback through the event queue to event(), where
// the paint box is updated.
struct WavePlayPosEvent : QEvent {
    WavePlayPosEvent(int x_, int previous_) : QEvent(kWavePlayPos), x(x_), previous(previous_) {}
    int x;
    int previous;
};

struct WavePlayErrorEvent : QEvent {
    explicit WavePlayErrorEvent(std::string text_)
        : QEvent(kWavePlayError), text(std::move(text_)) {}
    std::string text;
};

} // namespace

// Builds the controls and wires them up. Slider moves and the toggles of "Looped", "Play
// calibration sine" and "Only" go through PublishControls at once, so they can act on a running
// player. "Play as stereo" is not wired here: TakeChannels reads it when Play builds the player.
QWidget* TWaveView::BuildSoundGroup() {
    auto* box = new QGroupBox("Sound", this);
    btnPlayWave = new QPushButton("Play", box);
    btnStopPlay = new QPushButton("Stop", box);
    btnStopPlay->hide();
    cbLooped = new QCheckBox("Looped", box);
    cbPlayStereo = new QCheckBox("Play as stereo", box);
    cbPlaySine = new QCheckBox("Play calibration sine", box);
    cbSineOnly = new QCheckBox("Only", box);
    cbAutoPlay = new QCheckBox("Auto-play when sample selected", box);
    tbSoundVolume = new QSlider(Qt::Vertical, box);
    tbSoundVolume->setRange(-100, 100);
    tbSoundVolume->setTickInterval(10);
    tbSoundVolume->setTickPosition(QSlider::TicksBothSides);
    tbSoundVolume->setInvertedAppearance(true); // −100 (+10 dB) at the top
    tbSoundVolume->setToolTip("Volume");
    btnVolumeZero = new QPushButton("0", box);
    btnVolumeZero->setFixedWidth(28);

    auto* grid = new QGridLayout(box);
    grid->addWidget(btnPlayWave, 0, 0);
    // Play and Stop share one grid cell, so one of them has to be hidden: Stop here, then Play()
    // and EndOfPlay() swap them.
    grid->addWidget(btnStopPlay, 0, 0);
    grid->addWidget(cbLooped, 1, 0);
    grid->addWidget(cbPlayStereo, 2, 0);
    grid->addWidget(cbPlaySine, 3, 0);
    grid->addWidget(cbSineOnly, 4, 0);
    grid->addWidget(cbAutoPlay, 5, 0);
    grid->addWidget(tbSoundVolume, 0, 1, 5, 1, Qt::AlignHCenter);
    grid->addWidget(btnVolumeZero, 5, 1, Qt::AlignHCenter);
    // The empty row 6 takes the spare height and keeps the controls together at the top.
    grid->setRowStretch(6, 1);

    connect(btnPlayWave, &QPushButton::clicked, this, [this] { Play(); });
    connect(btnStopPlay, &QPushButton::clicked, this, [this] { Stop(); });
    connect(btnVolumeZero, &QPushButton::clicked, this, [this] { tbSoundVolume->setValue(0); });
    connect(tbSoundVolume, &QSlider::valueChanged, this, [this] { PublishControls(); });
    for (QCheckBox* cb : {cbLooped, cbPlaySine, cbSineOnly})
        connect(cb, &QCheckBox::toggled, this, [this] { PublishControls(); });
    return box;
}

// Copies the state of the window into the controls block shared with the player. Call it after
// changing the loop points or the boxes, or the player goes on with the old values.
void TWaveView::PublishControls() {
    WavePlayControls& c = *controls_;
    // Relaxed order makes each value whole on its own but does not tie them together: a reader may
    // see the new LoopStart beside the old LoopEnd.
    constexpr auto r = std::memory_order_relaxed;
    c.LoopStart.store(sample_.Loop.Start, r);
    c.LoopEnd.store(sample_.Loop.End, r);
    c.Volume.store(tbSoundVolume->value(), r);
    c.LoopedChecked.store(cbLooped->isChecked(), r);
    c.LoopedEnabled.store(cbLooped->isEnabled(), r);
    c.Sine.store(cbPlaySine->isChecked(), r);
    c.Only.store(cbSineOnly->isChecked(), r);
    c.ViewStart.store(view_.ViewStart, r);
    c.WorkingLength.store(sample_.WorkingLength, r);
    c.Level.store(view_.Level, r);
    c.Width.store(PaintBox1->width(), r);
}

// Collects what stays fixed for one run of the player: the waves, rate, length and sine step. Loop
// points and volume go through PublishControls instead. Stereo needs the box both enabled and
// ticked and a partner wave that is not empty; otherwise only Ch1 is filled.
PlayChannels TWaveView::TakeChannels() const {
    PlayChannels ch;
    ch.Stereo = cbPlayStereo->isEnabled() && cbPlayStereo->isChecked() && !sample_.Partner.empty();
    // The waves are copied, so the channels own their data and do not depend on sample_ keeping
    // its buffers.
    std::vector<int16_t> wave(sample_.Wave.begin(), sample_.Wave.end());
    if (!ch.Stereo) {
        ch.Ch1 = std::move(wave);
    } else {
        std::vector<int16_t> partner(sample_.Partner.begin(), sample_.Partner.end());
        // The left channel comes first: a right sample's partner is the left one.
        const bool right = sample_.SampleType == 2;
        // For a right sample (type 2) Ch1 gets the partner and Ch2 the sample's own wave; for
        // other types Ch1 gets the own wave. Each vector is moved exactly once.
        ch.Ch1 = right ? std::move(partner) : std::move(wave);
        ch.Ch2 = right ? std::move(wave) : std::move(partner);
        ch.PartnerLoopStart = sample_.PartnerLoopStart;
        ch.PartnerLoopEnd = sample_.PartnerLoopEnd;
    }
    ch.WorkingLength = sample_.WorkingLength;
    ch.Rate = sample_.SampleRate;
    ch.SineStep = SinePhaseStep(sample_.RootKey, sample_.Correction, sample_.SampleRate);
    return ch;
}

// Does nothing while a player exists, so there is at most one at a time. The buttons, wavePlaying_
// and the controls are set before the player is made, so it starts with current values and its
// first events find the window in the playing state.
void TWaveView::Play() {
    if (player_ || sample_.Wave.empty() || sample_.WorkingLength <= 0 || !CanPlay()) return;
    btnPlayWave->hide();
    btnStopPlay->show();
    wavePlaying_ = true;
    PlayingChanged(true);
    PublishControls();
    PlayAudioCallbacks callbacks;
    // The callbacks only post events and leave the widgets alone; event() does the work later.
    // postEvent takes ownership of the event, which is why it is made with new and not deleted
    // here.
    callbacks.Cursor = [this](int x, int previous) {
        QCoreApplication::postEvent(this, new WavePlayPosEvent(x, previous));
    };
    callbacks.Error = [this](const std::string& text) {
        QCoreApplication::postEvent(this, new WavePlayErrorEvent(text));
    };
    callbacks.Ended = [this] { QCoreApplication::postEvent(this, new QEvent(kWavePlayEnded)); };
    CreatingPlayer(true);
    // Without a device factory, or when it gives no device, player_ stays null and the error path
    // below runs.
    std::unique_ptr<AudioDevice> device = MakeDevice ? MakeDevice() : nullptr;
    if (device)
        player_ = std::make_unique<TPlayAudio>(std::move(device), TakeChannels(), controls_,
                                               std::move(callbacks));
    CreatingPlayer(false);
    if (!player_) {
        Ui().ShowMessage({TPlayAudio::OpenErrorText(aoBadDevice), "", DlgType::Error});
        // The window already shows the playing state, so EndOfPlay puts the buttons and
        // wavePlaying_ back.
        EndOfPlay();
    }
}

// Asks the player to end, then waits while still handling events. On return player_ is null and
// the Play button is back.
void TWaveView::Stop() {
    if (!player_) return;
    player_->Terminate();
    wavePlaying_ = false;
    // The player's last posts are handled while it ends; it never blocks on the window.
    while (player_ && player_->Running()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    // Delivers what the finished player still has in the queue, so that its "ended" event cannot
    // arrive later and close a player started after it. That delivery may already have called
    // EndOfPlay, hence the test that follows.
    QCoreApplication::sendPostedEvents(this);
    if (player_) EndOfPlay();
}

// Shared end of a run, whether the player finished by itself, was stopped or was never made.
// reset() on a null player_ does nothing.
void TWaveView::EndOfPlay() {
    player_.reset();
    wavePlaying_ = false;
    btnStopPlay->hide();
    btnPlayWave->show();
    PlayingChanged(false);
}

// Receives the events posted by the callbacks in Play. The type code decides the cast, so an event
// with one of these codes must be of the matching struct. An error only shows its message; the
// buttons change back with the "ended" event or with Stop.
bool TWaveView::event(QEvent* event) {
    const int type = event->type();
    if (type == kWavePlayPos) {
        PaintBox1->SetCursorX(static_cast<WavePlayPosEvent*>(event)->x);
        return true;
    }
    if (type == kWavePlayEnded) {
        // The event may come after Stop has already cleaned up; without a player it is ignored.
        if (player_) EndOfPlay();
        return true;
    }
    if (type == kWavePlayError) {
        Ui().ShowMessage({static_cast<WavePlayErrorEvent*>(event)->text, "", DlgType::Error});
        return true;
    }
    return QWidget::event(event);
}

} // namespace tv
