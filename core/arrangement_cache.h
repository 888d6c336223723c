// The arrangements of the arrangement folder, keyed by the MIDI file each one names, so that
// a MIDI file's arrangement is found without opening every arrangement again.
#pragma once
#include <string>
#include <vector>

namespace tv {

// Parallel lists: arrangement paths and the MIDI paths they name.
struct ArrCache {
    std::vector<std::string> Arrs;
    std::vector<std::string> Midis;
};

struct ArrCaches {
    ArrCache TvArr; // ".tvarr" files
    ArrCache T2Arr; // ".t2arr" files
};

ArrCaches& ArrangementCaches();

// [Arrangement] "Midi file" of an arrangement; reading stops at the section after it. Empty
// when the file cannot be read or names none.
std::string ReadArrMidiFileName(const std::string& arrPath);

// One cache: every "*" + ext below the folder whose MIDI file exists on a mounted drive.
void FindArrFiles_1and2(const std::string& folder, const std::string& ext, ArrCache& cache);
// Rebuilds both caches from Common().ArrFolder when that folder exists.
void FindArrFiles();
// The arrangement of a MIDI file: the ".t2arr" cache, the ".tvarr" cache, then the names
// beside the MIDI file (added to their cache). Empty when there is none.
std::string FindArrFile(const std::string& midiName);

} // namespace tv
