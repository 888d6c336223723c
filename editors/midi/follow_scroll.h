// How the piano roll's view follows the play position: the scroll step of each follow cycle,
// the view after a seek or a loop jump, and the overview's region and the tick of a click on
// the Synth Rack's percentage. Pure arithmetic on pixels and ticks; the roll applies it.
#pragma once
#include <cstdint>
#include <optional>

namespace tv {

// The roll's "scroll to" choice and how smoothly it follows.
enum class RollScrollTo { Nothing = 0, Beat = 1, Tick = 2 };
enum class RollSmoothMode { SmoothlyMiddle = 0, PageWise = 1, BarWise = 2, SmoothlyLeft = 3 };

struct RollFollowInput {
    RollScrollTo ScrollTo = RollScrollTo::Tick;
    RollSmoothMode Mode = RollSmoothMode::SmoothlyMiddle;
    int32_t FollowTick = 0;
    int PPQN = 480;
    int QuartWidth = 8; // pixels per quarter note
    int ScrollX = 0;    // the horizontal scroll position
    int Width = 0;      // of the scroll box
    int LastWholeBarX = 0, NextWholeBarX = 0;
};

struct RollFollowStep {
    int ScrollX = 0;
    int PlayLineX = 0;     // the play line, relative to the view
    bool Scrolled = false; // the overview region, lane, ruler and marks follow
};

// The follow-scroll step; nothing with PPQN 0.
std::optional<RollFollowStep> FollowPlayPosition(const RollFollowInput& in);

// The roll's pixel x of a tick, rounded.
int TickX(int32_t tick, int ppqn, int quartWidth);

// The overview region's left for a scroll position: overview pixels per roll pixel over the
// song and four more quarters; nothing while the song's length is unknown.
std::optional<int> OverviewLeft(int scrollX, int overviewWidth, int32_t fullStopWhen,
                                int32_t lastNoteEnd, int ppqn, int quartWidth);

// The follow tick of a click at percent of the song, while a song renders; nothing when no
// song renders or when it plays to the speakers and the roll follows by ticks.
std::optional<int32_t> ScrollToPercentTick(double percent, int32_t fullStopWhen, bool rendering,
                                           bool toSpeakers, RollScrollTo scrollTo);

} // namespace tv
