/*
 * Carries reports from the follow thread to the window thread. Each report is stored under the
 * mutex and Post queues one Deliver, which empties the mailbox and emits the signals. Running goes
 * around the mailbox, so each change of state is signalled.
 */
#include "app/hosts/follow_transport.h"

namespace tv {

FollowTransport::FollowTransport(QObject* parent) : QObject(parent) {
    setObjectName("FollowTransport");
}

void FollowTransport::Running(bool running) {
    running_ = running;
    QMetaObject::invokeMethod(
        this, [this, running] { emit followRunning(running); }, Qt::QueuedConnection);
}

// posted_ is guarded by the caller's lock and stays set until Deliver takes the mailbox, so a
// burst of reports queues one event.
void FollowTransport::Post() {
    if (posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void FollowTransport::Keep(std::optional<int32_t>& slot, int32_t tick) {
    std::lock_guard lock(mutex_);
    slot = tick;
    Post();
}

void FollowTransport::Scroll(int32_t tick) {
    Keep(scroll_, tick);
}

void FollowTransport::LoopJump(int32_t tick) {
    Keep(jump_, tick);
}

void FollowTransport::Position(int32_t tick) {
    Keep(position_, tick);
}

void FollowTransport::Sung(int item) {
    std::lock_guard lock(mutex_);
    sung_.push_back(item);
    Post();
}

void FollowTransport::Walked(int track, int index) {
    std::lock_guard lock(mutex_);
    walked_[track] = index;
    Post();
}

engine::FollowViewState FollowTransport::Views() const {
    return {engine::FollowScrollTo(scrollTo_.load()), rollShown_.load()};
}

void FollowTransport::SetViews(engine::FollowViewState views) {
    scrollTo_ = int(views.ScrollTo);
    rollShown_ = views.RollShown;
}

void FollowTransport::Deliver() {
    std::optional<int32_t> scroll, jump, position;
    std::vector<int> sung;
    std::map<int, int> walked;
    {
        // Clearing posted_ and emptying the slots under one lock means a later report queues a new
        // delivery. Positions 10, 20 and 30 waiting here emit only 30, while three sung items all
        // go out. Signals follow after unlocking, so slots never hold up the follow thread.
        std::lock_guard lock(mutex_);
        posted_ = false;
        scroll.swap(scroll_);
        jump.swap(jump_);
        position.swap(position_);
        sung.swap(sung_);
        walked.swap(walked_);
    }
    if (jump) emit loopJumped(*jump);
    for (int item : sung)
        emit lyricSung(item);
    for (const auto& [track, index] : walked)
        emit followedEvent(track, index);
    if (scroll) emit scrolled(*scroll);
    if (position) emit positionFollowed(*position);
}

} // namespace tv
