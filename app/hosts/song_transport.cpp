/*
 * Hands work to the thread the transport lives in, either waiting for it or posting it.
 */
#include "app/hosts/song_transport.h"

#include <QThread>

namespace tv {

SongTransport::SongTransport(QObject* parent) : QObject(parent) {
    setObjectName("SongTransport");
}

void SongTransport::Synchronize(const std::function<void()>& call) {
    // A blocking queued call to its own thread would deadlock.
    if (QThread::currentThread() == thread())
        call();
    else
        QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void SongTransport::PostPlayRequestEnded() {
    QMetaObject::invokeMethod(
        this, [this] { emit playRequestEnded(); }, Qt::QueuedConnection);
}

} // namespace tv
