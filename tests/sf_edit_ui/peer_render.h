// A one-track song rendered by fluidsynth from a saved bank, measured by sox: what the peer tests
// check a bank plays with.
#pragma once
#include "tests/support/smf_builder.h"
#include "tests/support/tool_run.h"

#include <fstream>
#include <regex>
#include <string>

namespace tv::test {

// sox's "stat" report of the track played with bank; files go to folder.
inline std::string PeerRenderStat(const std::string& bank, const SmfTrack& track,
                                  const std::string& folder) {
    const Bytes smf = SmfFile(0, 480, {track});
    const std::string song = folder + "note.mid", wav = folder + "note.wav";
    std::ofstream(song, std::ios::binary)
        .write(reinterpret_cast<const char*>(smf.data()), std::streamsize(smf.size()));
    Run("fluidsynth -ni -F '" + wav + "' -r 44100 '" + bank + "' '" + song + "' >/dev/null 2>&1");
    return Run("sox '" + wav + "' -n stat 2>&1");
}

// The RMS amplitude of a stat report, -1 when it has none.
inline double StatRms(const std::string& stat) {
    std::smatch m;
    if (!std::regex_search(stat, m, std::regex(R"(RMS\s+amplitude:\s+([-0-9.]+))"))) return -1;
    return std::stod(m[1]);
}

} // namespace tv::test
