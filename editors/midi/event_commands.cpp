/*
 * Carries out the edits a user makes to single events, lists of events or a whole track. A command
 * first checks its row or track, and those that apply values or remove events save an undo step
 * before they change Data. The changes to a track's records run under a TrackEdit, which can be
 * refused, so it is tested before the first write. Applying values has two stages: ApplyValues
 * writes the event in place, and only after its edit has ended does ApplyEventEdit move the event
 * to its new position. Program changes need extra care, because the track's Progs list, numProgs
 * and currProg must stay in step with the events.
 */
#include "editors/midi/event_commands.h"

#include "core/core_hooks.h"
#include "core/layer_tracks.h"
#include "core/song.h"
#include "core/text_pool.h"
#include "editors/midi/marker_moves.h"
#include "editors/midi/track_undo.h"
#include "editors/midi/value_mends.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tv {
namespace {

constexpr const char* kNoEventsRemoved = "No events removed.";

// Rounds to the nearest whole number, then limits it to the 7 bits of a MIDI data byte: 63.5 gives
// 64, 200 gives 127 and -3 gives 0.
uint8_t DataByte(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 127L));
}

// The kinds whose Silent flag marks a surplus event.
bool CanBeSurplus(const TrackDataRec& ev) {
    return ev.Ctrl == kController || ev.Ctrl == kProgramChange || ev.Ctrl == kPitchBend ||
           (ev.Ctrl == kMeta && ev.Note == 0x51);
}

// The program change's own values: program, the track's and its current entry's preset.
void ApplyProgram(MidiEditModel& model, int track, TrackDataRec& ev, uint8_t program) {
    TrackInfoRec& ti = Song().TrackInfo[static_cast<size_t>(track)];
    // Compares the event's old program, so ev.Note must not have been overwritten before this
    // call. An event that does not hold the track's DefPreset keeps its program here.
    if (ev.Note != ti.DefPreset) return;
    ti.DefPreset = ev.Note = program;
    // Tested against both numProgs and the real size of Progs, since either may be the smaller
    // one, before currProg is used as an index.
    const bool current = ti.currProg < ti.numProgs && ti.currProg < ti.Progs.size();
    // Has to come before the preset search below: once VSTInstrument is cleared here, the same
    // call goes on to look up a sound font preset.
    if (ti.VSTInstrument && !model.Host().Flags->ArrFileOpen() && current &&
        ti.Progs[ti.currProg].Ovride == -1)
        ti.VSTInstrument = nullptr;
    if (current) {
        TProgsRec& p = ti.Progs[ti.currProg];
        p.DefPreset = p.ArrPreset = program;
        if (!ti.VSTInstrument) {
            model.Host().Sounds->AskOverride();
            Hooks().Sounds.Find_Preset(track, p.Sf2, program, p.DefBank, true, true, p.PPreset,
                                       false);
        }
    }
    model.Host().Sounds->ShowPreset(track);
}

