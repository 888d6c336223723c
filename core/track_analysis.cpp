// Track analysis: after every read and every edit the song's derived data are recomputed (note
// counts, channels, default volume and pan, program lists with their sounds, redundancy flags,
// the time-signature map, note range and song length).
#include "core/bank_select.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/round_even.h"
#include "core/song.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace tv {
namespace {

constexpr int kMaxTrack = 255;
constexpr int kChannels = 64;

// One program change found in the track being analysed.
struct TempProg {
    int32_t When;
    int8_t Chnl;
    uint8_t DefPreset;
    uint8_t DefBank;
    size_t Index; // the event's place in the track
};

// The note times of a track that the song's last-note figures need.
struct NoteSpan {
    int32_t LastWhen = 0; // the track's last note in array order
    int64_t End = 0;      // the latest note end
};

NoteSpan NoteSpanOf(const TrackEvents& data) {
    NoteSpan span;
    for (const TrackDataRec& ev : data)
        if (ev.Ctrl == kNoteOn) {
            span.LastWhen = ev.When;
            span.End = std::max(span.End, static_cast<int64_t>(ev.When) + ev.NLength);
        }
    return span;
}

// The walk's running figures that every note changes: kept apart so that a run of notes is
// walked in registers.
struct NoteFigures {
    int32_t Notes = 0;
    int32_t Wrong = 0; // events earlier than the one before
    int32_t PrevWhen = INT32_MIN;
    uint8_t Low = 255, High = 0;
    NoteSpan Span;

    void Order(int32_t when) {
        if (when < PrevWhen) ++Wrong;
        PrevWhen = when;
    }
};

// Walks the notes from index k on; the index of the first other event.
size_t WalkNotes(TrackEvents& data, size_t k, uint16_t trck, NoteFigures& figures) {
    NoteFigures f = figures;
    for (; k < data.size() && data[k].Ctrl == kNoteOn; ++k) {
        TrackDataRec& ev = data[k];
        f.Order(ev.When);
        if (ev.Trck != trck) ev.Trck = trck; // an unchanged event stays clean in the cache
        ++f.Notes;
        f.Low = std::min(f.Low, ev.Note);
        f.High = std::max(f.High, ev.Note);
        f.Span.LastWhen = ev.When;
        f.Span.End = std::max(f.Span.End, static_cast<int64_t>(ev.When) + ev.NLength);
    }
    figures = f;
    return k;
}

// A repeated bend or tempo is not sent: prev holds the value before, if there was one.
void MarkRepeat(TrackDataRec& ev, std::optional<int32_t>& prev, int32_t value) {
    ev.Silent = prev == value;
    prev = value;
}

TrackInfoRec& Track(int t) {
    return Song().TrackInfo.at(static_cast<size_t>(t));
}

int LastMidiTrack() {
    return std::clamp(Song().NumMidiTracks, 0, kMaxTrack);
}

// Pool entries that name events of a track whose array was rebuilt follow their events.
// newIndex maps an old position to the new one.
void RepointPools(TMidiIO& io, const TrackDataRec* oldBegin, size_t oldCount, TrackEvents& data,
                  const std::vector<size_t>& newIndex) {
    const auto lo = reinterpret_cast<uintptr_t>(oldBegin);
    const auto hi = lo + oldCount * sizeof(TrackDataRec);
    for (TPoolTexts* pool : {&io.TextMessages, &io.LyricsText})
        for (TPoolText& entry : *pool) {
            const auto p = reinterpret_cast<uintptr_t>(entry.Object);
            if (!entry.Object || p < lo || p >= hi) continue;
            size_t old = (p - lo) / sizeof(TrackDataRec);
            entry.Object = &data[newIndex[old]];
        }
}

// Stable re-sort by When (same order as an insertion sort, O(n log n)).
void SortTrack(TMidiIO& io, TrackEvents& data) {
    std::vector<size_t> order(data.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return data[a].When < data[b].When; });
    TrackEvents sorted(data.size());
    std::vector<size_t> newIndex(data.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted[i] = data[order[i]];
        newIndex[order[i]] = i;
    }
    TrackEvents old = std::move(data);
    data = std::move(sorted);
    RepointPools(io, old.data(), old.size(), data, newIndex);
}

