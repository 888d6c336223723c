// The windows that show the song's markers (piano roll list, Synth Rack combos) each watch the
// marker list: they are told when a marker is added, moved or removed.
#pragma once
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace tv {

struct TMarker;

struct MarkerObserver {
    std::function<void(const TMarker& marker)> Added;
    std::function<void()> Moved; // a marker's tick changed (the list may be re-sorted)
    std::function<void(size_t index)> Removed;
};

class MarkerObservers {
public:
    // The observer's id, for Unsubscribe.
    int Subscribe(MarkerObserver observer) {
        list_.emplace_back(++lastId_, std::move(observer));
        return lastId_;
    }
    void Unsubscribe(int id) {
        std::erase_if(list_, [id](const auto& entry) { return entry.first == id; });
    }
    void Added(const TMarker& marker) const {
        for (const auto& [id, o] : list_)
            if (o.Added) o.Added(marker);
    }
    void Moved() const {
        for (const auto& [id, o] : list_)
            if (o.Moved) o.Moved();
    }
    void Removed(size_t index) const {
        for (const auto& [id, o] : list_)
            if (o.Removed) o.Removed(index);
    }

private:
    std::vector<std::pair<int, MarkerObserver>> list_;
    int lastId_ = 0;
};

} // namespace tv
