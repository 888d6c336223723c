// Fuzz target: the browser's description of a MIDI file header.
#include "core/byte_source.h"
#include "core/midi_io.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::MemoryByteSource source(data, size);
    tv::GetFileInfo(source);
    return 0;
}