void InsertFirstProgramChange(TMidiIO& io, TrackEvents& data, const TrackDataRec& ev) {
    TrackEvents old = std::move(data);
    data.reserve(old.size() + 1);
    data.push_back(ev);
    data.insert(data.end(), old.begin(), old.end());
    std::vector<size_t> newIndex(old.size());
    std::iota(newIndex.begin(), newIndex.end(), size_t{1});
    RepointPools(io, old.data(), old.size(), data, newIndex);
}

bool HasTimeSignature(int t) {
    for (const TrackDataRec& ev : Track(t).Data)
        if (ev.Ctrl == kMeta && ev.Note == 0x58) return true;
    return false;
}

// Gives a program entry the sound of its bank and program through the preset lookup.
void ResolveProgram(int t, size_t i) {
    TrackInfoRec& ti = Track(t);
    uint16_t saved = ti.currProg;
    ti.currProg = static_cast<uint16_t>(i); // the lookup stores into the current program
    TProgsRec& p = ti.Progs[i];
    p.Sf2 = Hooks().Sounds.DefSf2();
    RPresetData* preset = nullptr;
    Hooks().Sounds.Find_Preset(t, p.Sf2, p.ArrPreset, p.ArrBank, true, ti.IgnoreBanks, preset,
                               false);
    TProgsRec& q = ti.Progs.at(i);
    q.PPreset = preset;
    if (preset) q.Sf2Orig = Hooks().Sounds.Sf2FileName(q.Sf2);
    ti.currProg = saved;
}

// Bar and beat numbers of the time-signature entries: walk the song beat by beat; an entry is
// met at the first beat at or after its tick and starts a new bar there.
void NumberTimeSignatures(std::vector<TBarsBeats>& map, int32_t ppqn) {
    if (map.empty()) return;
    if (map.front().When > 0) {
        TBarsBeats first = map.front();
        first.When = 0;
        map.insert(map.begin(), first);
    }
    map.front().BarNr = 1;
    map.front().BeatNr = 1;
    int64_t tick = 0, beatNr = 1, barNr = 1, beatInBar = 1;
    const TBarsBeats* cur = &map.front();
    for (size_t i = 1; i < map.size(); ++i) {
        int64_t beatLen =
            cur->BeatLen == 0
                ? 0
                : RoundEven(static_cast<float>(ppqn) * 4.0f / static_cast<float>(cur->BeatLen));
        beatLen = std::max<int64_t>(beatLen, 1);
        const int64_t perBar = std::max<int64_t>(cur->BeatsPerBar, 1);
        TBarsBeats& e = map[i];
        int64_t beats = e.When > tick ? (e.When - tick + beatLen - 1) / beatLen : 0;
        int64_t pos = beatInBar - 1 + beats;
        beatNr += beats;
        barNr += pos / perBar;
        beatInBar = pos % perBar + 1;
        tick += beats * beatLen;
        if (beatInBar != 1) { // the change falls inside a bar: it starts a new one
            ++barNr;
            beatInBar = 1;
        }
        e.BeatNr = static_cast<int32_t>(std::min<int64_t>(beatNr, INT32_MAX));
        e.BarNr = static_cast<int32_t>(std::min<int64_t>(barNr, INT32_MAX));
        cur = &e;
    }
}

class Analysis {
public:
    Analysis(TMidiIO& io, bool doInit) : io_(io), doInit_(doInit) {}

    void FirstNotes() {
        firstNote_.fill(0);
        for (int t = 1; t <= LastMidiTrack(); ++t) {
            const TrackInfoRec& ti = Track(t);
            if (ti.Data.empty() || ti.MidiChnl < 0 || ti.MidiChnl >= kChannels) continue;
            for (const TrackDataRec& ev : ti.Data)
                if (ev.Ctrl == kNoteOn) {
                    firstNote_[static_cast<size_t>(ti.MidiChnl)] = ev.When;
                    break;
                }
        }
    }

