/*
 * Builds the text of one event list cell from an event record. EventCellText chooses by column and
 * leaves the last two columns to OperationText and DataText, which branch on ev.Ctrl; DataText
 * passes meta events on to MetaEventText, which branches on ev.Note as the meta type. The meaning
 * of ev.Pointr depends on these branches: a signed bend, a pool index, a plain number or packed
 * signature bytes. The song is only read here.
 */
#include "editors/midi/event_texts.h"

#include "core/bank_select.h"
#include "core/layer_tracks.h"
#include "core/names.h"
#include "core/song.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tv {
namespace {

// The MIDI note-off status. Such a row gets an operation text but an empty Data cell.
constexpr uint8_t kNoteOffRow = 0x80;

// Text beyond 255 characters is cut. The arguments pass through C varargs, so a std::string cannot
// be one of them; pooled texts are joined with + instead.
template <typename... Args> std::string Format(const char* format, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Key names by number of sharps (positive) or flats (negative), major and minor.
constexpr std::array<std::array<const char*, 2>, 15> kKeys = {{
    {"7 flats = B", "7 flats = G#"},
    {"6 flats = Gb", "6 flats = D#"},
    {"5 flats = Db", "5 flats = Bb"},
    {"4 flats = Ab", "4 flats = F"},
    {"3 flats = Eb", "3 flats = C"},
    {"2 flats = Bb", "2 flats = G"},
    {"1 flat = F", "1 flat = D"},
    {"no sharps/flats = C", "no sharps/flats = A"},
    {"1 sharp = G", "1 sharp = E"},
    {"2 sharps = D", "2 sharps = B"},
    {"3 sharps = A", "3 sharps = F#"},
    {"4 sharps = E", "4 sharps = C#"},
    {"5 sharps = B", "5 sharps = G#"},
    {"6 sharps = F#", "6 sharps = D#"},
    {"7 sharps = Db", "7 sharps = Bb"},
}};

// The hold pedal's value says whether it is down.
std::string PedalText(const TrackDataRec& ev) {
    // Controller 64 switches at the middle of its range: 63 shows OFF, 64 shows ON.
    std::string text = ControllerText(ev);
    if (ev.Note == 64) text += ControllerFileValue(ev) > 63 ? " (ON)" : " (OFF)";
    return text;
}

std::string OperationText(const TrackDataRec& ev) {
    switch (ev.Ctrl) {
    case kNoteOffRow:
        return "note off";
    case kNoteOn:
        return "note on";
    case kKeyPressure:
        return "aftertouch";
    case kController:
        return "controller ->";
    case kProgramChange:
        return "program";
    case kChannelPressure:
        return "chnl press";
    case kPitchBend:
        return "pitch wheel";
    // 245 lies inside the SysEx range tested below but is a row kind of its own. DataText and
    // IsSysEx leave it out too, so the three must change together.
    case 245:
        return "B:B:T        ";
    case kMeta:
        return "METAEVENT ->";
    default:
        if (ev.Ctrl >= kSysEx && ev.Ctrl <= 247) return "System exclusive";
        return std::to_string(ev.Ctrl);
    }
}

std::string DataText(const TMidiIO& io, int track, const TrackDataRec& ev, bool channelNumbers) {
    switch (ev.Ctrl) {
    case kNoteOn:
        return LongNoteName(ev.Note) + (ev.NLength < 5 ? " (short note!)" : "");
    case kController:
        return PedalText(ev);
    case kProgramChange:
        return ProgramText(ev, channelNumbers);
    case kChannelPressure:
        return std::to_string(ev.Note);
    case kPitchBend:
        // The cast brings back the sign of a downward bend: 0xFFFFFF00 shows as -256.
        return std::to_string(static_cast<int32_t>(ev.Pointr));
    case kMeta:
        return MetaEventText(io, track, ev);
    default:
        if (ev.Ctrl >= kSysEx && ev.Ctrl <= 247 && ev.Ctrl != 245) return SysExText(io, ev.Pointr);
        return {};
    }
}

bool IsSysEx(const TrackDataRec& ev) {
    return ev.Ctrl >= kSysEx && ev.Ctrl <= 247 && ev.Ctrl != 245;
}

} // namespace

std::string ControllerText(const TrackDataRec& ev) {
    // The mask keeps the name index within 0..127, whatever the record holds.
    return std::string(ControllerNames[ev.Note & 127]) + " = " +
           std::to_string(ControllerFileValue(ev));
}

std::string ProgramText(const TrackDataRec& ev, bool channelNumbers) {
    const std::string name =
        IsDrumChannel(ev.Chnl) ? DrumPatch(ev.Note) : GMProgramNames()[ev.Note & 127];
    // Only the displayed number shifts with channelNumbers; the name is looked up with the stored
    // program.
    return std::to_string(ev.Note + (channelNumbers ? 1 : 0)) + ": " + name;
}

std::string EventColumnCaption(EventColumn column) {
    // The column's enum value is the index, so the order must match EventColumn.
    static constexpr std::array<const char*, 9> captions = {
        "#", "Bar:Beat:Tick", "When", "Chnl", "Note", "Vel", "Length", "Operation", "Data"};
    return captions[static_cast<size_t>(column)];
}

std::string TempoText(int32_t microsPerQuarter) {
    // Zero is caught before the division; 500000 microseconds give 120.00 BPM.
    if (microsPerQuarter == 0) return "???";
    return Format("Tempo = %.2f BPM", 60000000.0 / microsPerQuarter);
}

std::string TimeSignatureText(uint32_t pointr) {
    // The four bytes are, from the top, numerator, power of two of the denominator, and the two
    // clock values. 0x06031808 reads as 6/8 with 24 and 8.
    const unsigned exponent = (pointr >> 16) & 0xFFu;
    // A shift by 64 or more is undefined, so such exponents give a denominator of 0. The double
    // holds the large powers that an int could not.
    const double denominator = exponent < 64 ? double(uint64_t{1} << exponent) : 0;
    return Format("Time signature:  %d/%.0f, clocks/tick=%d, clocks/quarternote=%d",
                  int(pointr >> 24), denominator, int((pointr >> 8) & 0xFFu), int(pointr & 0xFFu));
}

std::string KeySignatureText(uint32_t pointr) {
    // The top byte is signed: 0xFD000000 is -3 with mode 0, so row 4 of kKeys gives "3 flats = Eb"
    // and Major.
    const auto count = static_cast<int8_t>(pointr >> 24);
    const int mode = int((pointr >> 16) & 0xFFu);
    // A mode above 1 would index past the major and minor pair.
    if (mode > 1) return Format("Key signature: %d, %d ???", int(count), mode);
    const char* key =
        count >= -7 && count <= 7 ? kKeys[size_t(count + 7)][size_t(mode)] : "unknown";
    return Format("Key signature: %s, %s", key, mode == 0 ? "Major" : "Minor");
}

std::string SysExText(const TMidiIO& io, uint32_t pointr) {
    if (pointr >= io.SysExData.size()) return "??";
    const std::vector<uint8_t>& msg = io.SysExData[pointr];
    std::string text;
    // Each byte becomes two digits and a space, 7 as "07 ". The cap keeps a long dump from filling
    // the cell.
    for (size_t i = 0; i < msg.size() && i < 40; ++i)
        text += Format("%.02X ", msg[i]);
    if (msg.size() > 40) text += " ...";
    return text;
}

std::string MetaEventText(const TMidiIO& io, int track, const TrackDataRec& ev) {
    // A lambda, so that the pool is asked only in the cases where Pointr is a message index.
    const auto pooled = [&] { return io.GetMessage(ev.Pointr); };
    switch (ev.Note) {
    case 0:
        // Vel tells the two uses of type 0 apart: nonzero means Pointr names a pooled text, zero
        // means it is the sequence number itself.
        if (ev.Vel != 0) return "Sequence Name=" + pooled();
        return Format("Sequence Number=%d", int(ev.Pointr));
    case 1:
        return "Text = " + pooled();
    case 2:
        return "Copyright = " + pooled();
    case 3:
        // The name comes from the track record, not from the event, so track must be a valid
        // index; EventCellText has checked it by then.
        return "Track name = " + Song().TrackInfo[static_cast<size_t>(track)].TrName;
    case 4:
        return "Instrument = " + pooled();
    case 5:
        return "Lyrics = " + pooled();
    case 6:
        return "Marker = " + pooled();
    case 7:
        return "Cue Point = " + pooled();
    case 32:
        return Format("MIDI Channel for Meta events = %d", int(ev.Vel));
    case 33:
        return Format("MIDI Port = %d", int(ev.Vel));
    case 47:
        return "---- End of track ----";
    case 81:
        return TempoText(ev.Tempo);
    case 88:
        return TimeSignatureText(ev.Pointr);
    case 89:
        return KeySignatureText(ev.Pointr);
    case 127:
        // A length of 1 marks a chord, whose Pointr indexes io.Chords rather than the message
        // pool. The name is cut to 18 characters.
        if (ev.NLength != 1) return "Sequencer-Specific = " + pooled();
        if (ev.Pointr >= io.Chords.size()) return "Chord = ???";
        return "Chord = " + io.Chords[ev.Pointr].name.substr(0, 18);
    default:
        return {};
    }
}

std::string EventCellText(int track, const TrackDataRec& ev, int index, EventColumn column,
                          bool channelNumbers) {
    const SongGlobals& song = Song();
    // The bar and beat conversion needs a time base, and the track number later indexes TrackInfo.
    if (!song.MidiIO || song.MidiIO->PPQN == 0 || song.MidiIO->BarSize == 0 || track < 1 ||
        track > std::min(song.NumMidiTracks, 255))
        return {};
    const TMidiIO& io = *song.MidiIO;
    const bool meta = ev.Ctrl == kMeta;
    const int plusOne = channelNumbers ? 1 : 0;
    switch (column) {
    case EventColumn::Number:
        return index >= 0 ? std::to_string(index + 1) : std::string();
    case EventColumn::BarBeatTick: {
        int32_t bar = 0, beat = 0, tick = 0;
        io.GetBarBeatTick(ev.When, bar, beat, tick);
        // Zero padding keeps the columns aligned: bar 3, beat 2, tick 10 gives "0003:002:000010".
        return Format("%.4d:%.3d:%.6d", bar, beat, tick);
    }
    case EventColumn::When:
        return std::to_string(ev.When);
    case EventColumn::Chnl:
        return meta ? std::string() : std::to_string(ev.Chnl + plusOne);
    case EventColumn::Note:
        if (meta) return {};
        // Only a program change counts from 1 here; note and controller numbers stay as stored.
        return std::to_string(ev.Note + (ev.Ctrl == kProgramChange ? plusOne : 0));
    case EventColumn::Vel:
        // These kinds keep no velocity to show, so the cell stays blank instead of printing a
        // leftover value.
        if (meta || IsSysEx(ev) || ev.Ctrl == kProgramChange || ev.Ctrl == kChannelPressure ||
            ev.Ctrl == kPitchBend)
            return {};
        return std::to_string(ev.Vel);
    case EventColumn::Length:
        return ev.Ctrl == kNoteOn || IsSysEx(ev) ? std::to_string(ev.NLength) : std::string();
    case EventColumn::Operation:
        return OperationText(ev);
    case EventColumn::Data:
        return ev.Ctrl == kNoteOffRow ? std::string() : DataText(io, track, ev, channelNumbers);
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace tv
