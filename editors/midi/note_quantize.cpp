#include "editors/midi/note_quantize.h"

#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/note_transforms.h"
#include "editors/midi/track_undo.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <vector>

namespace tv {
namespace {

constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();
constexpr size_t kShortestEntry = 6; // the sixty-fourth note of the straight table
constexpr size_t kChainEntry = 5;    // the thirty-second note: the chain's window

// What one Apply learns about a note; it travels with the note when the track is re-sorted.
struct NoteWork {
    bool Candidate = false; // may be part of a triplet chain
    bool Changed = false;
    int32_t Length0 = 0; // the length before resizing
};

bool Chosen(const TrackDataRec& ev, bool allNotes) {
    return ev.Ctrl == kNoteOn && (allNotes || ev.Selected);
}

int32_t SnappedTick(int32_t t, int32_t q, SnapDirection direction) {
    if (t <= 0 || t % q == 0) return t;
    const int64_t f = int64_t{t / q} * q;
    const bool after = direction == SnapDirection::Backward ||
                       (direction == SnapDirection::Closest && t % q > q / 2);
    const int64_t to = after ? f + q : f;
    return to > kUnlimited ? int32_t(f) : int32_t(to);
}

// Resizes one note to the nearest straight, dotted or (while a candidate) triplet length.
void GetLength(TrackDataRec& ev, NoteWork& work, const StaffLengths& tables) {
    int32_t straight = 0, dotted = 0, triplet = 0;
    const int32_t s = GetClosestLength(tables.Straight[kShortestEntry], ev.NLength, straight);
    const int32_t d = GetClosestLength(tables.Dotted[kShortestEntry], ev.NLength, dotted);
    const int32_t t = work.Candidate
                          ? GetClosestLength(tables.Triplet[kShortestEntry], ev.NLength, triplet)
                          : kUnlimited;
    work.Candidate = false;
    int32_t best = dotted, distance = d;
    if (s <= d && s <= t) {
        best = straight;
        distance = s;
    } else if (t < d) {
        best = triplet;
        distance = t;
        work.Candidate = true;
    }
    if (distance == 0) return;
    ev.NLength = best;
    work.Changed = true;
}

// The stable re-sort by tick, the working flags following their notes.
void SortWithWork(TrackEvents& data, std::vector<NoteWork>& work) {
    std::vector<size_t> order(data.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&data](size_t a, size_t b) { return data[a].When < data[b].When; });
    TrackEvents sorted;
    std::vector<NoteWork> sortedWork;
    sorted.reserve(data.size());
    sortedWork.reserve(work.size());
    for (size_t i : order) {
        sorted.push_back(data[i]);
        sortedWork.push_back(work[i]);
    }
    data = std::move(sorted);
    work = std::move(sortedWork);
}

int64_t End(const TrackDataRec& ev) {
    return int64_t{ev.When} + ev.NLength;
}

// The first candidate note after index from with its start in lo..hi (the scan stops past hi),
// of the given length unless length is negative; the end when there is none.
size_t NextCandidate(const TrackEvents& data, const std::vector<NoteWork>& work, size_t from,
                     int64_t lo, int64_t hi, int64_t length) {
    for (size_t k = from; k < data.size() && data[k].When <= hi; ++k)
        if (work[k].Candidate && data[k].When >= lo && (length < 0 || data[k].NLength == length))
            return k;
    return data.size();
}

// Three notes of triplet length that follow each other keep it; a candidate without such a
// chain is resized again from its length before the quantize, without the triplet choice.
void ChainTriplets(TrackEvents& data, std::vector<NoteWork>& work, const StaffLengths& tables) {
    const int64_t s = tables.Straight[kChainEntry];
    for (size_t p = 0; p < data.size(); ++p) {
        if (!work[p].Candidate) continue;
        int64_t lo = End(data[p]) - s, hi = End(data[p]) + s;
        bool chained = false;
        size_t n = p + 1;
        while (!chained) {
            n = NextCandidate(data, work, n, lo, hi, data[p].NLength);
            if (n == data.size()) break;
            lo = End(data[n]) - s;
            hi = End(data[n]) + s;
            const size_t j = NextCandidate(data, work, n + 1, lo, hi, -1);
            if (j < data.size()) {
                ods("triol!");
                work[n].Candidate = work[j].Candidate = false;
                chained = true;
            }
            ++n;
        }
        if (chained) continue;
        work[p].Candidate = false;
        data[p].NLength = work[p].Length0;
        GetLength(data[p], work[p], tables);
    }
}

} // namespace

