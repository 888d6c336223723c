/*
 * Empties the track table, derives volume, pan and tempo defaults from the MIDI events, and marks
 * where a track's notes begin. All of it works on the shared Song() record. SetDefVolAndPan and
 * AddMarkers read the events and names that FreeTracks resets, so they are useful only once the
 * tracks are filled again.
 */
#include "core/track_reset.h"

#include "core/document_host.h"
#include "core/layer_tracks.h"
#include "core/markers.h"
#include "core/song.h"
#include "platform/format.h"

#include <algorithm>

namespace tv {

void FreeTracks(const DocumentHost& host) {
    SongGlobals& song = Song();
    // Tracks count from 1, and the clamp keeps a damaged count from indexing past entry 255.
    const int last = std::clamp(song.NumTracks, 0, 255);
    for (int t = 1; t <= last; ++t) {
        TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        ti.Data.clear();
        ti.UndoData.clear();
        // The pointer is the sign that track t has an instrument, so the host is told before it is
        // cleared.
        if (ti.VSTInstrument) host.PluginsHost().DropVstInstrument(t);
        ti.VSTInstrument = nullptr;
        ti.ParentTrack = 0;
        ti.Progs.clear();
        ti.numProgs = 0;
        ti.MidiChnl = ti.DefMidiChnl = -1;
        ti.TrName = "Track " + std::to_string(t);
        ti.OrigTrack = static_cast<uint16_t>(t);
        FreeAudioData(ti);
    }
    host.ViewsHost().TracksReleased();
}

void SetDefVolAndPan(const DocumentHost& host, float tempoFactor) {
    SongGlobals& song = Song();
    const int last = std::clamp(song.NumTracks, 0, 255);
    bool tempoShown = false;
    for (int t = 1; t <= last; ++t) {
        TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        // A track with a parent scans the parent's events but stores the defaults in its own
        // record.
        const int source = ti.ParentTrack > 0 && ti.ParentTrack <= 255 ? ti.ParentTrack : t;
        TrackEvents& events = song.TrackInfo[static_cast<size_t>(source)].Data;
        bool tempo = false, vol = false, pan = false;
        for (TrackDataRec& e : events) {
            // Meta event 81 is the MIDI set-tempo event, in microseconds per quarter note: 500000
            // gives 60000000 / 500000 = 120 beats per minute. The test for a positive value avoids
            // a division by zero.
            if (e.Ctrl == kMeta && e.Note == 81 && e.Tempo > 0 && !tempo) {
                tempo = true;
                if (!tempoShown) {
                    host.ViewsHost().ShowTempo(60000000.0 / e.Tempo,
                                               tempoFactor * 60000000.0 / e.Tempo);
                    tempoShown = true;
                }
            } else if (e.Ctrl == kController && e.Note == 7) {
                ti.DefVol = e.Vel;
                e.Pointr = 1;
                vol = true;
            } else if (e.Ctrl == kController && (e.Note == 10 || e.Note == 8)) {
                // Centres the controller value: 64 becomes 0, 0 becomes -64 and 127 becomes 63.
                ti.DefPan = static_cast<int8_t>(e.Vel - 64);
                e.Pointr = 1;
                pan = true;
            }
            if (tempo && vol && pan) break;
        }
    }
}

void AddMarkers(int track) {
    SongGlobals& song = Song();
    if (track < 1 || track > 255) return;
    const TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(track)];
    // Pads the numbers to one width: among 12 MIDI tracks, track 7 reads "07: ".
    const char* fmt = song.NumMidiTracks <= 9   ? "%d: "
                      : song.NumMidiTracks > 99 ? "%.3d: "
                                                : "%.2d: ";
    std::string txt = Format(fmt, track);
    if (!ti.TrName.empty() && ti.TrName.rfind("Track", 0) != 0) txt += "(" + ti.TrName + ")";
    // A track without notes keeps tick 0 for its marker.
    int32_t when = 0;
    for (const TrackDataRec& e : ti.Data)
        if (e.Ctrl == kNoteOn) {
            when = e.When;
            break;
        }
    AddMarker(txt, when, mrtTrackStart, static_cast<uint16_t>(track));
}

} // namespace tv