// The kind's own value from the value edit; false (with the error) when it cannot be held.
bool ApplyValue(MidiEditModel& model, int track, TrackDataRec& ev, const EventEditValues& v) {
    TrackInfoRec& ti = Song().TrackInfo[static_cast<size_t>(track)];
    // Controllers 0 and 32 are the two halves of MIDI bank select. ApplyValues has already stored
    // the new value in Vel, so the current entry's bank takes that one.
    if (ev.Ctrl == kController && (ev.Note == 0 || ev.Note == 32)) {
        if (ti.currProg < ti.numProgs && ti.currProg < ti.Progs.size())
            ti.Progs[ti.currProg].DefBank = ev.Vel;
    } else if (ev.Ctrl == kProgramChange) {
        ApplyProgram(model, track, ev, DataByte(v.Note));
    } else if (ev.Ctrl == kPitchBend) {
        if (const auto bend = ReadPitchValue(v.Value)) {
            // The signed bend is kept whole in Pointr and also split into two 7-bit halves offset
            // by 8192. A bend of 1000 gives Note = 104 and Vel = 9192 >> 7 = 71, and 71 * 128 +
            // 104 is 9192 again. The low half needs no offset, as 8192 is a multiple of 128.
            ev.Pointr = static_cast<uint32_t>(*bend);
            ev.Note = static_cast<uint8_t>(*bend & 127);
            ev.Vel = static_cast<uint8_t>((*bend + 8192) >> 7);
        }
    } else if (ev.Ctrl == kMeta && ev.Note == 0x51) {
        const auto tempo = ReadTempo(v.Value);
        if (!tempo) {
            MessageDlg(kInvalidTempo, DlgType::Error, mbOK);
            return false;
        }
        ev.Tempo = *tempo;
    } else if (ev.Ctrl == kMeta && ev.Note == 0x58) {
        const auto sig = ReadTimeSignature(v.Value);
        if (!sig) {
            MessageDlg(kInvalidTimeSignature, DlgType::Error, mbOK);
            return false;
        }
        ev.Pointr = WithTimeSignature(ev.Pointr, *sig);
        Song().MidiIO->BarSize = static_cast<uint16_t>(*sig >> 24);
        model.Host().Views->RepaintRoll();
    }
    return true;
}

// The status text is set on each call; only the dialog is held back once the user has chosen All.
void ShowSurplusMessage(MidiEditModel& model, const std::string& text) {
    StatusText(text, 0);
    if (model.SurplusMessagesSilenced) return;
    if (MessageDlg(text, DlgType::Information, mbOK | mbAll) == mrAll)
        model.SurplusMessagesSilenced = true;
}

// The rows after an edit that removed events.
void AfterRemoval(MidiEditModel& model, MidiEditModel::TrackEdit& edit) {
    model.MidiChanged(true);
    // Event indices behind a removed event have shifted, so the remembered note index no longer
    // fits.
    edit.Track().SelNote.EventNr = -1;
    edit.Refresh(-1);
}

} // namespace

namespace {

// Move means that the event has its new tick but still sits at its old index, so the caller must
// reposition it before anything is refreshed.
enum class ApplyStep { Refused, Done, Move };

// Steps 3 to 5 of "Apply" inside one edit of the track; Move when the tick changed.
ApplyStep ApplyValues(MidiEditModel& model, const EventRef& ref, const EventEditValues& values,
                      int32_t& oldWhen) {
    MidiEditModel::TrackEdit edit(model, ref.Track);
    if (!edit) return ApplyStep::Refused;
    TrackInfoRec& ti = edit.Track();
    TrackDataRec& ev = ti.Data[static_cast<size_t>(ref.Index)];
    // Left out here because Note has another role in these kinds: it is the type of a meta event,
    // and ApplyProgram needs the old program for its comparison.
    if (ev.Ctrl != kProgramChange && ev.Ctrl != kMeta) {
        ev.Note = DataByte(values.Note);
        ev.Vel = DataByte(values.Vel);
    }
    TMidiIO& io = *Song().MidiIO;
    // Added in 64 bits and limited afterwards, so a large Tick cannot overflow and a negative one
    // stops at 0. A beat at 1920 with Tick 30.4 gives 1950.
    const int64_t when =
        int64_t{io.GetWhenFromBarBeat(values.Bar, values.Beat)} + std::llround(values.Tick);
    const int32_t newWhen = static_cast<int32_t>(std::clamp<int64_t>(when, 0, INT32_MAX));
    // A negative length is stored as 0. The track is analysed again only when the length differs
    // from the stored one.
    if (ev.Ctrl == kNoteOn && values.Length != ev.NLength) {
        ev.NLength = std::max(values.Length, 0);
        io.AnalyzeTracks(ref.Track, false);
        model.Host().Views->BarRangeChanged();
    }
    // Only a tempo or a time signature can fail here, and nothing has been written to a meta event
    // by this point, so a refusal leaves it as it was.
    if (!ApplyValue(model, ref.Track, ev, values)) return ApplyStep::Refused;
    // Saved before When is overwritten, because MoveMarkerEntry needs the old tick as well as the
    // new one.
    oldWhen = ev.When;
    if (newWhen != oldWhen) {
        ev.When = newWhen;
        return ApplyStep::Move;
    }
    if (ev.Ctrl == kNoteOn) ti.SelNote = {ref.Index, ev.NLength, false, false};
    model.MidiChanged(true);
    edit.Refresh(ref.Index);
    return ApplyStep::Done;
}

} // namespace

