/*
 * Builds text from the global Song(). DumpSong writes a header, then each MIDI track with its
 * events through DumpEvent, then the markers; DumpEvent passes meta events on to MetaValue.
 * Song().MidiIO must hold a read file first, since texts, chords and SysEx bytes are looked up
 * there by the index an event carries in Pointr.
 */
#include "tools/mididump/song_dump.h"

#include "core/song.h"
#include "platform/format.h"

namespace tv {
namespace {

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // A backslash goes before quotes and backslashes, so a"b prints as "a\"b" and the closing
        // quote stays recognisable.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The meta type in Note decides which field holds the value: Vel, Tempo, or Pointr as a number or
// as an index to a text. For types 0 and 7F a Vel of 1 selects between two readings of Pointr.
std::string MetaValue(const TrackDataRec& ev) {
    const TMidiIO& io = *Song().MidiIO;
    switch (ev.Note) {
    case 0:
        return ev.Vel == 1 ? " text " + Quoted(io.GetMessage(ev.Pointr))
                           : Format(" number %u", ev.Pointr);
    case 3:
        return "";
    case 0x20:
    case 0x21:
        return Format(" value %u", ev.Vel);
    case 0x51:
        return Format(" tempo %d", ev.Tempo);
    // These fields belong to the file object and not to the event, so every event of this type
    // prints the same time.
    case 0x54:
        return Format(" smpte %u:%u:%u:%u.%u", io.hr, io.mn, io.se, io.fr, io.ff);
    case 0x58:
    case 0x59:
        return Format(" data %08X", ev.Pointr);
    case 0x7F:
        if (ev.Vel == 1)
            return " chord " +
                   Quoted(ev.Pointr < io.Chords.size() ? io.Chords[ev.Pointr].name : "??");
        return " text " + Quoted(io.GetMessage(ev.Pointr));
    default:
        return " text " + Quoted(io.GetMessage(ev.Pointr));
    }
}

} // namespace

std::string DumpEvent(int track, const TrackDataRec& ev) {
    // A status the switch does not list ends after these four fields.
    std::string line = Format("%d %d %02X %d", track, ev.When, ev.Ctrl, ev.Chnl);
    switch (ev.Ctrl) {
    case kNoteOn:
        line += Format(" %u %u len %d", ev.Note, ev.Vel, ev.NLength);
        break;
    case kKeyPressure:
    case kController:
    case kProgramChange:
        line += Format(" %u %u", ev.Note, ev.Vel);
        break;
    case kChannelPressure:
        line += Format(" %u", ev.Note);
        break;
    case kPitchBend:
        line += Format(" %u %u bend %d", ev.Note, ev.Vel, ev.Tempo);
        break;
    case kSysEx: {
        line += Format(" len %d data", ev.NLength);
        const auto& pool = Song().MidiIO->SysExData;
        // An index past the pool prints the length and no bytes.
        if (ev.Pointr < pool.size())
            for (uint8_t b : pool[ev.Pointr])
                line += Format(" %02X", b);
        break;
    }
    case kMeta:
        line += Format(" type %02X", ev.Note) + MetaValue(ev);
        break;
    }
    if (ev.Silent) line += " silent";
    return line;
}

std::string DumpSong() {
    const auto& song = Song();
    const TMidiIO& io = *song.MidiIO;
    std::string out = Format("song format %u ppqn %d tracks %d tempo %d bar %u/%u key %u/%u\n",
                             io.origMidiType, io.PPQN, song.NumMidiTracks, song.CurrentTempo,
                             io.BarSize, io.BeatSize, io.KeySignature.Key, io.KeySignature.Mode);
    // Tracks are numbered from 1, and the same number indexes TrackInfo.
    for (int t = 1; t <= song.NumMidiTracks; ++t) {
        const TrackInfoRec& track = song.TrackInfo[static_cast<size_t>(t)];
        out += Format("track %d chnl %d events %zu name ", t, track.MidiChnl, track.Data.size()) +
               Quoted(track.TrName) + "\n";
        for (const auto& ev : track.Data)
            out += DumpEvent(t, ev) + "\n";
    }
    for (const auto& m : song.Markers)
        out +=
            Format("marker %d track %u type %d ", m->When, m->Track, static_cast<int>(m->TypeOf)) +
            Quoted(m->Txt) + "\n";
    return out;
}

} // namespace tv
