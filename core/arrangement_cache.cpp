/*
 * Finds the arrangement that belongs to a MIDI file by searching two lists held in memory, one for
 * each arrangement extension. FindArrFiles fills them: it lists the folder, reads only the MIDI
 * file name out of each arrangement and drops entries whose MIDI file cannot be reached.
 * FindArrFile searches the lists and then tries the names beside the MIDI file, so before the
 * first fill it can find only those. Both work on the one object that ArrangementCaches returns,
 * and index i must mean the same arrangement in both of its lists.
 */
#include "core/arrangement_cache.h"

#include "core/common.h"
#include "core/drive_paths.h"
#include "platform/file_util.h"
#include "platform/text_codec.h"

#include <fstream>

namespace tv {
namespace {

// The entry's MIDI path when its drive is mounted and the file exists.
bool Keep(const std::string& midi) {
    return !midi.empty() && IsDriveOk(midi) && FileExists(midi);
}

// The first entry naming the MIDI file (letter case ignored).
const std::string* Lookup(const ArrCache& cache, const std::string& midiName) {
    for (size_t i = 0; i < cache.Midis.size() && i < cache.Arrs.size(); ++i)
        if (SameFileName(cache.Midis[i], midiName)) return &cache.Arrs[i];
    return nullptr;
}

} // namespace

ArrCaches& ArrangementCaches() {
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static ArrCaches caches;
    return caches;
}

std::string ReadArrMidiFileName(const std::string& arrPath) {
    std::ifstream in(arrPath, std::ios::binary);
    if (!in) return {};
    std::string line;
    bool inSection = false;
    bool first = true;
    while (std::getline(in, line)) {
        std::string_view text = line;
        // A UTF-8 byte order mark would hide the "[" of a section header on the first line.
        if (first && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        first = false;
        text = TrimLine(text);
        if (!text.empty() && text.front() == '[') {
            // The header after [Arrangement] ends the search, so the rest of a large file is not
            // read.
            if (inSection) break;
            const size_t close = text.find(']');
            inSection = close != std::string_view::npos &&
                        SameText(text.substr(1, close - 1), "Arrangement");
            continue;
        }
        if (!inSection) continue;
        const size_t eq = text.find('=');
        if (eq == std::string_view::npos || !SameText(TrimLine(text.substr(0, eq)), "Midi file"))
            continue;
        const std::string_view value = TrimLine(text.substr(eq + 1));
        // Text that is not valid UTF-8 is taken as Windows-1252, so the caller gets UTF-8 in both
        // cases.
        return IsValidUtf8(value) ? std::string(value) : Cp1252ToUtf8(value);
    }
    return {};
}

void FindArrFiles_1and2(const std::string& folder, const std::string& ext, ArrCache& cache) {
    cache.Arrs = ListFiles(folder, "*" + ext, true);
    // Gives every arrangement an empty MIDI path first; entries still empty after the loop are the
    // ones removed below.
    cache.Midis.assign(cache.Arrs.size(), {});
    for (size_t i = 0; i < cache.Arrs.size(); ++i) {
        std::string midi = ReadArrMidiFileName(cache.Arrs[i]);
        if (Keep(midi)) cache.Midis[i] = std::move(midi);
    }
    // Entries without MIDI file go; the last entry takes their place.
    for (size_t i = 0; i < cache.Arrs.size();) {
        if (!cache.Midis[i].empty()) {
            ++i;
            continue;
        }
        // The index stays where it is, so the entry moved in is tested next. With a, b, c, d and
        // no MIDI file for b, the result is a, d, c. When the last entry itself goes, there is
        // nothing to move.
        if (i + 1 < cache.Arrs.size()) {
            cache.Arrs[i] = std::move(cache.Arrs.back());
            cache.Midis[i] = std::move(cache.Midis.back());
        }
        cache.Arrs.pop_back();
        cache.Midis.pop_back();
    }
}

void FindArrFiles() {
    const std::string& folder = Common().ArrFolder;
    // Without a usable folder the caches keep what they held.
    if (folder.empty() || !DirectoryExists(folder)) return;
    FindArrFiles_1and2(folder, ".tvarr", ArrangementCaches().TvArr);
    FindArrFiles_1and2(folder, ".t2arr", ArrangementCaches().T2Arr);
}

std::string FindArrFile(const std::string& midiName) {
    ArrCaches& caches = ArrangementCaches();
    if (midiName.empty()) return {};
    if (const std::string* arr = Lookup(caches.T2Arr, midiName)) return *arr;
    if (const std::string* arr = Lookup(caches.TvArr, midiName)) return *arr;
    for (auto [ext, cache] : {std::pair{".t2arr", &caches.T2Arr}, {".tvarr", &caches.TvArr}}) {
        const std::string beside = ChangeFileExt(midiName, ext);
        if (FileExists(beside)) {
            // Remembered under the MIDI name asked for, whatever the arrangement itself names, so
            // the next call finds it in the cache. Both lists grow together to stay parallel.
            cache->Midis.push_back(midiName);
            cache->Arrs.push_back(beside);
            return beside;
        }
    }
    return {};
}

} // namespace tv
