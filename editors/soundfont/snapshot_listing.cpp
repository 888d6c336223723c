/*
 * Finds a SoundFont's snapshots by name prefix and, on request, by age.
 */
#include "editors/soundfont/snapshot_listing.h"

#include "platform/file_util.h"

namespace tv {

std::vector<std::string> ListSnapshots(const std::string& sf2File, bool newerOnly) {
    const std::string folder = ExtractFilePath(sf2File);
    std::string prefix = ExtractFileName(sf2File);
    if (const size_t dot = prefix.rfind('.'); dot != std::string::npos) prefix.resize(dot);
    // The bracket closes the name: for Piano.sf2 the prefix "Piano[" matches "Piano[x].snap" but
    // not "Piano2[x].snap".
    prefix += "[";
    const double sf2Age = newerOnly ? FileAge(sf2File) : 0;
    std::vector<std::string> found;
    for (const std::string& file : ListFiles(folder.empty() ? "./" : folder, "*.snap", false)) {
        if (ExtractFileName(file).compare(0, prefix.size(), prefix) != 0) continue;
        // A snapshot of the same age as the SoundFont is left out too.
        if (newerOnly && FileAge(file) <= sf2Age) continue;
        found.push_back(file);
    }
    return found;
}

} // namespace tv
