/*
 * Edits the event lists of the song's tracks for paste, delete and semitone shift. Each entry
 * point opens a SongEdit first and returns an outcome with Done false when it is refused. Paste
 * and delete then work through one CopyRun, which remembers the tracks it saved for undo, while
 * the shift edits the notes itself. Finish takes the saved tracks, writes the history entry,
 * analyses the song again and refreshes the views. The selection lives in the events' Selected
 * flags, which a paste clears as it goes, so each step must read them before that.
 */
#include "editors/midi/copy_operations.h"

#include "core/layer_tracks.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/track_undo.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <limits>

namespace tv {
namespace {

constexpr const char* kNoFreeChannel =
    "The maximum number of available midi channels has been reached. Sorry.";

TrackInfoRec& TrackOf(int track) {
    return Song().TrackInfo[static_cast<size_t>(track)];
}

bool IsPercussion(int track) {
    return IsDrumChannel(TrackOf(track).MidiChnl);
}

// The sum is formed in 64 bits, so a tick past the 32-bit range is clamped instead of wrapping,
// and one before the song start becomes 0.
int32_t AddTicks(int32_t when, int64_t amount) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(when + amount, 0, std::numeric_limits<int32_t>::max()));
}

// The sort must be stable: events on the same tick keep the order in which the caller lined them
// up, which decides whether pasted or old events come first.
void SortByTick(TrackEvents& data) {
    std::stable_sort(data.begin(), data.end(),
                     [](const TrackDataRec& a, const TrackDataRec& b) { return a.When < b.When; });
}

// One operation over the song: the saved and shifted flags per track and the edits.
class CopyRun {
public:
    // The offset is the distance from the selection's start to the paste position. With Time1 960
    // and TimeTo 3840 it is 2880, so an event at 1000 lands on 3880.
    CopyRun(MidiEditModel& model, const CopySelection& sel, const PasteOptions& options)
        : model_(model), sel_(sel), o_(options), offset_(int64_t{options.TimeTo} - sel.Time1) {}

    // Insert takes precedence over the old-events choice, and without either the events are
    // merged.
    void Paste(int t, int u) {
        if (u == t) {
            PasteSameTrack(t);
            return;
        }
        if (o_.Insert)
            PasteOtherTrack(t, u, Mode::Insert);
        else if (o_.OldChoiceEnabled)
            PasteOtherTrack(t, u, o_.ReplaceOld ? Mode::Replace : Mode::Merge);
        else
            PasteOtherTrack(t, u, Mode::Merge);
    }

    void DeleteEvents(int t) {
        Save(t);
        TrackEvents& data = TrackOf(t).Data;
        std::erase_if(data, [](const TrackDataRec& ev) { return ev.Selected; });
    }

    // Every MIDI track the insert left alone makes the same room.
    void MoveAllTracksToEnd() {
        // This must run after the pastes, because it relies on the shifted_ flags they set. A
        // track that already made room would otherwise be moved twice.
        const int64_t from = int64_t{sel_.Time1} + offset_;
        for (int t = 1; t <= std::min(Song().NumMidiTracks, 255); ++t) {
            if (shifted_[size_t(t)]) continue;
            PushUndoStep(model_, t);
            saved_[size_t(t)] = true;
            for (TrackDataRec& ev : TrackOf(t).Data)
                if (ev.When >= from) ev.When = AddTicks(ev.When, o_.MoveAmount);
        }
    }

    std::vector<int> SavedTracks() const {
        std::vector<int> tracks;
        for (int t = 1; t < 256; ++t)
            if (saved_[size_t(t)]) tracks.push_back(t);
        return tracks;
    }

private:
    enum class Mode { Merge, Replace, Insert, Behind };

    // A track is saved once per operation, so that undo gives back its state before it.
    void Save(int track) {
        // undoTried_ is kept apart from saved_ so that a push that returned false is not tried
        // again by later calls for the same track.
        if (saved_[size_t(track)] || undoTried_[size_t(track)]) return;
        undoTried_[size_t(track)] = true;
        saved_[size_t(track)] = PushUndoStep(model_, track);
    }

