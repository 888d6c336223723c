/*
 * Connects the plug-in instruments of the song's tracks with the override table in two passes. The
 * first marks in TrackOvrVSTI the tracks whose library matches the table's VST answer; the second
 * drops the marked instruments and looks the programs up again. The marks must be taken before the
 * table is edited, because afterwards its answers no longer tell where an instrument came from.
 */
#include "banks/override_tracks.h"

#include "banks/override_table.h"
#include "banks/sound_assignment.h"
#include "core/song.h"

namespace tv {
namespace {

// The cap keeps a track number within the uint8_t passed to GetSfOverride, where 256 would wrap to
// 0.
int LastTrack() {
    return std::min(Song().NumTracks, 255);
}

// Binds the track to the open plug-in of the answer's instance; false when there is none.
bool FindVSTInstrument(AssignPluginHost& plugins, TrackInfoRec& ti, const std::string& library,
                       int instance) {
    // The instance number is stored even when no plug-in is found; the caller then sets it back to
    // 0.
    ti.VSTIInstance = instance;
    const auto open = plugins.FindOpenPlugin(library, instance);
    ti.VSTInstrument = open ? open->Plugin : nullptr;
    ti.VSTILockedProg = open.has_value();
    return open.has_value();
}

} // namespace

void NoteOverrideVstTracks(TOverrideTable& table,
                           const std::function<std::string(int track)>& libraryOf) {
    // Tracks skipped below would otherwise keep a mark from an earlier call.
    table.TrackOvrVSTI.fill(false);
    for (int t = 1; t <= LastTrack(); ++t) {
        const std::string library = Song().TrackInfo[size_t(t)].VSTInstrument ? libraryOf(t) : "";
        if (library.empty()) continue;
        std::string file;
        const int result = table.GetSfOverride(file, uint8_t(t), true);
        table.TrackOvrVSTI[size_t(t)] = result < 0 && file == library;
    }
}

void ReassignTracksFromOverrides(TOverrideTable& table, TSoundAssignment& assignment,
                                 const std::function<void()>& reanalyse) {
    if (table.OverridesDisabled || table.AllOverridesDisabled) reanalyse();
    AssignPluginHost& plugins = assignment.Host().PluginsHost();
    for (int t = 1; t <= LastTrack(); ++t) {
        TrackInfoRec& ti = Song().TrackInfo[size_t(t)];
        if (table.TrackOvrVSTI[size_t(t)]) {
            plugins.DropVSTInstrument(t);
            ti.VSTInstrument = nullptr;
        }
        // Tested once per track, after marked tracks lost their instrument, so a plug-in bound for
        // one program does not stop the lookup of the next.
        if (ti.MidiChnl < 0 || ti.VSTInstrument) continue;
        for (size_t p = 0; p < ti.Progs.size(); ++p) {
            // GetSfOverride is passed only the track, so the program to look up is set in the
            // track's record first.
            ti.currProg = uint16_t(p);
            ti.DefBank = ti.Progs[p].DefBank;
            ti.DefPreset = ti.Progs[p].DefPreset;
            std::string file;
            const int result = table.GetSfOverride(file, uint8_t(t), true);
            if (result == 1)
                assignment.Assign_Preset(t, int(p), file, false, {}, ti.DefPreset, ti.DefBank);
            // The table's answer, kept after the assignment wrote its own.
            ti.Progs[p].Ovride = int8_t(result < -128 ? -128 : result);
            // A negative answer is the negated plug-in instance: -3 seeks instance 3. The uncut
            // result is used here, since Ovride stores -200 as -128.
            if (result < 0 && !FindVSTInstrument(plugins, ti, file, -result)) {
                ti.Progs[p].Ovride = 0;
                ti.VSTIInstance = 0;
            }
        }
    }
    assignment.Host().GridHost().RepaintGrid();
}

} // namespace tv
