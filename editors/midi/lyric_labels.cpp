/*
 * Finds the song's sung lyric events and edits them, keeping three places in step: the event in
 * its track, the text pool it points into, and the sung lyrics list whose entries point back at
 * events. Labels are snapshots; an edit first resolves the label's reference to the live event and
 * is refused when that reference is stale. Track changes go through the edit model, and the sung
 * list is sorted afterwards because its order is read from the events' ticks.
 */
#include "editors/midi/lyric_labels.h"

#include "core/midi_io.h"
#include "core/round_even.h"
#include "core/song.h"
#include "platform/text_codec.h"

#include <algorithm>

namespace tv {
namespace {

bool Sung(const std::string& text) {
    return !text.empty() && text[0] != '@' && text[0] != '%';
}

// The sung lyrics list in time order again (the karaoke view walks it in that order).
void SortSung(TMidiIO& io) {
    std::stable_sort(io.LyricsText.begin(), io.LyricsText.end(),
                     [](const TPoolText& a, const TPoolText& b) {
                         // Entries without an event go last, and two such entries count as equal,
                         // which keeps the ordering strict as the sort requires.
                         if (!a.Object || !b.Object) return a.Object && !b.Object;
                         return a.Object->When < b.Object->When;
                     });
}

TrackDataRec* LyricEvent(const MidiEditModel& model, const LyricLabel& label) {
    if (!model.Valid(label.Ref)) return nullptr;
    return &Song().TrackInfo[size_t(label.Ref.Track)].Data[size_t(label.Ref.Index)];
}

} // namespace

std::vector<LyricLabel> CollectLyricLabels(const MidiEditModel& model, const TMidiIO& io) {
    std::vector<LyricLabel> labels;
    // A LyricsNote of 255 means the song has no lyrics type yet.
    if (io.LyricsNote == 255) return labels;
    const auto& song = Song();
    const int last = std::min<int>(song.NumMidiTracks, int(song.TrackInfo.size()) - 1);
    for (int t = 1; t <= last; ++t) {
        const TrackEvents& data = song.TrackInfo[size_t(t)].Data;
        for (size_t i = 0; i < data.size(); ++i) {
            const TrackDataRec& ev = data[i];
            if (ev.Ctrl != kMeta || ev.Note != io.LyricsNote) continue;
            const std::string text = io.GetMessage(ev.Pointr);
            if (!Sung(text)) continue;
            labels.push_back({model.Ref(t, int(i)), ev.When, std::string(TrimControls(text))});
        }
    }
    return labels;
}

int32_t LyricLabelX(int32_t when, double tickWidth) {
    return RoundEven(when * tickWidth);
}

int32_t DraggedLyricTick(int32_t when, int movedPx, double tickWidth) {
    // Written as a negated test so that NaN is caught along with zero and negative widths.
    if (!(tickWidth > 0)) return when;
    // At 0.25 pixels per tick, a drag of 30 pixels from tick 480 gives 480 + 120 = 600; a drag of
    // -200 gives -320, which becomes 0.
    return std::max<int32_t>(0, when + RoundEven(movedPx / tickWidth));
}

bool MoveLyric(MidiEditModel& model, LyricLabel& label, int32_t when) {
    TrackDataRec* ev = LyricEvent(model, label);
    if (!ev || !model.MayEdit()) return false;
    const int32_t old = ev->When;
    // The new tick must be in the event before the reposition, which sorts by it; a refusal puts
    // the old tick back.
    ev->When = std::max<int32_t>(0, when);
    const int index = model.RepositionEvent(label.Ref.Track, label.Ref.Index, false);
    if (index < 0) {
        ev->When = old;
        return false;
    }
    if (Song().MidiIO) SortSung(*Song().MidiIO);
    // The reposition raised the track's generation, so this label needs a new reference. Other
    // labels of the same track are stale until collected again.
    label.Ref = model.Ref(label.Ref.Track, index);
    label.When = Song().TrackInfo[size_t(label.Ref.Track)].Data[size_t(index)].When;
    return true;
}

bool SetLyricText(MidiEditModel& model, TMidiIO& io, const LyricLabel& label,
                  const std::string& text) {
    const TrackDataRec* ev = LyricEvent(model, label);
    if (!ev || !model.MayEdit() || ev->Pointr >= io.TextMessages.size()) return false;
    io.SetMessage(ev->Pointr, text);
    // The list holds its own copy of the text, matched by pool index. The label is not touched, so
    // its caption keeps the old text.
    for (TPoolText& sung : io.LyricsText)
        if (sung.TextIndex == ev->Pointr) sung.Text = text;
    return true;
}

bool AddLyric(MidiEditModel& model, TMidiIO& io, int32_t when, const std::string& text) {
    if (text.empty() || !model.ValidTrack(1) || !model.MayEdit()) return false;
    TrackDataRec ev;
    ev.When = std::max<int32_t>(0, when);
    ev.Ctrl = kMeta;
    ev.Chnl = -1;
    ev.Note = io.LyricsNote == 255 ? kNewLyricsType : io.LyricsNote;
    ev.Pointr = uint32_t(io.NewMessage(text));
    const int index = model.InsertEvent(1, ev, false);
    if (index < 0) {
        // The message had to exist before the insert, since the event carries its index; a refused
        // insert takes it out again.
        io.TextMessages.pop_back();
        return false;
    }
    // The address is taken after the insert, which can move the track's events in memory.
    TrackDataRec* added = &Song().TrackInfo[1].Data[size_t(index)];
    io.TextMessages[ev.Pointr].Object = added;
    io.LyricsNote = ev.Note;
    if (Sung(text)) {
        io.LyricsText.push_back({text, added, ev.Pointr});
        SortSung(io);
    }
    return true;
}

} // namespace tv
