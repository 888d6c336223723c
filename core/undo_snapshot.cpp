/*
 * Stores a track's events as blocks of raw bytes and writes them back on undo. The constructor
 * shares blocks with the previous step through shared pointers, so a block lives as long as some
 * step still holds it.
 */
#include "core/undo_snapshot.h"

#include <algorithm>
#include <cstring>

namespace tv {
namespace {

const unsigned char* BytesOf(const TrackDataRec* events) {
    return reinterpret_cast<const unsigned char*>(events);
}

bool SameBytes(const TrackDataRec* events, const unsigned char* bytes, size_t n) {
    return std::memcmp(events, bytes, n * sizeof(TrackDataRec)) == 0;
}

} // namespace

UndoSnapshot::UndoSnapshot(const std::vector<TrackDataRec>& events, const UndoSnapshot* previous)
    : size_(events.size()) {
    // Rounds up: 2500 events need three blocks, of 1024, 1024 and 452 events.
    blocks_.reserve((size_ + kBlockEvents - 1) / kBlockEvents);
    for (size_t at = 0, b = 0; at < size_; at += kBlockEvents, ++b) {
        const size_t n = std::min(kBlockEvents, size_ - at);
        const TrackDataRec* first = events.data() + at;
        // Blocks are matched by index only, so an event inserted early shifts the later ones and
        // usually ends sharing from that block on.
        if (previous && b < previous->blocks_.size()) {
            const std::shared_ptr<const Block>& old = previous->blocks_[b];
            // The size test guards the comparison, as the last block of the previous step may be
            // shorter.
            if (old->size() == n * sizeof(TrackDataRec) && SameBytes(first, old->data(), n)) {
                blocks_.push_back(old);
                continue;
            }
        }
        blocks_.push_back(std::make_shared<const Block>(BytesOf(first), BytesOf(first + n)));
    }
}

std::vector<TrackDataRec> UndoSnapshot::Events() const {
    std::vector<TrackDataRec> events;
    RestoreInto(events);
    return events;
}

void UndoSnapshot::RestoreInto(std::vector<TrackDataRec>& events) const {
    const size_t kept = std::min(events.size(), size_);
    // Comes before the first write, so a failed allocation leaves no half-restored events.
    events.resize(size_);
    size_t at = 0;
    for (const auto& block : blocks_) {
        const size_t n = block->size() / sizeof(TrackDataRec);
        // Blocks that lay wholly inside the old events and still hold the same bytes stay.
        if (at + n > kept || !SameBytes(events.data() + at, block->data(), n))
            std::memcpy(static_cast<void*>(events.data() + at), block->data(), block->size());
        at += n;
    }
}

size_t UndoSnapshot::SharedBlocks(const UndoSnapshot& other) const {
    size_t shared = 0;
    // Compares pointers, so equal bytes held in separate blocks do not count.
    for (size_t b = 0; b < std::min(blocks_.size(), other.blocks_.size()); ++b)
        if (blocks_[b] == other.blocks_[b]) ++shared;
    return shared;
}

} // namespace tv
