// The song render's reports as typed Qt signals. The program's engine host emits them from the
// render's thread; the transport lives in the window thread, so every connection to a window is
// queued there. Each window connects to what it shows. The transport also runs the render's
// synchronized calls in the window thread.
#pragma once
#include "engine/engine_host.h"

#include <QObject>
#include <QString>

#include <functional>

namespace tv {

class SongTransport : public QObject {
    Q_OBJECT
public:
    explicit SongTransport(QObject* parent = nullptr);

    // Runs call in the transport's thread and returns when it is done; in that thread itself the
    // call runs at once.
    void Synchronize(const std::function<void()>& call);
    // Emits playRequestEnded after the current event.
    void PostPlayRequestEnded();

signals:
    void playStarted(bool toFile);
    void playStopped();
    void levelsPlayed(tv::engine::BlockLevels levels);
    void beatPlayed(int bar, int beatInBar);
    void positionChanged();
    void speakerBlockPlayed();
    void tempoChanged(int microsPerQuarter);
    void programChanged(int track, int program);
    void controllerChanged(int track, int controller, int value);
    void seekDone(int tick);
    void recordedAudioReady(int track);
    // The loops a render has still to play, and its stop mark given up for the song's end.
    void loopsLeft(int count);
    void playRangeStopCleared();
    void statusText(int panel, const QString& text);
    // The render's thread has finished: its owner may release it.
    void playEnded(tv::engine::PlayEndReason reason);
    // A play request ended (the end of playing, or a request that did not start): the play
    // buttons go back to rest.
    void playRequestEnded();
    // The live engine of the keyboards, previews and MIDI input started or stopped playing.
    void liveEngineRunning(bool running);
};

} // namespace tv