    void OneTrack(int t, bool takeTimeSignatures);
    // The note times of a track walked through to its end, none for other tracks.
    const std::optional<NoteSpan>& Span(int t) const { return spans_[static_cast<size_t>(t)]; }

private:
    // False, with what a second walk would not set again put back, when the events are not in
    // tick order.
    bool Walk(int t, bool takeTimeSignatures);
    void NewProgramList(int t);
    void UpdateProgramList(int t);
    void ProgramRedundancy(int t);
    void Layers(int t);

    TMidiIO& io_;
    bool doInit_;
    std::array<int32_t, kChannels> firstNote_{};
    std::vector<TempProg> progs_;
    uint8_t bank_ = 0;
    std::array<std::optional<NoteSpan>, kMaxTrack + 1> spans_{};
};

void Analysis::OneTrack(int t, bool takeTimeSignatures) {
    TrackInfoRec& ti = Track(t);
    const uint16_t savedProg = ti.currProg;
    if (ti.Data.empty()) ti.MidiChnl = ti.DefMidiChnl = -1;
    ti.NumNotes = 0;
    ti.HasProgChange = false;
    ti.numProgs = 0;
    if (io_.ForPreview && Song().NumTracks < 3 && Options().IsPercussionTrack)
        ti.MidiChnl = ti.DefMidiChnl = 9;
    bank_ = ti.DefMidiChnl == 9 ? 128 : 0;
    if (doInit_) {
        ti.DefVol = 127;
        ti.DefPan = 0;
        ti.Play = true;
        ti.DefMidiChnl = ti.MidiChnl;
        ti.VSTInstrument = nullptr;
        ti.Active = true;
        ti.DefPreset = 0;
        ti.DefBank = bank_;
    }

    if (!Walk(t, takeTimeSignatures)) {
        SortTrack(io_, ti.Data);
        Walk(t, takeTimeSignatures);
    }

    ti.currProg = savedProg;
    ti.Play = ti.Play && ti.NumNotes > 0;
    if (doInit_ || ti.Progs.empty())
        NewProgramList(t);
    else if (!progs_.empty())
        UpdateProgramList(t);
    else // no program change left: the list keeps its sounds
        ti.numProgs = static_cast<uint16_t>(ti.Progs.size());
    ProgramRedundancy(t);
    Layers(t);
}