    TrackDataRec Pasted(const TrackDataRec& ev, bool shift) const {
        TrackDataRec copy = ev;
        copy.Selected = false;
        copy.When = AddTicks(ev.When, offset_);
        // Other events keep their Note, since for a controller it is the controller number. The
        // clamp can bring different pitches together: 120 and 118 raised by 12 both become 127.
        if (shift && copy.Ctrl == kNoteOn)
            copy.Note = static_cast<uint8_t>(std::clamp(copy.Note + o_.Shift, 0, 127));
        return copy;
    }

    // The end is exclusive: Time1 0, Time2 1920 and an offset of 3840 cover ticks 3840 to 5759.
    bool InRange(const TrackDataRec& ev) const {
        return ev.When >= int64_t{sel_.Time1} + offset_ && ev.When < int64_t{sel_.Time2} + offset_;
    }

    Mode SameTrackMode(int t) const {
        if (o_.Insert) return Mode::Insert;
        if (o_.OldChoiceEnabled) return o_.ReplaceOld ? Mode::Replace : Mode::Merge;
        return o_.NothingLater[size_t(t)] ? Mode::Behind : Mode::Merge;
    }

    void PasteSameTrack(int t) {
        Save(t);
        const Mode mode = SameTrackMode(t);
        const bool shift = o_.Shift != 0 && !IsPercussion(t);
        const bool move = o_.Action == CopyAction::Move;
        TrackEvents& data = TrackOf(t).Data;
        TrackEvents work;
        // A copy can at most double the list and a move keeps its length, so work does not
        // reallocate while it is filled.
        work.reserve(data.size() + (move ? 0 : data.size()));
        const int64_t threshold = int64_t{sel_.Time1} + offset_;
        if (mode == Mode::Behind) { // no sort: the pasted events follow every other one
            TrackEvents tail;
            for (TrackDataRec ev : data) {
                if (ev.Selected) {
                    tail.push_back(Pasted(ev, shift));
                    if (move) continue;
                    ev.Selected = false;
                }
                work.push_back(ev);
            }
            work.insert(work.end(), tail.begin(), tail.end());
            data = std::move(work);
            return;
        }
        if (mode == Mode::Insert) shifted_[size_t(t)] = true;
        for (const TrackDataRec& ev : data) {
            // A moved event appears only at its new place. It skips the insert's shift below
            // because its target tick already lies in the room being made.
            if (ev.Selected && move) {
                work.push_back(Pasted(ev, shift));
                continue;
            }
            // Only unselected events give way to the pasted ones. When a selection from 0 to 1920
            // is copied to 960, its event at 1000 stays although it lies in the target range, and
            // its copy lands on 1960.
            if (!ev.Selected && mode == Mode::Replace && InRange(ev)) continue;
            TrackDataRec kept = ev;
            kept.Selected = false;
            if (mode == Mode::Insert && kept.When >= threshold) {
                kept.When = AddTicks(kept.When, o_.MoveAmount);
                kept.Trck = static_cast<uint16_t>(t);
            }
            work.push_back(kept);
            // The copy is made from ev and not from kept, so that an original pushed back by the
            // insert does not carry MoveAmount into its copy as well.
            if (ev.Selected) work.push_back(Pasted(ev, shift));
        }
        SortByTick(work);
        data = std::move(work);
    }

    int8_t DestinationChannel(int t, int u) {
        TrackInfoRec& dest = TrackOf(u);
        // A track that already has a channel keeps it; only a negative channel is replaced.
        if (dest.MidiChnl >= 0) return dest.MidiChnl;
        int chnl = GetNextFreeMidiChnl(0, IsPercussion(t));
        if (chnl < 0) {
            MessageDlg(kNoFreeChannel, DlgType::Error, mbOK);
            // After the message the paste still goes on, using the source track's channel.
            chnl = TrackOf(t).MidiChnl;
        }
        dest.MidiChnl = dest.DefMidiChnl = static_cast<int8_t>(chnl);
        return dest.MidiChnl;
    }

