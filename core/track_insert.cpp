/*
 * Makes room for a new MIDI track and fills it. InsertMidiTrackEntry yields the number n that the
 * other functions work on. CopyTrackRecord, if used, has to come before GiveNewTrackChannel
 * because it overwrites the channel, and the channel has to be set before CopyTrackEvents or
 * AddEmptyTrackEvents, which stamp DefMidiChnl on the events.
 */
#include "core/track_insert.h"

#include "core/layer_tracks.h"
#include "core/song.h"
#include "platform/ui_host.h"

#include <utility>

namespace tv {

const char* const kNoFreeChannelText =
    "The maximum number of available midi channels has been reached. Sorry.";

namespace {

TrackInfoRec& Track(int track) {
    return Song().TrackInfo.at(size_t(track));
}

} // namespace

int InsertMidiTrackEntry() {
    SongGlobals& song = Song();
    if (song.NumTracks >= 255) return 0;
    const int oldLast = song.NumMidiTracks;
    int n = 0;
    // Searches downwards, so the highest MIDI track with notes wins: with 4 MIDI tracks and notes
    // in 1 and 2, n is 3 and the old track 3 becomes 4.
    for (int t = oldLast; t >= 1 && n == 0; --t)
        if (Track(t).NumNotes > 0) n = t + 1;
    song.NumTracks += 1;
    song.NumMidiTracks += 1;
    if (n == 0) n = song.NumMidiTracks;
    // Runs from the top down so that each record is moved on before its slot is overwritten.
    for (int t = song.NumTracks; t > n; --t) {
        Track(t) = std::move(Track(t - 1));
        Track(t).OrigTrack = uint16_t(t);
    }
    // Layers follow their parent to its new number.
    for (int t = n + 1; t <= song.NumTracks; ++t)
        if (Track(t).ParentTrack >= n) Track(t).ParentTrack += 1;
    DefaultTrack(n);
    return n;
}

// source is a number after the insertion: a track that stood at n or above has already moved up by
// one.
void CopyTrackRecord(int source, int n) {
    TrackInfoRec& ti = Track(n);
    ti = Track(source);
    ti.OrigTrack = uint16_t(n);
    // These resets must follow the assignment, which would bring the source's values back.
    ti.VSTInstrument = nullptr;
    ti.AudioData = nullptr;
    ti.CommOut = nullptr;
    ti.ParentTrack = 0;
    ti.VSTIEventsIx = -1;
    ti.Data.clear();
    ti.UndoData.clear();
    ti.UnavailableSound = {};
    ti.TrName = std::to_string(n) + ": copy of " + std::to_string(source);
}

void CopyTrackEvents(int source, int n, bool copyAll, const std::vector<KeyRange>& ranges) {
    const TrackInfoRec& src = Track(source);
    TrackInfoRec& ti = Track(n);
    // source must differ from n, or this would empty the list about to be copied.
    ti.Data.clear();
    int notes = 0;
    for (const TrackDataRec& ev : src.Data) {
        const bool note = ev.Ctrl == kNoteOn;
        if (!copyAll && note && !KeyInRanges(ev.Note, ranges)) continue;
        TrackDataRec copy = ev;
        copy.Trck = uint16_t(n);
        copy.E = nullptr;
        copy.NoteOffEvent = nullptr;
        // Meta and SysEx events hold -1 and keep it.
        if (copy.Chnl >= 0) copy.Chnl = ti.DefMidiChnl;
        ti.Data.push_back(copy);
        if (note) ++notes;
    }
    ti.NumNotes = copyAll ? src.NumNotes : notes;
}

void AddEmptyTrackEvents(int n, int program) {
    TrackInfoRec& ti = Track(n);
    auto event = [&](uint8_t ctrl, uint8_t note, uint8_t vel) {
        TrackDataRec ev;
        ev.Ctrl = ctrl;
        ev.Note = note;
        ev.Vel = vel;
        ev.Chnl = ti.DefMidiChnl;
        ev.Trck = uint16_t(n);
        ti.Data.push_back(ev);
    };
    // The mask keeps the program in 0..127, so 130 becomes 2.
    event(kProgramChange, uint8_t(program & 127), 0);
    event(kController, 7, 100);
    event(kController, 10, 64);
}

int GiveNewTrackChannel(int n, bool percussion) {
    TrackInfoRec& ti = Track(n);
    // Cleared before the search so that the table doesn't show n on a channel copied from its
    // source.
    ti.MidiChnl = ti.DefMidiChnl = -1;
    int chnl = GetNextFreeMidiChnl(0, percussion);
    if (chnl < 0) {
        MessageDlg(kNoFreeChannelText, DlgType::Error, mbOK);
        chnl = 0;
    }
    ti.MidiChnl = ti.DefMidiChnl = int8_t(chnl);
    ti.HasProgChange = true;
    return chnl;
}

} // namespace tv
