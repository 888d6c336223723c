/*
 * Turns a track's Progs list into finished menu lines. ListProgramChanges takes entries from the
 * front up to the limit, looks up position, program name and sound for each, and passes them to
 * ProgramMenuCaption for layout. Captions holds real entries only, so the "... more ..." line is
 * not in it; LeftOut is the number that line needs.
 */
#include "player/program_menu_items.h"

#include "banks/sf2_model.h"
#include "banks/sf2_riff.h"
#include "core/names.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "player/track_texts.h"

#include <algorithm>

namespace tv {

std::string ProgramMenuCaption(int when, int bar, int beat, int bank, int program,
                               const std::string& name, const std::string& source,
                               const std::string& preset) {
    // The precision fields pad with zeros so the columns line up: tick 960, bar 1, beat 3, bank 0,
    // program 5 starts as "000960 0001.03: 000:005-".
    return Format("%.6d %.4d.%.2d: %.3d:%.3d-%s => %s / %s", when, bar, beat, bank, program,
                  name.c_str(), source.c_str(), preset.c_str());
}

std::string TooManyProgramChangesText(int count) {
    return Format("This track contains %d Midi Program changes, which is more than can be "
                  "displayed here.",
                  count) +
           "Go to the \"Midi events\" list to see them all and removes surplus events.";
}

std::string MoreProgramChangesText(int leftOut) {
    return Format("... and %d more ...", leftOut);
}

ProgramMenuList ListProgramChanges(int track, bool channelsFromOne) {
    ProgramMenuList list;
    SongGlobals& song = Song();
    // Tracks count from 1; any other number gives the empty list with Checked at -1.
    if (track < 1 || track > song.NumTracks || track >= int(song.TrackInfo.size())) return list;
    TrackInfoRec& ti = song.TrackInfo[size_t(track)];
    list.Count = int(ti.Progs.size());
    ti.numProgs = uint16_t(list.Count);
    // With 63 entries, 50 are listed and LeftOut becomes 13.
    const int shown = std::min(list.Count, kMaxProgramMenuEntries);
    list.LeftOut = list.Count - shown;
    const bool percussionTrack = IsPercussionTrack(track);
    const int plus = channelsFromOne ? 1 : 0;
    for (int j = 0; j < shown; ++j) {
        const TProgsRec& p = ti.Progs[size_t(j)];
        // Bank 128 selects a drum-kit name even on a melodic track; the mask keeps the index
        // within the 128 General MIDI names.
        const std::string name = percussionTrack || p.DefBank == 128
                                     ? DrumPatch(p.DefPreset)
                                     : GMProgramNames()[p.DefPreset & 127];
        // These values stay in the caption when the song has no MidiIO to convert the tick.
        int32_t bar = 1, beat = 1, tick = 0;
        if (song.MidiIO) song.MidiIO->GetBarBeatTick(p.When, bar, beat, tick);
        const std::string source = ti.VSTInstrument ? "VSTi"
                                   : p.Sf2          ? ExtractFileName(p.Sf2->FileName)
                                                    : "?";
        const std::string preset = p.PPreset
                                       ? Format("%.3d:%.3d %s", p.PPreset->Bank, p.PPreset->Preset,
                                                p.PPreset->PresetName.c_str())
                                       : "?";
        // Only the printed number is shifted by plus; the name above was looked up with the stored
        // one.
        list.Captions.push_back(ProgramMenuCaption(p.When, bar, beat, p.DefBank, p.DefPreset + plus,
                                                   name, source, preset));
    }
    // A current entry past the listed ones, or an empty list, leaves Checked at -1.
    if (ti.currProg < shown) list.Checked = ti.currProg;
    return list;
}

} // namespace tv
