// Fuzz target: any bytes as the WAV file bound to an audio track. The record read from its
// header must describe samples that lie inside the file: mixing it to its end stays there.
#include "core/audio_track_file.h"
#include "tests/fuzz/audio_track_mix.h"
#include "tests/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = tv::fuzz::InputFile("fuzz_audio_track_rec", ".wav");
    if (!tv::fuzz::WriteInput(path, data, size)) return 0;
    tv::AudioTrackRec a;
    if (!tv::ReadAudioTrackRec(path, a)) return 0;
    if (a.HeaderSize < 0 || a.NumSmpls < 0 || a.typ > 7) __builtin_trap();
    tv::fuzz::MixAudioTrackToItsEnd(a);
    return 0;
}
