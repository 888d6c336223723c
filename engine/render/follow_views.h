// What the follow thread asks of the windows each cycle: how the piano roll follows playing and
// whether it can be seen.
#pragma once

namespace tv::engine {

enum class FollowScrollTo { Nothing = 0, Beat = 1, Tick = 2 };

struct FollowViewState {
    FollowScrollTo ScrollTo = FollowScrollTo::Tick;
    bool RollShown = false; // the roll's page shows or the roll floats
};

} // namespace tv::engine
