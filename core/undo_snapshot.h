// A track's events as one undo step keeps them: in blocks, each shared with the step before
// while an edit left it byte-identical, so a step of a long track costs the blocks an edit
// touched rather than a copy of the whole track.
#pragma once
#include "core/track_data.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace tv {

class UndoSnapshot {
public:
    static constexpr size_t kBlockEvents = 1024;

    // The events, with every block that is byte-identical to the same block of previous
    // (the step before, may be null) shared with it.
    UndoSnapshot(const std::vector<TrackDataRec>& events, const UndoSnapshot* previous);

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The events as they were.
    std::vector<TrackDataRec> Events() const;
    // Makes events byte-identical to the step, writing only the blocks that differ; when more
    // room cannot be had (std::bad_alloc) events stay as they were.
    void RestoreInto(std::vector<TrackDataRec>& events) const;
    // Blocks this step holds together with other (the same block of the same events).
    size_t SharedBlocks(const UndoSnapshot& other) const;

private:
    // A block's events as bytes: only compared and copied whole, which a byte array does
    // with memcmp and memcpy.
    using Block = std::vector<unsigned char>;
    std::vector<std::shared_ptr<const Block>> blocks_;
    size_t size_ = 0;
};

} // namespace tv
