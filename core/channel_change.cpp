/*
 * Edits the song's track table for channel and program changes. Each function finds its tracks
 * through Track(), whose at() throws for a number outside the table. Where a function returns
 * bool, the result tells the caller whether the MIDI data counts as changed.
 */
#include "core/channel_change.h"

#include "core/song.h"
#include "core/time_ordered_insert.h"

#include <algorithm>

namespace tv {
namespace {

TrackInfoRec& Track(int track) {
    return Song().TrackInfo.at(size_t(track));
}

} // namespace

int OtherTracksOnChannel(int track, int chnl) {
    int others = 0;
    for (int t = 1; t <= Song().NumMidiTracks; ++t)
        if (t != track && Track(t).DefMidiChnl == chnl) ++others;
    return others;
}

std::string CombineChannelsQuestion(int others) {
    const std::string count =
        others == 1 ? "one other track " : std::to_string(others) + " other tracks ";
    return "There already exists " + count +
           "for this channel. Are you sure you want to combine these tracks?";
}

bool MoveTrackChannel(int track, int chnl) {
    TrackInfoRec& ti = Track(track);
    // DefMidiChnl is overwritten below, so the old channel is kept to recognise the events that
    // move. From channel 2 to 5, events on 2 become 5 and those on 7 stay; events without a
    // channel stay even if old is negative.
    const int old = ti.DefMidiChnl;
    ti.MidiChnl = int8_t(chnl);
    if (chnl < 0 || chnl >= 16) return false;
    for (TrackDataRec& ev : ti.Data)
        if (ev.Chnl >= 0 && ev.Chnl == old) ev.Chnl = int8_t(chnl);
    ti.DefMidiChnl = int8_t(chnl);
    return true;
}

void SetTrackBanks(int track, uint8_t bank) {
    TrackInfoRec& ti = Track(track);
    ti.DefBank = bank;
    for (TProgsRec& p : ti.Progs)
        p.DefBank = bank;
}

bool SetTrackProgram(int track, uint8_t program) {
    TrackInfoRec& ti = Track(track);
    ti.DefPreset = program;
    if (ti.Progs.empty()) return false;
    if (ti.currProg >= ti.Progs.size()) ti.currProg = 0;
    TProgsRec& p = ti.Progs[ti.currProg];
    p.DefPreset = p.ArrPreset = program;
    for (TrackDataRec& ev : ti.Data)
        if (ev.Ctrl == kProgramChange && ev.When == p.When) {
            // Only the first match is changed, and the event list keeps its length and order.
            ev.Note = program;
            return false;
        }
    // Moves the program to the inserted event's tick, so that the next call finds that event
    // instead of inserting another.
    p.When = 0;
    TrackDataRec ev;
    ev.Ctrl = kProgramChange;
    ev.Note = program;
    ev.Chnl = ti.DefMidiChnl < 0 ? 0 : ti.DefMidiChnl;
    ev.Trck = uint16_t(track);
    InsertInTimeOrder(ti.Data, ev);
    return true;
}

} // namespace tv