// One pass over the track does the order check, the counts, the running bank, the program
// list, the time signatures, repeated bends and tempi and the note times.
bool Analysis::Walk(int t, bool takeTimeSignatures) {
    TrackInfoRec& ti = Track(t);
    // What a walk over events out of order changes and a second walk would not set again.
    const uint8_t startBank = bank_;
    const size_t signatures = io_.TimeSignature.size();
    const uint16_t barSize = io_.BarSize, beatSize = io_.BeatSize;
    const bool multiple = io_.MultipleTimeSignatures;
    std::array<int32_t, 100> lastCtrl;
    lastCtrl.fill(-1);
    bool volSeen = false, panSeen = false, msbSeen = false;
    std::optional<int32_t> prevBend, prevTempo;
    progs_.clear();
    NoteFigures f;
    f.Low = io_.LowNote;
    f.High = io_.HighNote;
    const auto trck = static_cast<uint16_t>(t);
    TrackEvents& data = ti.Data;
    for (size_t k = WalkNotes(data, 0, trck, f); k < data.size();
         k = WalkNotes(data, k + 1, trck, f)) {
        TrackDataRec& ev = data[k];
        f.Order(ev.When);
        if (ev.Trck != trck) ev.Trck = trck;
        switch (ev.Ctrl) {
        case kController: {
            ev.Silent = false;
            const uint8_t value = ControllerFileValue(ev);
            if (ev.Note < 100) {
                int32_t prev = lastCtrl[ev.Note];
                if (ev.Note != 6 && ev.Note != 38 && prev >= 0 &&
                    ControllerFileValue(data[static_cast<size_t>(prev)]) == value)
                    ev.Silent = true;
                lastCtrl[ev.Note] = static_cast<int32_t>(k);
            }
            if (ev.Note == 0 || ev.Note == 32) {
                if (ev.Chnl == 9) {
                    bank_ = 128;
                } else {
                    if (ev.Note == 0) {
                        bank_ = value;
                        msbSeen = true;
                    } else if (!msbSeen && value > ti.DefBank) {
                        bank_ = value;
                    }
                    if (bank_ > 127) bank_ = 0;
                }
                StoreBankInForce(ev, value, bank_);
            } else if (ev.Note == 7 && !volSeen) {
                ti.DefVol = value;
                volSeen = true;
            } else if ((ev.Note == 8 || ev.Note == 10) && !panSeen) {
                ti.DefPan = static_cast<int8_t>(value - 64);
                panSeen = true;
            }
            break;
        }
        case kProgramChange:
            if (ev.Chnl == 9) {
                if (bank_ == 127)
                    bank_ = 128;
                else if (bank_ < 100)
                    bank_ = static_cast<uint8_t>(bank_ + 128);
            }
            ti.HasProgChange = true;
            ev.Pointr = static_cast<uint32_t>(progs_.size());
            ev.Vel = bank_;
            progs_.push_back(
                {ev.When, ev.Chnl, static_cast<uint8_t>(ev.Note >= 128 ? 0 : ev.Note), bank_, k});
            break;
        case kPitchBend:
            MarkRepeat(ev, prevBend, static_cast<int32_t>(ev.Pointr));
            break;
        case kMeta:
            if (ev.Note == 0x51) // tempo in hundredths of a beat per minute
                MarkRepeat(ev, prevTempo, ev.Tempo > 0 ? RoundEven(6e9 / ev.Tempo) : 0);
            if (ev.Note == 0x58 && takeTimeSignatures) {
                const auto nn = static_cast<uint8_t>(ev.Pointr >> 24);
                const unsigned dd = std::min((ev.Pointr >> 16) & 0xFFu, 15u);
                const auto beatLen = static_cast<uint16_t>(1u << dd);
                auto& map = io_.TimeSignature;
                if (!map.empty() && map.back().BeatsPerBar == nn && map.back().BeatLen == beatLen)
                    break;
                TBarsBeats e;
                e.When = ev.When;
                e.BeatsPerBar = nn;
                e.BeatLen = beatLen;
                if (map.empty()) {
                    io_.BarSize = nn;
                    io_.BeatSize = beatLen;
                } else {
                    io_.MultipleTimeSignatures = true;
                }
                map.push_back(e);
            }
            break;
        default:
            break;
        }
    }
    if (f.Wrong > 0) {
        ods("There are %d events in wrong positions in track %d!", f.Wrong, t);
        bank_ = startBank;
        io_.TimeSignature.resize(signatures);
        io_.BarSize = barSize;
        io_.BeatSize = beatSize;
        io_.MultipleTimeSignatures = multiple;
        return false;
    }
    ti.NumNotes += f.Notes;
    io_.LowNote = f.Low;
    io_.HighNote = f.High;
    spans_[static_cast<size_t>(t)] = f.Span;
    return true;
}

void Analysis::NewProgramList(int t) {
    TrackInfoRec& ti = Track(t);
    const size_t n = std::max<size_t>(progs_.size(), 1);
    ti.numProgs = static_cast<uint16_t>(n);
    ti.Progs.assign(n, TProgsRec{});
    for (size_t i = 0; i < n; ++i) {
        TProgsRec& p = ti.Progs[i];
        p.DefBank = p.ArrBank = bank_;
        if (!progs_.empty()) {
            p.When = progs_[i].When;
            p.DefPreset = p.ArrPreset = progs_[i].DefPreset;
            p.DefBank = p.ArrBank = progs_[i].Chnl == 9 ? 128 : progs_[i].DefBank;
        }
        p.Silent = false;
        ResolveProgram(t, i);
    }
    ti.currProg = 0;
    if (ti.NumNotes > 0 && ti.MidiChnl >= 0 && ti.MidiChnl < kChannels) {
        // the program in force at the channel's first note
        const int32_t first = firstNote_[static_cast<size_t>(ti.MidiChnl)];
        for (size_t i = 0; i < n; ++i)
            if (ti.Progs[i].When <= first) ti.currProg = static_cast<uint16_t>(i);
    }
    ti.DefBank = ti.Progs[ti.currProg].DefBank;
    ti.DefPreset = ti.Progs[ti.currProg].DefPreset;
    if (Song().MidiIO.get() == &io_) Hooks().Views.CreateTrackButtons(t);
}