bool ApplyEventEdit(MidiEditModel& model, const EventRef& ref, const EventEditValues& values) {
    if (!model.Valid(ref) || !model.MayEdit()) return false;
    model.Host().Sounds->UpdatePool();
    CreateUndoData(model, ref.Track);
    int32_t oldWhen = 0;
    const ApplyStep step = ApplyValues(model, ref, values, oldWhen);
    if (step != ApplyStep::Move) return step == ApplyStep::Done;
    // The edit inside ApplyValues has ended by now. From here on only the returned index is right
    // for the event; ref.Index may belong to another one.
    const int moved = model.RepositionEvent(ref.Track, ref.Index, true);
    if (moved < 0) return false;
    TrackInfoRec& ti = Song().TrackInfo[static_cast<size_t>(ref.Track)];
    const TrackDataRec& ev = ti.Data[static_cast<size_t>(moved)];
    // The marker list follows its meta event, which has already moved.
    if (ev.Ctrl == kMeta && ev.Note == 6) MoveMarkerEntry(model, -1, ev.When, oldWhen);
    if (ev.Ctrl == kNoteOn) ti.SelNote = {moved, ev.NLength, false, false};
    model.MidiChanged(true);
    model.Refresh(ref.Track, moved);
    return true;
}

int DuplicateEvent(MidiEditModel& model, const EventRef& ref) {
    if (!model.Valid(ref)) return -1;
    const TrackInfoRec& ti = Song().TrackInfo[static_cast<size_t>(ref.Track)];
    // Taken by value, since inserting into the same Data can reallocate it and leave a reference
    // dangling.
    TrackDataRec copy = ti.Data[static_cast<size_t>(ref.Index)];
    // Meta and SysEx events stay without channel; a channel-less track gets a free one.
    if (IsChannelEvent(copy)) copy.Chnl = ti.DefMidiChnl;
    const int index = model.InsertEvent(ref.Track, copy, false);
    if (index >= 0) model.MidiChanged(false);
    return index;
}

bool DeleteEvent(MidiEditModel& model, const EventRef& ref) {
    if (!model.Valid(ref) || !model.MayEdit()) return false;
    CreateUndoData(model, ref.Track);
    MidiEditModel::TrackEdit edit(model, ref.Track);
    if (!edit) return false;
    TrackInfoRec& ti = edit.Track();
    const TrackDataRec ev = ti.Data[static_cast<size_t>(ref.Index)];
    if (ev.Ctrl == kProgramChange) {
        // Brought in line with Progs first, so that the test for a single program change counts
        // the entries that exist.
        ti.numProgs = static_cast<uint16_t>(ti.Progs.size());
        if (ti.numProgs == 1) {
            MessageDlg("You cannot delete the single Program Change!", DlgType::Error, mbOK);
            return false;
        }
        const size_t before = ti.Progs.size();
        // An entry must match both the tick and the preset. If several entries match, they all go.
        std::erase_if(ti.Progs, [&](const TProgsRec& p) {
            return p.When == ev.When && p.DefPreset == ev.Note;
        });
        if (ti.Progs.size() != before) {
            ti.numProgs = static_cast<uint16_t>(ti.Progs.size());
            // Keeps currProg inside the shortened list: with three entries and currProg 2,
            // removing one makes it 1.
            if (ti.currProg >= ti.numProgs) ti.currProg = ti.numProgs ? ti.numProgs - 1 : 0;
            if (ti.Progs.size() == 1) Hooks().Views.CreateTrackButtons(ref.Track);
        }
    }
    ti.Data.erase(ti.Data.begin() + ref.Index);
    AfterRemoval(model, edit);
    return true;
}

