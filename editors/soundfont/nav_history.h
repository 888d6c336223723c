// A tree's node history for Go back: nodes in push order, repeats kept, no size limit. Entries
// whose node has gone since they were pushed are skipped when popped.
#pragma once
#include <vector>

namespace tv {

template <typename Node> class NavHistory {
public:
    void Push(const Node& node) { entries_.push_back(node); }
    // The newest entry that still exists (alive(node)), dropping it and the gone ones above it;
    // false when none is left.
    template <typename Alive> bool Pop(Alive alive, Node& out) {
        while (!entries_.empty()) {
            Node node = entries_.back();
            entries_.pop_back();
            if (alive(node)) {
                out = node;
                return true;
            }
        }
        return false;
    }
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    std::vector<Node> entries_;
};

} // namespace tv
