// The texts of the event list's cells and of meta events: tick, channel, values, the kind of
// event and what it holds (note names, controller, program or kit names, SysEx bytes, tempo,
// time and key signatures, pooled texts).
#pragma once
#include "core/track_data.h"

#include <cstdint>
#include <string>

namespace tv {

class TMidiIO;

enum class EventColumn { Number, BarBeatTick, When, Chnl, Note, Vel, Length, Operation, Data };

// The column's caption ("#", "Bar:Beat:Tick" ...).
std::string EventColumnCaption(EventColumn column);
// The text of one cell of the track's row; index is the event's index in the track, -1 for a
// note-off row (Ctrl 128). channelNumbers: channels and programs count from 1. Empty without
// a MIDI song, resolution or bar size, or for a track outside the MIDI tracks.
std::string EventCellText(int track, const TrackDataRec& ev, int index, EventColumn column,
                          bool channelNumbers);

// "Volume (coarse) = 100": the controller's name and value.
std::string ControllerText(const TrackDataRec& ev);
// "33: Electric Bass(finger)": the program (plus 1 with channelNumbers) and its GM name, or the
// drum kit's name on a drum channel.
std::string ProgramText(const TrackDataRec& ev, bool channelNumbers);
// "Tempo = 120.00 BPM"; "???" for a tempo of 0.
std::string TempoText(int32_t microsPerQuarter);
std::string TimeSignatureText(uint32_t pointr);
std::string KeySignatureText(uint32_t pointr);
// Up to 40 bytes of the pooled SysEx message in hexadecimal, " ..." when longer; "??" for an
// index outside the pool.
std::string SysExText(const TMidiIO& io, uint32_t pointr);
// The text after "METAEVENT ->" for a meta event of the track.
std::string MetaEventText(const TMidiIO& io, int track, const TrackDataRec& ev);

} // namespace tv
