/*
 * Regroups the events of the MIDI tracks by channel. MergeIntoLists first copies the events into
 * 17 lists in tick order, leaving the tracks untouched. SplitTracksByChannel then checks the track
 * limit, hands lists to the existing tracks by DefMidiChnl and makes new tracks from the lists
 * that remain. The check has to come before the first change, because a refused split must leave
 * the song as it was.
 */
#include "core/channel_split.h"

#include "core/song.h"
#include "platform/log.h"

#include <array>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>

namespace tv {
namespace {

constexpr int kMaxTracks = 255;

// The events of one channel (index 0: meta and SysEx), with the track and position each
// came from.
struct ChannelList {
    TrackEvents events;
    // Runs parallel to events: entry i is the source track and index of event i.
    std::vector<std::pair<int, size_t>> from;
    std::vector<int> tracks; // tracks that gave events, first seen first
    std::array<bool, 256> seen{};
};

// Channel 9 gives list 10; negative channels and those from 16 up share list 0.
int ListIndex(int8_t chnl) {
    return chnl >= 0 && chnl < 16 ? chnl + 1 : 0;
}

// Merges the tracks by tick (ties go to the lower track) into the channel lists.
void MergeIntoLists(std::array<ChannelList, 17>& lists) {
    auto& song = Song();
    using Head = std::pair<int32_t, int>; // next tick, track
    // std::greater puts the smallest pair on top: the lowest tick, then the lowest track number.
    // The heap holds at most one entry per track, its next unread event, so the lists come out in
    // tick order only if each track is in tick order.
    std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
    std::vector<size_t> next(static_cast<size_t>(song.NumMidiTracks) + 1, 0);
    auto data = [&](int t) -> const TrackEvents& {
        return song.TrackInfo[static_cast<size_t>(t)].Data;
    };
    for (int t = 1; t <= song.NumMidiTracks; ++t)
        if (!data(t).empty()) heads.emplace(data(t)[0].When, t);
    while (!heads.empty()) {
        int t = heads.top().second;
        heads.pop();
        const TrackDataRec& ev = data(t)[next[t]];
        ChannelList& list = lists[static_cast<size_t>(ListIndex(ev.Chnl))];
        list.events.push_back(ev);
        list.from.emplace_back(t, next[t]);
        if (!list.seen[static_cast<size_t>(t)]) list.tracks.push_back(t);
        list.seen[static_cast<size_t>(t)] = true;
        if (++next[t] < data(t).size()) heads.emplace(data(t)[next[t]].When, t);
    }
}

// True when the list is the track's own events, complete and in their old order, so that replacing
// Data would change nothing.
bool HoldsExactlyTrack(const ChannelList& list, int track, size_t trackSize) {
    if (list.from.size() != trackSize) return false;
    for (size_t i = 0; i < list.from.size(); ++i)
        if (list.from[i].first != track || list.from[i].second != i) return false;
    return true;
}

} // namespace

bool SplitTracksByChannel() {
    auto& song = Song();
    std::array<ChannelList, 17> lists;
    MergeIntoLists(lists);

    // Tracks that keep their channel, and the lists that are left for new tracks.
    std::array<bool, 17> taken{};
    int newTracks = 0;
    for (int t = 1; t <= song.NumMidiTracks; ++t)
        taken[static_cast<size_t>(ListIndex(song.TrackInfo[static_cast<size_t>(t)].DefMidiChnl))] =
            true;
    // Counts the lists no track claims; they are the ones still filled when the last loop over the
    // lists runs.
    for (size_t l = 0; l < lists.size(); ++l)
        if (!taken[l] && !lists[l].events.empty()) ++newTracks;
    // 250 tracks and 6 new ones make 256, which is refused; 255 in total still passes.
    if (song.NumMidiTracks + newTracks > kMaxTracks) {
        Info("Track split not done: it needs %d tracks", song.NumMidiTracks + newTracks);
        return false;
    }

    for (int t = 1; t <= song.NumMidiTracks; ++t) {
        TrackInfoRec& track = song.TrackInfo[static_cast<size_t>(t)];
        ChannelList& list = lists[static_cast<size_t>(ListIndex(track.DefMidiChnl))];
        if (!HoldsExactlyTrack(list, t, track.Data.size())) track.Data = std::move(list.events);
        // Emptying the list marks it as handed out. The first track with a DefMidiChnl gets all
        // events of that channel, and a later track with the same one ends up empty.
        list = ChannelList{};
    }
    for (size_t l = 0; l < lists.size(); ++l) {
        ChannelList& list = lists[l];
        if (list.events.empty()) continue;
        int n = ++song.NumMidiTracks;
        DefaultTrack(n);
        TrackInfoRec& track = song.TrackInfo[static_cast<size_t>(n)];
        // Reverses ListIndex: list 10 is channel 9 and list 0 becomes -1.
        int8_t chnl = static_cast<int8_t>(static_cast<int>(l) - 1);
        track.OrigTrack = l == 0 ? 65535 : static_cast<uint16_t>(chnl);
        track.MidiChnl = track.DefMidiChnl = chnl;
        // Events from tracks 1 and 3 give the name "Split from 1,3", in the order the tracks first
        // added an event.
        track.TrName = "Split from ";
        for (size_t i = 0; i < list.tracks.size(); ++i)
            track.TrName += (i ? "," : "") + std::to_string(list.tracks[i]);
        track.Data = std::move(list.events);
    }
    for (int t = 1; t <= song.NumMidiTracks; ++t)
        song.TrackInfo[static_cast<size_t>(t)].TrName0 =
            song.TrackInfo[static_cast<size_t>(t)].TrName;
    return true;
}

} // namespace tv