StaffLengths InitStaffData(int32_t ppqn) {
    StaffLengths tables;
    const int64_t p = std::max<int32_t>(ppqn, 0);
    for (size_t k = 0; k < tables.Straight.size(); ++k) {
        const int shift = int(k) + 1;
        tables.Straight[k] = int32_t((8 * p) >> shift);
        tables.Triplet[k] = int32_t((16 * p / 3) >> shift);
        tables.Dotted[k] = int32_t((12 * p) >> shift);
    }
    return tables;
}

int32_t GetClosestLength(int32_t start, int32_t len, int32_t& best) {
    // A start of 0 (tiny resolutions) would double for ever.
    int64_t a = std::max<int32_t>(start, 1);
    while (a < len)
        a *= 2;
    const int64_t c = a / 2;
    const int64_t pick = (len - c < a - len || a > kUnlimited) ? c : a;
    best = int32_t(pick);
    return int32_t(std::min<int64_t>(std::llabs(len - pick), kUnlimited));
}

bool QuantizeEvents(TrackEvents& data, int32_t ppqn, const QuantizeOptions& options) {
    const int32_t q = options.Resolution;
    if (q <= 0 || ppqn <= 0) return false;
    const StaffLengths tables = InitStaffData(ppqn);
    std::vector<NoteWork> work(data.size());
    bool moved = false;
    for (size_t i = 0; i < data.size(); ++i) {
        TrackDataRec& ev = data[i];
        if (!Chosen(ev, options.AllNotes)) continue;
        NoteWork& w = work[i];
        if (options.MoveNotes) {
            const int32_t to = SnappedTick(ev.When, q, options.Direction);
            if (to != ev.When) {
                ev.When = to;
                w.Changed = moved = true;
            }
        }
        if (options.ResizeNotes) {
            w.Candidate = true;
            w.Length0 = ev.NLength;
            GetLength(ev, w, tables);
        }
    }
    if (moved) SortWithWork(data, work);
    if (options.ResizeNotes) ChainTriplets(data, work, tables);
    return std::any_of(work.begin(), work.end(), [](const NoteWork& w) { return w.Changed; });
}

QuantizeResult QuantizeTrack(MidiEditModel& model, int track, const QuantizeOptions& options) {
    if (!model.ValidTrack(track) || !model.MayEdit() || options.Resolution <= 0 ||
        !SongHasTimeBase())
        return QuantizeResult::Refused;
    const int32_t ppqn = Song().MidiIO->PPQN;
    if (ppqn <= 0) return QuantizeResult::Refused;
    const bool step = CreateUndoData(model, track);
    bool changed = false;
    {
        MidiEditModel::TrackEdit edit(model, track);
        if (!edit) {
            if (step) RemoveUndoData(model, track);
            return QuantizeResult::Refused;
        }
        changed = QuantizeEvents(edit.Track().Data, ppqn, options);
        if (changed) {
            edit.Track().SelNote.EventNr = -1; // the re-sort moved the events under it
            edit.Refresh(-1);
        }
    }
    if (!changed) {
        MessageDlg("No events were changed", DlgType::Information, mbOK);
        if (step) RemoveUndoData(model, track);
        return QuantizeResult::Unchanged;
    }
    model.MidiChanged(true);
    return QuantizeResult::Changed;
}

} // namespace tv
