/*
 * Lets scripts walk and edit the events of one track through an RMidiData record. GetFirstEvent
 * picks the track and position, GetNextEvent steps on, and ReadField and WriteField work on the
 * event that Current finds. Edits go straight into the shared track table but only set flags;
 * UpdateTrack later removes deleted events, restores time order and informs the host. Live records
 * are listed in the context, so a render can flush them first.
 */
#include "options/script/api_midi_data.h"

#include "core/text_pool.h"
#include "options/script/api_constants.h"

#include <algorithm>

namespace tv {

using script::HostResult;
using script::RecordBuilder;
using script::Value;

namespace {

int TrackCount() {
    // Tracks are numbered from 1, and 255 is the highest number this API accepts.
    return std::min<int>(Song().NumTracks, 255);
}

bool InByte(int v) {
    return v >= 0 && v <= 127;
}

void SetPosition(RMidiData& it, const TrackDataRec& ev) {
    // Zeroed first, so the position reads 0/0/0 when there is no song object.
    it.Bar = it.Beat = it.Ticks = 0;
    if (const TMidiIO* io = it.Context->SongObject())
        io->GetBarBeatTick(ev.When, it.Bar, it.Beat, it.Ticks);
}

// A program change's new program also becomes the track's default preset and its program
// entry's, so the sound assignment follows.
void FollowProgram(int track, const TrackDataRec& ev) {
    TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    ti.DefPreset = ev.Note;
    // Pointr is the index of the event's entry in Progs; one outside the list changes only the
    // track's default.
    if (ev.Pointr < ti.Progs.size()) {
        ti.Progs[ev.Pointr].DefPreset = ev.Note;
        ti.Progs[ev.Pointr].ArrPreset = ev.Note;
    }
}

} // namespace

// Looks the event up anew on each call instead of keeping a pointer, because erasing or sorting
// the array would make one stale. Returns null before the first event, after the last, and when
// the index no longer fits.
TrackDataRec* RMidiData::Current() const {
    if (!HasEvent || Track < 1 || Track > 255) return nullptr;
    TrackEvents& data = Song().TrackInfo[size_t(Track)].Data;
    return Index >= 0 && size_t(Index) < data.size() ? &data[size_t(Index)] : nullptr;
}

int RMidiData::GetFirstEvent(int track, int index) {
    // Pending edits belong to the old Track, so they are applied before Track changes. This also
    // comes before the size is read, since the update may shorten the array.
    if (EventsChanged || OrderChanged) UpdateTrack();
    HasEvent = false;
    Bar = Beat = Ticks = 0;
    Track = track == 0 ? Context->Host.SelectedTrack() : track;
    if (Track < 1 || Track > TrackCount()) return 0;
    const TrackEvents& data = Song().TrackInfo[size_t(Track)].Data;
    if (index < 0 || size_t(index) >= data.size()) return 0;
    Index = index;
    HasEvent = true;
    SetPosition(*this, data[size_t(index)]);
    // The number of events from index to the end, the current one included: 10 events and index 3
    // give 7. A result of 0 means nothing was found.
    return int(data.size()) - index;
}

bool RMidiData::GetNextEvent() {
    const TrackEvents* data =
        Track >= 1 && Track <= 255 ? &Song().TrackInfo[size_t(Track)].Data : nullptr;
    // GetFirstEvent already stands on an event, so a script handles that one before its first call
    // here. Running off the end clears HasEvent, after which Current returns null.
    ++Index;
    if (!data || size_t(Index) >= data->size()) {
        Index = 0;
        HasEvent = false;
        return false;
    }
    HasEvent = true;
    SetPosition(*this, (*data)[size_t(Index)]);
    return true;
}

int RMidiData::DeleteEvent() {
    TrackDataRec* ev = Current();
    if (!ev || !Context->Host.MayEditEvents()) return 0;
    // Status 0 only marks the event. The array keeps its length until UpdateTrack, so a loop can
    // delete and go on with GetNextEvent without skipping anything.
    ev->Ctrl = 0;
    EventsChanged = OrderChanged = true;
    return 1;
}

void RMidiData::UpdateTrack() {
    if (!EventsChanged && !OrderChanged) return;
    // While the edit gate is closed the flags stay set, so a later call can still apply the
    // changes.
    if (Track < 1 || Track > 255 || !Context->Host.MayEditEvents()) return;
    TrackInfoRec& ti = Song().TrackInfo[size_t(Track)];
    // Only deletions and time changes need this part; plain value edits leave the order alone.
    if (OrderChanged) {
        OrderChanged = false;
        TMidiIO* io = Context->SongObject();
        std::optional<TrackPoolLinks> links;
        // The links are taken from the array as it is before erasing and sorting, and Follow gets
        // the rearranged array afterwards, so this object has to span both steps.
        if (io) links.emplace(*io, ti.Data);
        std::erase_if(ti.Data, [](const TrackDataRec& ev) { return ev.Ctrl == 0; });
        // Stable, so events at the same tick keep their order; a bank select placed before its
        // program change must stay before it.
        std::stable_sort(
            ti.Data.begin(), ti.Data.end(),
            [](const TrackDataRec& a, const TrackDataRec& b) { return a.When < b.When; });
        if (links) links->Follow(ti.Data);
        // Index itself does not move. If event 3 of 10 was removed, index 3 now names the former
        // event 4, while index 9 is past the end and leaves no current event.
        HasEvent = HasEvent && size_t(Index) < ti.Data.size();
    }
    Context->Host.EventsEdited(Track);
    if (!EventsChanged) return;
    EventsChanged = false;
    // The script's own file is only marked as unsaved. The open song is analysed again first, so
    // the host's views are told about finished results.
    if (Context->Run.ScriptMidiLoaded) {
        Context->ScriptMidiChanged = true;
    } else {
        if (TMidiIO* io = Song().MidiIO.get()) io->AnalyzeTracks(Track, false);
        Context->Host.MainTrackChanged(Track);
    }
}

// Fields that do not fit the event's kind give -1, but time and pitch wheel give 0, since -1 is a
// valid bend.
int ReadField(const RMidiData& it, MidiDataField field) {
    const TrackDataRec* ev = it.Current();
    switch (field) {
    case MidiDataField::AbsTickTime:
        return ev ? ev->When : 0;
    case MidiDataField::PitchWheel:
        return ev && ev->Ctrl == kPitchBend ? ev->Tempo : 0;
    // Returns the first data byte whatever the kind: the key of a note, the number of a
    // controller, the program of a program change. CType reads this same field.
    case MidiDataField::Note:
        return ev ? ev->Note : -1;
    case MidiDataField::MidiProg:
        return ev && ev->Ctrl == kProgramChange ? ev->Note : -1;
    case MidiDataField::Velocity:
        return ev && ev->Ctrl == kNoteOn ? ev->Vel : -1;
    case MidiDataField::CValue:
        return ev ? ev->Vel : -1;
    case MidiDataField::Length:
        return ev && ev->Ctrl == kNoteOn ? ev->NLength : -1;
    case MidiDataField::Tempo:
        // Meta type 0x51 is the tempo event of Standard MIDI Files.
        return ev && ev->Ctrl == kMeta && ev->Note == 0x51 ? ev->Tempo : -1;
    }
    return -1;
}

// Returns false and leaves event and flags untouched when there is no current event, the edit gate
// is closed, or the value or event kind does not fit.
bool WriteField(RMidiData& it, MidiDataField field, int value) {
    TrackDataRec* ev = it.Current();
    if (!ev || !it.Context->Host.MayEditEvents()) return false;
    switch (field) {
    case MidiDataField::AbsTickTime:
        // The event stays at its index for now; the array is out of time order until UpdateTrack
        // sorts it.
        ev->When = value;
        it.OrderChanged = true;
        break;
    case MidiDataField::PitchWheel:
        // the file keeps 14 bits: LSB in Note, MSB in Vel
        if (ev->Ctrl != kPitchBend || value < -8192 || value > 8191) return false;
        // Tempo holds the signed bend and the two bytes its offset form. A value of 0 becomes
        // 8192, so Note is 0 and Vel 64; 8191 becomes 16383, so both are 127.
        ev->Tempo = value;
        ev->Note = uint8_t((value + 8192) & 0x7F);
        ev->Vel = uint8_t((value + 8192) >> 7);
        break;
    case MidiDataField::Note:
        if (!InByte(value)) return false;
        // Other kinds are refused, so a script cannot turn one controller into another by writing
        // Note.
        if (ev->Ctrl != kNoteOn && ev->Ctrl != kProgramChange && ev->Ctrl != kChannelPressure)
            return false;
        ev->Note = uint8_t(value);
        if (ev->Ctrl == kProgramChange) FollowProgram(it.Track, *ev);
        break;
    case MidiDataField::MidiProg:
        if (!InByte(value) || ev->Ctrl != kProgramChange) return false;
        ev->Note = uint8_t(value);
        break;
    case MidiDataField::Velocity:
        if (!InByte(value) || ev->Ctrl != kNoteOn) return false;
        ev->Vel = uint8_t(value);
        break;
    case MidiDataField::CValue:
        if (!InByte(value)) return false;
        ev->Vel = uint8_t(value);
        break;
    case MidiDataField::Length:
        if (ev->Ctrl != kNoteOn) return false;
        ev->NLength = value;
        break;
    case MidiDataField::Tempo:
        if (ev->Ctrl != kMeta || ev->Note != 0x51) return false;
        ev->Tempo = value;
        break;
    }
    // Reached only by accepted writes; the refusals above return before it.
    it.EventsChanged = true;
    return true;
}

void RegisterMidiData(script::Engine& engine, ScriptApiContext& context) {
    RecordBuilder<RMidiData> b("RMidiData");
    b.onCreate([&context](RMidiData& it) {
         it.Context = &context;
         // The context keeps the record's address, so the record must stay in place until
         // onDispose takes it out of the list.
         context.Iterators.push_back(&it);
     })
        .onDispose([](RMidiData& it) {
            std::erase(it.Context->Iterators, &it);
            // Edits a script never flushed itself are applied when its record goes away.
            if (it.EventsChanged || it.OrderChanged) it.UpdateTrack();
        })
        .property("Track", [](RMidiData& it) -> HostResult { return Value(it.Track); })
        .method("GetFirstEvent", 2, 2,
                [](RMidiData& it, std::span<const Value> a) -> HostResult {
                    return Value(it.GetFirstEvent(a[0].toInteger(), a[1].toInteger()));
                })
        .method("GetNextEvent", 0, 0,
                [](RMidiData& it, std::span<const Value>) -> HostResult {
                    return Value(it.GetNextEvent());
                })
        .property("Bar", [](RMidiData& it) -> HostResult { return Value(it.Bar); })
        .property("Beat", [](RMidiData& it) -> HostResult { return Value(it.Beat); })
        .property("Ticks", [](RMidiData& it) -> HostResult { return Value(it.Ticks); })
        .property(
            "CType",
            [](RMidiData& it) -> HostResult { return Value(ReadField(it, MidiDataField::Note)); })
        .property("Channel",
                  [](RMidiData& it) -> HostResult {
                      const TrackDataRec* ev = it.Current();
                      return Value(ev ? int(ev->Chnl) : -1);
                  })
        .property("DeleteEvent",
                  [](RMidiData& it) -> HostResult { return Value(it.DeleteEvent()); })
        .property("UpdateTrack", [](RMidiData& it) -> HostResult {
            it.UpdateTrack();
            return HostResult();
        });

    static constexpr std::pair<const char*, MidiDataField> kFields[] = {
        {"AbsTickTime", MidiDataField::AbsTickTime},
        {"PitchWheel", MidiDataField::PitchWheel},
        {"Note", MidiDataField::Note},
        {"MidiProg", MidiDataField::MidiProg},
        {"Velocity", MidiDataField::Velocity},
        {"CValue", MidiDataField::CValue},
        {"Length", MidiDataField::Length},
        {"Tempo", MidiDataField::Tempo},
    };
    for (const auto& [name, field] : kFields)
        b.property(
            name,
            [field = field](RMidiData& it) -> HostResult { return Value(ReadField(it, field)); },
            [field = field](RMidiData& it, const Value& v) -> HostResult {
                // The result is dropped, so a refused write passes silently and the script can
                // only notice by reading the field back.
                WriteField(it, field, v.toInteger());
                return HostResult();
            });

    static constexpr std::pair<const char*, uint8_t> kKinds[] = {
        {"IsNote", kNoteOn},
        {"IsAfterTouch", kKeyPressure},
        {"IsController", kController},
        {"IsMidiProg", kProgramChange},
        {"IsChnlPress", kChannelPressure},
        {"IsPitchWheel", kPitchBend},
    };
    for (const auto& [name, status] : kKinds)
        b.property(name, [status = status](RMidiData& it) -> HostResult {
            const TrackDataRec* ev = it.Current();
            // With no current event the test is false rather than an error.
            return Value(ev && ev->Ctrl == status);
        });
    for (const ControllerName& c : ControllerNames()) {
        if (!c.HasTest) continue;
        const int number = c.Number;
        b.property(std::string("IsC") + c.Name, [number](RMidiData& it) -> HostResult {
            const TrackDataRec* ev = it.Current();
            // The status is checked too, because Note holds 7 both for a volume controller and for
            // a note on key 7.
            return Value(ev && ev->Ctrl == kController && ev->Note == number);
        });
    }
    engine.registerRecordType(b.build());
}

} // namespace tv
