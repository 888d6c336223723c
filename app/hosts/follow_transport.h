// The follow thread's reports as typed Qt signals. The thread never waits for the window
// thread: each report waits in a mailbox, at most one delivery is pending at a time, a newer
// position, scroll step or loop jump replaces the waiting one, a track's newer walked event
// replaces its waiting one, and the delivery keeps the order of a follow cycle (loop jump,
// sung items, walked events, scroll step, position). Player-piano keys are the exception: they
// are written on the thread itself (keyNote is connected directly).
#pragma once
#include "engine/render/follow_views.h"

#include <QObject>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace tv {

class FollowTransport : public QObject {
    Q_OBJECT
public:
    explicit FollowTransport(QObject* parent = nullptr);

    // The follow thread's calls (any thread).
    void Running(bool running);
    void KeyNote(int track, int key, bool on) { emit keyNote(track, key, on); }
    void Scroll(int32_t tick);
    void LoopJump(int32_t tick);
    void Position(int32_t tick);
    void Sung(int item);
    void Walked(int track, int index);
    engine::FollowViewState Views() const;

    // Window thread: how the roll follows and whether it can be seen.
    void SetViews(engine::FollowViewState views);
    // A follow thread runs (any thread).
    bool IsRunning() const { return running_.load(); }

signals:
    void followRunning(bool running);
    // Emitted on the follow thread: connect with Qt::DirectConnection, touch only what is safe
    // there (the player piano's key arrays and its posted refresh).
    void keyNote(int track, int key, bool on);
    void loopJumped(int tick);
    void lyricSung(int item);
    void followedEvent(int track, int index);
    void scrolled(int tick);
    void positionFollowed(int tick);

private:
    void Post(); // with the mutex held
    void Keep(std::optional<int32_t>& slot, int32_t tick);
    void Deliver();

    std::atomic<bool> running_{false};
    std::atomic<int> scrollTo_{int(engine::FollowScrollTo::Tick)};
    std::atomic<bool> rollShown_{false};
    std::mutex mutex_;
    bool posted_ = false;
    std::optional<int32_t> scroll_, jump_, position_;
    std::vector<int> sung_;
    std::map<int, int> walked_; // track -> event index
};

} // namespace tv
