/*
 * Carries out edits on the song's tracks and returns which tracks changed. TrackEditTargets
 * chooses the tracks for a mixer value and ApplyTrackEditValue writes to the list it returns;
 * SetPitchQuality chooses and writes in one pass. AssignChannelBus works on a table indexed by
 * channel instead, so its effect reaches every track that shares an entry. The tracks themselves
 * are read and written through the global Song().
 */
#include "player/track_edit_rules.h"

#include "core/layer_tracks.h"
#include "core/song.h"

#include <cstdio>

namespace tv {
namespace {

TrackInfoRec& Track(int t) {
    return Song().TrackInfo[size_t(t)];
}

std::string Format(const char* format, double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

} // namespace

std::string TrackEditText(MixerKind kind, int value) {
    // Unlike the mixer's field, the panel shows the neutral velocity dynamics as a number.
    if (kind == MixerKind::VelDyn) return Format("%.2f", value / 51.0);
    return MixerText(kind, value);
}

std::vector<int> TrackEditTargets(MixerKind kind, bool applyToAll,
                                  const std::function<bool(int track)>& hasStrip,
                                  const std::function<bool(int track)>& volumeSelected) {
    std::vector<int> targets;
    for (int t = 1; t <= Song().NumTracks; ++t) {
        if (!hasStrip(t)) continue;
        // Volume asks the caller's rule instead of the Selected flag. The rule is called even when
        // applyToAll is set, so both callbacks must be callable.
        const bool selected = kind == MixerKind::Volume ? volumeSelected(t) : Track(t).Selected;
        if (applyToAll || selected) targets.push_back(t);
    }
    return targets;
}

MixerChange ApplyTrackEditValue(MixerKind kind, int value, const std::vector<int>& targets) {
    MixerChange change;
    const bool transpose = kind == MixerKind::Transpose || kind == MixerKind::TransposeAll;
    for (int t : targets) {
        TrackInfoRec& ti = Track(t);
        // Transposing a drum channel would turn one drum into another; such a track is skipped and
        // appears in neither result list.
        if (transpose && IsDrumChannel(ti.MidiChnl)) continue;
        SetTrackValue(ti, kind, value);
        if (kind == MixerKind::Pan) change.PanChanged.push_back(t);
        change.Changed.push_back(t);
    }
    return change;
}

std::vector<int> SetPitchQuality(int quality, bool applyToAll) {
    std::vector<int> changed;
    for (int t = 1; t <= Song().NumTracks; ++t) {
        TrackInfoRec& ti = Track(t);
        if (ti.NumNotes == 0 || ti.VSTInstrument || !(applyToAll || ti.Selected)) continue;
        ti.PerfectPitch = uint8_t(quality);
        changed.push_back(t);
    }
    return changed;
}

std::vector<std::string> BusItems() {
    std::vector<std::string> items{"None"};
    for (int bus = 1; bus <= 16; ++bus)
        items.push_back("Bus " + std::to_string(bus));
    return items;
}

bool AssignChannelBus(int bus, std::array<int32_t, 64>& buses) {
    const int tracks = Song().NumTracks;
    // The range check guards every index into the 64 entries of buses, including channel -1 for a
    // track without one.
    auto hasEntry = [](const TrackInfoRec& ti) { return ti.MidiChnl >= 0 && ti.MidiChnl < 64; };
    bool changed = false;
    for (int t = 1; t <= tracks; ++t) {
        const TrackInfoRec& sel = Track(t);
        // A selected track whose channel already has the bus is passed over entirely, so tracks
        // sharing its instrument are not visited on its account.
        if (!sel.Selected || sel.NumNotes == 0 || !hasEntry(sel) ||
            buses[size_t(sel.MidiChnl)] == bus)
            continue;
        const int chnl = sel.MidiChnl;
        for (int o = 1; o <= tracks; ++o) {
            const TrackInfoRec& ti = Track(o);
            if (!hasEntry(ti)) continue;
            const bool sameChannel = ti.NumNotes > 0 && ti.MidiChnl == chnl;
            // One instrument may be played from several channels, and they must agree on the bus.
            // If the selected track is on channel 0 and a track on channel 5 uses the same
            // instrument, bus 3 is written to both entries. The inner loop also meets the selected
            // track itself, which sets its own channel.
            const bool sameInstrument = sel.VSTInstrument && ti.VSTInstrument == sel.VSTInstrument;
            if (!(sameChannel || sameInstrument) || buses[size_t(ti.MidiChnl)] == bus) continue;
            buses[size_t(ti.MidiChnl)] = bus;
            changed = true;
        }
    }
    return changed;
}

TrackEditButtons DecideTrackEditButtons(const TrackInfoRec& ti) {
    const bool midi = !ti.AudioData && ti.MidiChnl >= 0;
    // Choosing a MIDI out port switches the sound buttons off but leaves the MIDI Out button
    // usable.
    return {midi && ti.MidiOutPort == 0, midi};
}

} // namespace tv
