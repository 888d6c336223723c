/*
 * Renders the rows of an EventRows as fixed-width text and writes the result to a file.
 * EventListText checks that the rows are current, then has AppendLine format each one from the
 * event that EventRows hands out, so note-off rows come out as events of their own. The text is
 * built as UTF-8 and converted once at the end; SaveEventListText writes the bytes it is given.
 */
#include "editors/midi/event_list_export.h"

#include "core/song.h"
#include "editors/midi/event_rows.h"
#include "editors/midi/event_texts.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cstdio>

namespace tv {
namespace {

constexpr const char* kHeader = "     # | Bar:Beat:Tick  | When  | Chnl| Length | Vel | Note|  "
                                "Operation  | Data";

// The operation column, 13 characters wide.
std::string Operation(uint8_t status) {
    switch (status) {
    case 0x80:
        return "note off     ";
    case kNoteOn:
        return "note on      ";
    case kKeyPressure:
        return "aftertouch   ";
    case kController:
        return "controller-> ";
    case kProgramChange:
        return "program   -> ";
    case kChannelPressure:
        return "chnl pressure";
    case kPitchBend:
        return "pitch wheel  ";
    case 245:
        return "B:B:T        ";
    case kMeta:
        return "METAEVENT -> ";
    default:
        return std::to_string(status);
    }
}

// Only controllers, program changes and meta events have data text; AppendLine asks for no others.
std::string Data(const TMidiIO& io, int track, const TrackDataRec& ev, bool channelNumbers) {
    switch (ev.Ctrl) {
    case kController:
        return ControllerText(ev);
    case kProgramChange:
        return ProgramText(ev, channelNumbers);
    case kMeta:
        // The export names neither sequences nor chords: it shows the stored number and text.
        if (ev.Note == 0) return Format("Sequence Number=%d", int(ev.Pointr));
        if (ev.Note == 127) return "Sequencer-Specific = " + io.GetMessage(ev.Pointr);
        return MetaEventText(io, track, ev);
    default:
        return {};
    }
}

// Appends the row's line: number, position, tick, channel, the note columns (blanks for other
// kinds), operation and data.
void AppendLine(std::string& text, const TMidiIO& io, int track, int number, const TrackDataRec& ev,
                bool channelNumbers) {
    int32_t bar = 0, beat = 0, tick = 0;
    io.GetBarBeatTick(ev.When, bar, beat, tick);
    // Three blanks keep the column's width for meta events and status 245, which show no channel.
    char channel[16] = "   ";
    if (ev.Ctrl != kMeta && ev.Ctrl != 245)
        std::snprintf(channel, sizeof channel, "%3d", int(ev.Chnl) + (channelNumbers ? 1 : 0));
    char line[160];
    // The columns before the note part stay far below the buffer's 160 bytes even with the longest
    // integers, so n is a valid offset for the second snprintf.
    int n = std::snprintf(line, sizeof line, "%6d |%.4d:%.3d:%.6d |%6d | %s |", number, int(bar),
                          int(beat), int(tick), int(ev.When), channel);
    if (ev.Ctrl == kNoteOn || ev.Ctrl == 0x80)
        n += std::snprintf(line + n, sizeof line - size_t(n), " %6d | %3d | %3d |",
                           ev.Ctrl == kNoteOn ? int(ev.NLength) : 0, int(ev.Vel), int(ev.Note));
    else
        n += std::snprintf(line + n, sizeof line - size_t(n), "        |     |     |");
    // snprintf returns the length it wanted to write, not what fitted, so the count is capped at
    // the 159 characters the buffer can hold.
    text.append(line, size_t(std::min(n, int(sizeof line) - 1)));
    text += Operation(ev.Ctrl);
    text += '|';
    if (ev.Ctrl == kController || ev.Ctrl == kProgramChange || ev.Ctrl == kMeta)
        text += Data(io, track, ev, channelNumbers);
    text += "\r\n";
}

} // namespace

std::string EventListText(const MidiEditModel& model, const EventRows& rows, bool channelNumbers) {
    // Rows that were never built count as current, so they give a file with the header alone,
    // while stale rows give an empty string.
    if (!rows.Current(model) || !Song().MidiIO) return {};
    const TMidiIO& io = *Song().MidiIO;
    std::string text = std::string(kHeader) + "\r\n";
    // An estimate: at their usual widths the fixed columns and the line end take 76 bytes, which
    // leaves 24 for the data text.
    text.reserve(size_t(rows.Count()) * 100);
    for (int r = 0; r < rows.Count(); ++r)
        if (const auto ev = rows.Event(model, r))
            AppendLine(text, io, rows.Track(), r + 1, *ev, channelNumbers);
    // The song's texts go out in the code page the MIDI file holds them in.
    return Utf8ToCp1252(text);
}

// The MIDI file's extension stays in the name: "song.mid" and track 2 give "song.mid-Track2.txt".
std::string ProposedEventListFile(const std::string& midiFileName, int track) {
    return midiFileName + "-Track" + std::to_string(track) + ".txt";
}

bool SaveEventListText(const std::string& path, const std::string& text) {
    if (WriteFileAtomic(path, text)) return true;
    MessageDlg(Format("File access denied. (%s)", path.c_str()), DlgType::Error, mbOK);
    return false;
}

} // namespace tv
