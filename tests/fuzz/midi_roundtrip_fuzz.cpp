// Fuzz property: read -> analyse -> write -> read -> analyse -> write gives the same bytes in
// both writes. The first write normalises what a file may say in several ways; after that the
// written file must describe the song exactly. Odd-sized inputs also split tracks by channel.
#include "core/byte_source.h"
#include "core/smf_encoder.h"
#include "core/song.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> ReadAnalyseWrite(const uint8_t* data, size_t size, bool split, bool& read) {
    auto& song = tv::Song();
    for (int t = 1; t <= 255; ++t)
        tv::DefaultTrack(t);
    song.NumMidiTracks = song.NumTracks = 0;
    song.MidiIO = std::make_unique<tv::TMidiIO>();
    song.MidiIO->DoSplitTracks = split ? 14 : -1;
    tv::EmptyMarkerList();
    tv::MemoryByteSource source(data, size);
    read = song.MidiIO->ReadFrom(source, "fuzz.mid", true);
    if (!read) return {};
    song.MidiIO->AnalyzeTracks(0, true);
    std::vector<int> order(static_cast<size_t>(song.NumMidiTracks) + 1);
    for (size_t l = 0; l < order.size(); ++l)
        order[l] = static_cast<int>(l);
    return tv::EncodeSmf(*song.MidiIO, song.MidiIO->midiType, order).Bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool read = false;
    const bool split = size % 2 == 1;
    const std::vector<uint8_t> first = ReadAnalyseWrite(data, size, split, read);
    if (!read) return 0;
    const std::vector<uint8_t> second = ReadAnalyseWrite(first.data(), first.size(), split, read);
    if (!read || second != first) {
        std::fprintf(stderr, "written file changed on the second round trip (%zu -> %zu bytes)\n",
                     first.size(), second.size());
        std::abort();
    }
    return 0;
}
