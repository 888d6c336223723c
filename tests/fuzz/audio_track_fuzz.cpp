// Fuzz target: the first 8 bytes give an audio track's sample type, bits, channels, header
// size and frame count (as a damaged or changed file may disagree with them); the whole input
// is the track's file. Mapping it and mixing it to its end must stay inside the file.
#include "core/song_records.h"
#include "tests/fuzz/audio_track_mix.h"
#include "tests/fuzz/input_file.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    const std::string& path = tv::fuzz::InputFile("fuzz_audio_track", ".wav");
    if (!tv::fuzz::WriteInput(path, data, size)) return 0;
    tv::AudioTrackRec a;
    a.FileName = path;
    a.typ = data[0];
    a.Bits = data[1];
    a.Chnls = data[2];
    a.HeaderSize = int32_t(data[3]) - 8; // -8 .. 247
    uint32_t frames;
    std::memcpy(&frames, data + 4, 4);
    a.NumSmpls = int32_t(frames);
    tv::fuzz::MixAudioTrackToItsEnd(a);
    return 0;
}