bool DeleteListedEvents(MidiEditModel& model, int track, uint64_t generation,
                        const std::vector<int>& listed) {
    // The listed numbers are plain indices and mean the same events only while the track's
    // generation is unchanged.
    if (!model.ValidTrack(track) || generation != model.Generation(track) || !model.MayEdit())
        return false;
    const TrackEvents& data = Song().TrackInfo[static_cast<size_t>(track)].Data;
    // One mark per event makes the order of the list and repeated indices harmless; indices out of
    // range are skipped.
    std::vector<bool> drop(data.size(), false);
    bool any = false;
    for (int i : listed)
        if (i >= 0 && static_cast<size_t>(i) < data.size()) any = drop[size_t(i)] = true;
    if (any) CreateUndoData(model, track);
    MidiEditModel::TrackEdit edit(model, track);
    if (!edit) return false;
    if (any) {
        // The surviving events are collected first and then moved in, so their order stays and
        // Data is not shifted once per removed event.
        TrackEvents kept;
        kept.reserve(data.size());
        for (size_t i = 0; i < data.size(); ++i)
            if (!drop[i]) kept.push_back(data[i]);
        edit.Track().Data = std::move(kept);
    }
    AfterRemoval(model, edit);
    return true;
}

bool SetSurplus(MidiEditModel& model, const EventRef& ref, bool surplus) {
    if (!model.Valid(ref)) return false;
    MidiEditModel::TrackEdit edit(model, ref.Track);
    if (!edit) return false;
    TrackDataRec& ev = edit.Track().Data[static_cast<size_t>(ref.Index)];
    // Other kinds keep their flag, yet the row is still redrawn and the result is true.
    if (CanBeSurplus(ev)) ev.Silent = surplus;
    model.Host().Views->RowsChanged(ref.Track, ref.Index);
    return true;
}

// Sorts the events into a new list first and touches Data only when something was dropped, so a
// run that finds nothing leaves no undo step. The nth program change in Data is taken to belong to
// the nth entry of Progs.
int RemoveSurplus(MidiEditModel& model, int track) {
    if (!model.ValidTrack(track) || !model.MayEdit()) return -1;
    TrackInfoRec& ti = Song().TrackInfo[static_cast<size_t>(track)];
    if (ti.Data.empty()) return -1;
    TrackEvents kept;
    std::vector<bool> dropProg;
    size_t programs = 0, keptPrograms = 0;
    try {
        ti.numProgs = static_cast<uint16_t>(ti.Progs.size());
        dropProg.assign(ti.Progs.size(), false);
        kept.reserve(ti.Data.size());
        for (const TrackDataRec& ev : ti.Data) {
            if (ev.Ctrl == kProgramChange) {
                if (ev.Silent) {
                    // There may be more program change events than entries, hence the bound. The
                    // counter also advances for dropped ones, to keep events and entries paired.
                    if (programs < dropProg.size()) dropProg[programs] = true;
                    ++programs;
                    continue;
                }
                ++programs;
                ++keptPrograms;
            } else if (ev.Silent && CanBeSurplus(ev)) {
                continue;
            }
            kept.push_back(ev);
        }
    } catch (const std::exception&) {
        MessageDlg(std::string("An unknown error occurred. ") + kNoEventsRemoved, DlgType::Error,
                   mbOK);
        return -1;
    }
    const int removed = static_cast<int>(ti.Data.size() - kept.size());
    if (removed == 0) {
        ShowSurplusMessage(model, kNoEventsRemoved);
        model.Host().Views->RowsChanged(track, -1);
        return 0;
    }
    CreateUndoData(model, track);
    {
        // The enclosing block ends the edit before the closing message opens its dialog.
        MidiEditModel::TrackEdit edit(model, track);
        if (!edit) return -1;
        ti.Data = std::move(kept);
        // With no program change left, the track still gets one entry, with the default sound
        // font, so currProg 0 stays a valid index.
        if (keptPrograms == 0) {
            TProgsRec empty;
            empty.Sf2 = Hooks().Sounds.DefSf2();
            ti.Progs = {empty};
            ti.numProgs = 1;
            ti.currProg = 0;
        } else if (keptPrograms < ti.Progs.size()) {
            std::vector<TProgsRec> progs;
            // If the second of three program changes is surplus, dropProg is {false, true, false}
            // and keptPrograms is 2, so entries 0 and 2 remain. A currProg of 2 is then out of
            // range and goes back to 0.
            for (size_t k = 0; k < ti.Progs.size() && progs.size() < keptPrograms; ++k)
                if (!dropProg[k]) progs.push_back(ti.Progs[k]);
            ti.Progs = std::move(progs);
            ti.numProgs = static_cast<uint16_t>(ti.Progs.size());
            if (ti.currProg >= ti.numProgs) ti.currProg = 0;
            if (ti.numProgs < 2) Hooks().Views.CreateTrackButtons(track);
        }
        AfterRemoval(model, edit);
    }
    char text[96];
    std::snprintf(text, sizeof text, "Removed %d events. Remember to save the midi file!", removed);
    ShowSurplusMessage(model, text);
    return removed;
}