void Analysis::UpdateProgramList(int t) {
    TrackInfoRec& ti = Track(t);
    const size_t oldCount = ti.Progs.size();
    ti.numProgs = static_cast<uint16_t>(progs_.size());
    ti.Progs.resize(progs_.size());
    for (size_t i = 0; i < progs_.size(); ++i) {
        TProgsRec& p = ti.Progs[i];
        p.When = progs_[i].When;
        const uint8_t bank = progs_[i].Chnl == 9 ? 128 : progs_[i].DefBank;
        const uint8_t preset = progs_[i].DefPreset;
        const bool isNew = i >= oldCount;
        if (bank == p.DefBank && preset == p.DefPreset && !isNew) continue;
        if (p.PPreset && Hooks().Sounds.PresetIs(p.PPreset, p.DefBank, p.DefPreset))
            p.PPreset = nullptr;
        if (p.ArrBank == p.DefBank && p.ArrPreset == p.DefPreset) { // not chosen otherwise
            p.ArrBank = bank;
            p.ArrPreset = preset;
        }
        p.DefBank = bank;
        p.DefPreset = preset;
        if (!p.PPreset) ResolveProgram(t, i);
    }
    if (ti.currProg >= ti.numProgs) ti.currProg = 0;
}

// A program change that repeats the sound before it is not sent; the sounds come from the
// program list the walk's program changes built.
void Analysis::ProgramRedundancy(int t) {
    TrackInfoRec& ti = Track(t);
    bool firstProg = true;
    int prevBank = -1, prevPreset = -1;
    for (const TempProg& found : progs_) {
        TrackDataRec& ev = ti.Data[found.Index];
        int bank = ev.Vel, preset = ev.Note;
        if (ev.Pointr < ti.Progs.size()) {
            bank = ti.Progs[ev.Pointr].DefBank;
            preset = ti.Progs[ev.Pointr].DefPreset;
        }
        ev.Silent = !firstProg && bank == prevBank && preset == prevPreset;
        firstProg = false;
        prevBank = bank;
        prevPreset = preset;
    }
}

void Analysis::Layers(int t) {
    SongGlobals& song = Song();
    const TrackInfoRec& parent = Track(t);
    const int last = std::min(song.NumTracks, kMaxTrack);
    for (int l = std::max(song.NumMidiTracks, 1); l <= last; ++l) {
        TrackInfoRec& layer = Track(l);
        if (l == t || layer.ParentTrack != t) continue;
        std::vector<TProgsRec> old = std::move(layer.Progs);
        const size_t n = std::min<size_t>(parent.numProgs, parent.Progs.size());
        layer.Progs.assign(parent.Progs.begin(),
                           parent.Progs.begin() + static_cast<std::ptrdiff_t>(n));
        layer.numProgs = static_cast<uint16_t>(n);
        for (TProgsRec& p : layer.Progs)
            for (const TProgsRec& o : old)
                if (o.When == p.When) { // the layer keeps its own sound for that program
                    p.ArrBank = o.ArrBank;
                    p.ArrPreset = o.ArrPreset;
                    p.PPreset = o.PPreset;
                    p.Sf2 = o.Sf2;
                    p.Sf2Orig = o.Sf2Orig;
                    break;
                }
        Hooks().Views.CreateTrackButtons(l);
    }
}

// Tempo after the last note end and programs after the last note start are not played.
void SilenceLateEvents(const TMidiIO& io, int first, int last) {
    for (int t = first; t <= last; ++t)
        for (TrackDataRec& ev : Track(t).Data) {
            if (ev.Ctrl == kMeta && ev.Note == 0x51 && ev.When > io.lastNoteEnd) ev.Silent = true;
            if (ev.Ctrl == kProgramChange && ev.When > io.lastNoteWhen) ev.Silent = true;
        }
}

