/*
 * Turns a track's controller events into display rows and writes single controller events back. A
 * row carries the EventRef that the model gave out when the list was built, and ChangeController
 * hands that reference back, so rows must be rebuilt once the model no longer accepts it. Both
 * write paths clamp the value to a data byte and call MidiChanged only after the change went
 * through.
 */
#include "editors/midi/controller_lists.h"

#include "core/song.h"
#include "platform/format.h"

#include <algorithm>

namespace tv {
namespace {

bool Listed(const TrackDataRec& ev, ControllerKind kind) {
    // Ctrl is tested first because Note holds a controller number only in controller events. In a
    // note event it is the pitch, and pitch 7 would otherwise be listed as volume.
    if (ev.Ctrl != kController) return false;
    return kind == ControllerKind::Volume ? ev.Note == 7 : ev.Note == 8 || ev.Note == 10;
}

uint8_t DataByte(int value) {
    return uint8_t(std::clamp(value, 0, 127));
}

} // namespace

std::vector<ControllerRow> ControllerRows(const MidiEditModel& model, int track,
                                          ControllerKind kind) {
    std::vector<ControllerRow> rows;
    if (!model.ValidTrack(track)) return rows;
    const TMidiIO& io = *Song().MidiIO;
    const TrackEvents& data = Song().TrackInfo[size_t(track)].Data;
    for (size_t i = 0; i < data.size(); ++i) {
        if (!Listed(data[i], kind)) continue;
        ControllerRow row;
        row.Event = model.Ref(track, int(i));
        io.GetBarBeatTick(data[i].When, row.Bar, row.Beat, row.Tick);
        row.Position = Format("%.4d:%.3d:%.6d", row.Bar, row.Beat, row.Tick);
        row.Value = data[i].Vel;
        rows.push_back(std::move(row));
    }
    return rows;
}

int InsertController(MidiEditModel& model, int track, ControllerKind kind, int32_t when,
                     int value) {
    if (!model.ValidTrack(track)) return -1;
    TrackDataRec ev;
    ev.When = std::max(when, 0);
    ev.Ctrl = kController;
    ev.Note = kind == ControllerKind::Volume ? 7 : 10;
    ev.Vel = DataByte(value);
    ev.Chnl = Song().TrackInfo[size_t(track)].MidiChnl;
    const int index = model.InsertEvent(track, ev, false);
    if (index >= 0) model.MidiChanged(false);
    return index;
}

bool ChangeController(MidiEditModel& model, const EventRef& row, int value) {
    if (!model.Valid(row)) return false;
    {
        // The inner block destroys the TrackEdit before MidiChanged is called, so the notification
        // comes with the edit already closed.
        MidiEditModel::TrackEdit edit(model, row.Track);
        if (!edit) return false;
        edit.Track().Data[size_t(row.Index)].Vel = DataByte(value);
    }
    model.MidiChanged(false);
    return true;
}

} // namespace tv
