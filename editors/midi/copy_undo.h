// The multi-track copy window's undo: its steps go onto the tracks' undo stacks (the stacks the
// piano roll uses, PushUndoStep), and its action history has one entry per operation listing the
// tracks it saved.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

class MidiEditModel;

class CopyActionHistory {
public:
    // One operation's saved tracks, increasing; an empty list adds nothing.
    void Add(std::vector<uint8_t> tracks);
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }
    const std::vector<uint8_t>& Last() const { return entries_.back(); }
    void RemoveLast() { entries_.pop_back(); }

private:
    std::vector<std::vector<uint8_t>> entries_;
};

// Undoes the last operation: each of its tracks whose stack holds a step gets that step back,
// then the song is analysed again. False with an empty history or while editing is refused.
bool UndoLastCopyAction(MidiEditModel& model, CopyActionHistory& history);

} // namespace tv
