// Fuzz target: TMidiIO::ReadFrom on arbitrary bytes with warnings skipped. Odd-sized inputs
// also split tracks by channel.
#include "core/byte_source.h"
#include "core/song.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& song = tv::Song();
    song.MidiIO = std::make_unique<tv::TMidiIO>();
    song.MidiIO->DoSplitTracks = size % 2 ? 14 : -1;
    tv::EmptyMarkerList();
    tv::MemoryByteSource source(data, size);
    song.MidiIO->ReadFrom(source, "fuzz.mid", true);
    return 0;
}
