/*
 * Forwards the follow step's reports to the engine host, directly on the calling thread.
 * TrackPlays and EventWalked also consult the song's track table, and BeatPassed calls OnBeat
 * before the host.
 */
#include "engine/render/follow_reports.h"

#include "core/song.h"
#include "engine/engine_host.h"

namespace tv::engine {

bool HostFollowReports::TrackPlays(int track) {
    // The range test comes first because the track number indexes TrackInfo.
    return track >= 1 && track <= 255 && Song().TrackInfo[size_t(track)].Play;
}

void HostFollowReports::KeyNote(int track, int key, bool on) {
    Host().FollowKeyNote(track, key, on);
}

void HostFollowReports::ControllerChanged(int track, int controller, int value) {
    Host().ControllerChanged(track, controller, value);
}

void HostFollowReports::ProgramChanged(int track, uint32_t pointr) {
    Host().ProgramChanged(track, int(pointr));
}

void HostFollowReports::BeatPassed(uint32_t beatIndex, int32_t tick, float seconds) {
    if (OnBeat) OnBeat(beatIndex, tick, seconds);
    if (!LiveValues().ChangingLayout) Host().PositionChanged();
}

void HostFollowReports::Sung(int item) {
    Host().LyricSung(item);
}

void HostFollowReports::EventWalked(const TrackDataRec& ev) {
    if (ev.Trck < 1 || ev.Trck > 255) return;
    const std::vector<TrackDataRec>& data = Song().TrackInfo[ev.Trck].Data;
    // Only an event stored inside the track's own Data has an index there; a record held elsewhere
    // fails the address test. For one inside, the pointer difference is the index, so the sixth
    // entry reports 5.
    if (data.empty() || &ev < data.data() || &ev >= data.data() + data.size()) return;
    Host().FollowedEvent(ev.Trck, int(&ev - data.data()));
}

FollowViewState HostFollowReports::Views() {
    return Host().FollowViews();
}

void HostFollowReports::Scroll(int32_t tick) {
    Host().FollowScroll(tick);
}

void HostFollowReports::LoopJump(int32_t tick) {
    Host().FollowLoopJump(tick);
}

void HostFollowReports::Position(int32_t tick) {
    Host().FollowPosition(tick);
}

} // namespace tv::engine
