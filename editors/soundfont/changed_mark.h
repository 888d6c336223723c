// The editor's changed mark: the window caption, and the count of a slot's changes that left no
// undo state, so that undoing every state clears the mark only when nothing else changed.
#pragma once
#include <cstddef>
#include <string>

namespace tv {

// "Dalmik SoundFont Editor (version)", with a bank " - file" and "*" when changed, then
// " (Snapshot: name)" when a snapshot was saved or read.
std::string EditorCaption(const std::string& version, const std::string* bankFile, bool changed,
                          const std::string& snapshot);

// Watches one slot's bank between its opening or saving and its closing.
class UnrecordedChanges {
public:
    // A refresh of the mark with the bank's changed flag and undo-state count: a change shown
    // while no state was added since the last refresh counts; an unchanged bank counts none.
    void Marked(bool changed, size_t states);
    // The Undo command left `states` states; no refresh before it counts.
    void Undone(size_t states) { seen_ = states; }
    // A change the last undo state does not cover (a sample header edited beside the splits).
    void AddUnrecorded() { ++count_; }
    // Whether the bank still differs from its file once its last state has been undone.
    bool StillChanged(size_t statesLeft) const { return statesLeft > 0 || count_ > 0; }
    int Count() const { return count_; }
    void Reset(size_t states) {
        count_ = 0;
        seen_ = states;
    }

private:
    int count_ = 0;
    size_t seen_ = 0;
};

} // namespace tv