bool ChangeMidiChannel(MidiEditModel& model, int track, int channel) {
    if (channel < 0 || channel > 15) return false;
    MidiEditModel::TrackEdit edit(model, track);
    if (!edit) return false;
    TrackInfoRec& ti = edit.Track();
    if (ti.MidiChnl < 0) return false;
    // Both answers are needed before MidiChnl is overwritten, since they are used again after the
    // events have changed.
    const bool wasDrums = IsDrumChannel(ti.MidiChnl), drums = IsDrumChannel(channel);
    // The track's bank becomes 128 for drums or 0 for melodic sounds, while the entries go back to
    // 0 either way. A change within the same family keeps all banks.
    if (wasDrums != drums) {
        ti.DefBank = drums ? 128 : 0;
        for (TProgsRec& p : ti.Progs)
            p.DefBank = 0;
    }
    ti.MidiChnl = ti.DefMidiChnl = static_cast<int8_t>(channel);
    for (TrackDataRec& ev : ti.Data)
        if (IsChannelEvent(ev)) ev.Chnl = static_cast<int8_t>(channel);
    model.Host().Views->RowsChanged(track, -1);
    if (wasDrums != drums) {
        EditSoundHost& sounds = *model.Host().Sounds;
        sounds.UpdatePool();
        // Runs after the channel and banks are set, so the preset is assigned with the new values.
        // A track with a VSTInstrument keeps it.
        if (!ti.VSTInstrument) {
            sounds.AskOverride();
            sounds.AssignPreset(track, -1);
        }
        sounds.ShowPreset(track);
    }
    model.MidiChanged(false);
    model.Host().Views->RepaintGrid();
    return true;
}

bool EditMetaText(MidiEditModel& model, const EventRef& ref) {
    if (!model.Valid(ref)) return false;
    const TrackDataRec& ev =
        Song().TrackInfo[static_cast<size_t>(ref.Track)].Data[size_t(ref.Index)];
    TMidiIO& io = *Song().MidiIO;
    // Pointr is an index into the text pool here, so it is checked against the pool's size before
    // use.
    if (!HoldsPoolText(ev) || ev.Pointr >= io.TextMessages.size()) return false;
    const std::string old = io.GetMessage(ev.Pointr);
    std::string text = old;
    if (!Ui().InputQuery("Edit text for META EVENT", "Text", text) || text == old) return false;
    // Replaces the pool entry; the event keeps its index and its record does not change.
    io.SetMessage(ev.Pointr, text);
    model.MidiChanged(false);
    return true;
}

} // namespace tv