    void PasteOtherTrack(int t, int u, Mode mode) {
        Save(u);
        // The channel has to be settled before the shift is decided, because IsPercussion(u) reads
        // the destination channel that this call may just have set.
        const int8_t chnl = DestinationChannel(t, u);
        const bool shift =
            o_.Shift != 0 && !IsPercussion(u) && (t == sel_.track1 || o_.ShiftAllTracks);
        TrackEvents pasted;
        TrackEvents& source = TrackOf(t).Data;
        for (const TrackDataRec& ev : source) {
            if (!ev.Selected) continue;
            TrackDataRec copy = Pasted(ev, shift);
            // Meta and SysEx events carry no channel.
            if (IsChannelEvent(copy) && chnl >= 0) copy.Chnl = chnl;
            copy.Trck = static_cast<uint16_t>(u);
            pasted.push_back(copy);
        }
        TrackEvents& dest = TrackOf(u).Data;
        switch (mode) {
        case Mode::Replace: {
            std::erase_if(dest, [this](const TrackDataRec& ev) { return InRange(ev); });
            // The pasted events go in front, so after the stable sort they precede old events on
            // the same tick. The other modes append them and get the reverse order.
            pasted.insert(pasted.end(), dest.begin(), dest.end());
            dest = std::move(pasted);
            SortByTick(dest);
            break;
        }
        case Mode::Insert: {
            shifted_[size_t(u)] = true;
            const int64_t from = int64_t{sel_.Time1} + offset_;
            // Room is made before the pasted events are added, or they would be shifted along with
            // the old ones.
            for (TrackDataRec& ev : dest)
                if (ev.When >= from) ev.When = AddTicks(ev.When, o_.MoveAmount);
            dest.insert(dest.end(), pasted.begin(), pasted.end());
            SortByTick(dest);
            break;
        }
        default:
            dest.insert(dest.end(), pasted.begin(), pasted.end());
            // When nothing lies later than the first pasted event, appending already leaves the
            // list as wanted and the sort is skipped.
            if (!o_.NothingLater[size_t(u)]) SortByTick(dest);
            break;
        }
        if (o_.Action == CopyAction::Copy) {
            for (TrackDataRec& ev : TrackOf(t).Data)
                ev.Selected = false;
        } else {
            // Only a move takes events out of the source track, so its undo step is taken here,
            // before the erase.
            Save(t);
            std::erase_if(TrackOf(t).Data, [](const TrackDataRec& ev) { return ev.Selected; });
        }
    }

    // The run keeps references, so the selection and the options must outlive it.
    MidiEditModel& model_;
    const CopySelection& sel_;
    const PasteOptions& o_;
    const int64_t offset_;
    std::array<bool, 256> saved_{}, undoTried_{}, shifted_{};
};

// The end of every operation: history entry, analysis, the views of the saved tracks.
CopyOutcome Finish(MidiEditModel& model, std::vector<int> saved, CopyActionHistory& history) {
    CopyOutcome outcome;
    outcome.Done = true;
    history.Add(std::vector<uint8_t>(saved.begin(), saved.end()));
    TMidiIO& io = *Song().MidiIO;
    // Read before AnalyzeTracks, so that the comparison afterwards can tell whether the analysis
    // moved the full stop.
    const int32_t fullStop = io.FullStopWhen;
    io.AnalyzeTracks(0, false);
    outcome.FullStopChanged = io.FullStopWhen != fullStop;
    for (const int t : saved)
        model.Host().Views->RowsChanged(t, -1);
    model.Host().Views->RepaintRoll();
    outcome.SavedTracks = std::move(saved);
    return outcome;
}

// The selected tracks an operation works on: ticked, with selected events, valid.
template <typename Each>
void ForSelectedTracks(MidiEditModel& model, const CopySelection& sel, Each each) {
    // k counts skipped entries too, which keeps the gaps between tracks: with Dest 5 and the
    // second of three entries unticked, the others go to tracks 5 and 7.
    for (size_t k = 0; k < sel.Tracks.size(); ++k) {
        const FrameTrack& item = sel.Tracks[k];
        if (item.Ticked && item.Events > 0 && model.ValidTrack(item.Track)) each(k, item.Track);
    }
}

} // namespace