// Tracks without program changes borrow the list of another track on their channel, or get a
// program change 0 at the start.
void GiveProgramLists(TMidiIO& io) {
    const int last = LastMidiTrack();
    for (int t = 1; t <= last; ++t) {
        TrackInfoRec& ti = Track(t);
        if (ti.HasProgChange || ti.DefMidiChnl < 0) continue;
        for (int o = 1; o <= last; ++o) {
            const TrackInfoRec& other = Track(o);
            if (o == t || other.DefMidiChnl != ti.DefMidiChnl || other.numProgs == 0) continue;
            ti.HasProgChange = true;
            ti.numProgs = other.numProgs;
            ti.Progs = other.Progs;
            ti.DefPreset = other.DefPreset;
            ti.DefBank = other.DefBank;
            break;
        }
    }
    for (int t = 1; t <= last; ++t) {
        TrackInfoRec& ti = Track(t);
        if (ti.HasProgChange || ti.DefMidiChnl < 0) continue;
        ti.HasProgChange = true;
        if (ti.Progs.empty() || ti.numProgs == 0) {
            const bool drums = ti.MidiChnl == 9 || ti.MidiChnl == 25;
            ti.Progs.assign(1, TProgsRec{});
            ti.numProgs = 1;
            TProgsRec& p = ti.Progs[0];
            p.DefBank = p.ArrBank = drums ? 128 : 0;
            ResolveProgram(t, 0);
            ti.DefPreset = 0;
            ti.DefBank = ti.Progs[0].DefBank;
            ti.currProg = 0;
        }
        TrackDataRec pc;
        pc.Chnl = ti.DefMidiChnl;
        pc.Ctrl = kProgramChange;
        pc.Trck = static_cast<uint16_t>(t);
        InsertFirstProgramChange(io, ti.Data, pc);
    }
}

} // namespace

void TMidiIO::AnalyzeTracks(int track, bool doInit) {
    SongGlobals& song = Song();
    if (song.MidiIO.get() == this) Hooks().Views.UpdateAllNotes();
    try {
        const bool wholeSong = track < 1;
        if (!wholeSong) doInit = false;
        const int first = wholeSong ? 1 : std::min(track, kMaxTrack);
        const int last = wholeSong ? LastMidiTrack() : first;
        bool rebuildMap = wholeSong;
        if (!wholeSong) { // this track is the map's source when no earlier one holds signatures
            rebuildMap = true;
            for (int t = 1; t < first && rebuildMap; ++t)
                rebuildMap = !HasTimeSignature(t);
        }
        if (rebuildMap) {
            MultipleTimeSignatures = false;
            TimeSignature.clear();
        }
        if (wholeSong && doInit) {
            LowNote = 255;
            HighNote = 0;
        }
        Analysis analysis(*this, doInit);
        analysis.FirstNotes();
        for (int t = first; t <= last; ++t) {
            StatusText("Analyzing tracks ... " + std::to_string(t));
            Ui().ProcessMessages();
            try {
                analysis.OneTrack(t, rebuildMap && (t == 1 || TimeSignature.empty()));
            } catch (const std::exception&) {
                ods("exception AnalyzeTracks track %d", t);
            }
        }

        if (!TimeSignature.empty()) {
            BarSize = TimeSignature.front().BeatsPerBar;
            if (MultipleTimeSignatures) NumberTimeSignatures(TimeSignature, PPQN);
        }
        if (BarSize == 0) BarSize = 4;

        // The walked tracks' note times came with their walk; the others are read here.
        int32_t noteWhen = 0;
        int64_t noteEnd = 0;
        for (int t = 1; t <= LastMidiTrack(); ++t) {
            const std::optional<NoteSpan>& walked = analysis.Span(t);
            const NoteSpan span = walked ? *walked : NoteSpanOf(Track(t).Data);
            noteWhen = std::max(noteWhen, span.LastWhen);
            noteEnd = std::max(noteEnd, span.End);
        }
        lastNoteWhen = noteWhen;
        lastNoteEnd = static_cast<int32_t>(std::min<int64_t>(noteEnd, INT32_MAX));
        ods("lastNoteWhen=%d", lastNoteWhen);
        FullStopWhen = lastNoteEnd;
        song.SongLengthSec = Hooks().Views.GetSongLengthSec(true);

        if (doInit) {
            GetKeySignature();
            SilenceLateEvents(*this, first, last);
            GiveProgramLists(*this);
        }
    } catch (const std::exception&) {
        ods("AnalyzeTracks EXCEPTION");
    }
}

} // namespace tv