CopyOutcome PasteSelection(MidiEditModel& model, const CopySelection& sel,
                           const PasteOptions& options, CopyActionHistory& history) {
    MidiEditModel::SongEdit edit(model);
    if (!edit) return {};
    CopyRun run(model, sel, options);
    ForSelectedTracks(model, sel, [&](size_t k, int t) {
        const int u = options.Dest + static_cast<int>(k);
        // Layer and audio tracks hold no events.
        if (model.ValidTrack(u)) run.Paste(t, u);
    });
    if (options.Insert && options.AllTracks) run.MoveAllTracksToEnd();
    return Finish(model, run.SavedTracks(), history);
}

CopyOutcome DeleteSelection(MidiEditModel& model, const CopySelection& sel,
                            CopyActionHistory& history) {
    MidiEditModel::SongEdit edit(model);
    if (!edit) return {};
    // Deleting reads none of the options, but the run holds a reference to them, so they need a
    // named object that lives as long as the run.
    PasteOptions none;
    CopyRun run(model, sel, none);
    ForSelectedTracks(model, sel, [&run](size_t, int t) { run.DeleteEvents(t); });
    return Finish(model, run.SavedTracks(), history);
}

CopyOutcome ApplySemitoneShift(MidiEditModel& model, const CopySelection& sel, int shift,
                               bool allTracks, CopyActionHistory& history) {
    MidiEditModel::SongEdit edit(model);
    if (!edit) return {};
    std::vector<int> changed;
    // Without allTracks only the first entry is considered; the minimum keeps an empty selection
    // from being indexed.
    const size_t count = allTracks ? sel.Tracks.size() : std::min<size_t>(1, sel.Tracks.size());
    for (size_t k = 0; k < count; ++k) {
        const int t = sel.Tracks[k].Track;
        if (!sel.Tracks[k].Ticked || !model.ValidTrack(t) || IsPercussion(t)) continue;
        // The step has to be taken before the loop, while the old notes are still there, although
        // it is not yet known whether a note will change. A track whose step fails is left as it
        // is.
        if (!PushUndoStep(model, t)) continue;
        bool any = false;
        for (TrackDataRec& ev : TrackOf(t).Data) {
            if (!ev.Selected || ev.Ctrl != kNoteOn) continue;
            const auto note = static_cast<uint8_t>(std::clamp(ev.Note + shift, 0, 127));
            // The clamped result is compared, so raising a track whose selected notes are all at
            // 127 counts as no change.
            any = any || note != ev.Note;
            ev.Note = note;
        }
        if (any) {
            changed.push_back(t);
        } else { // nothing changed: the step goes again
            RemoveUndoData(model, t);
        }
    }
    // No history entry is added when nothing changed, yet Done is true because editing was not
    // refused.
    if (changed.empty()) {
        CopyOutcome outcome;
        outcome.Done = true;
        return outcome;
    }
    return Finish(model, std::move(changed), history);
}

int32_t GetMoveAmount(const TMidiIO& io, int32_t timeTo, int bars, int beats, int ticks,
                      int beatsMax) {
    int32_t bar = 1, beat = 1, tick = 0;
    io.GetBarBeatTick(timeTo, bar, beat, tick);
    int64_t t = int64_t{ticks} + tick, b = int64_t{beats} + beat, br = int64_t{bars} + bar;
    // Whole beats are carried out of the ticks: at PPQN 480, 500 ticks added to tick 100 make 600,
    // which is one beat more and tick 120. A negative sum is not carried.
    if (io.PPQN > 0 && t / io.PPQN > 0) {
        b += t / io.PPQN;
        t %= io.PPQN;
    }
    if (beatsMax > 0 && b / beatsMax > 0) {
        br += b / beatsMax;
        b %= beatsMax;
    }
    // Clamped before the narrowing, since 65536 would otherwise wrap to 0.
    const auto clampBar = [](int64_t v) {
        return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 65535));
    };
    // Taking off timeTo turns the position reached into a length. It can be negative when the
    // amounts are.
    return static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{io.GetWhenFromBarBeat(clampBar(br), clampBar(b))} + t - timeTo,
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace tv
