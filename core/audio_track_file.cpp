/*
 * Turns a WAV file's header into the fields of an audio track record, and sets up the record for a
 * recording without samples. GetWaveInfo supplies the format and the place of the data; SampleType
 * turns the format into the render's code or rejects it.
 */
#include "core/audio_track_file.h"

#include "core/wave_info.h"

#include <algorithm>
#include <limits>

namespace tv {
namespace {

// Sample type of the render: 0/1 8-bit, 2/3 16-bit, 4/5 24-bit, 6/7 float; odd = stereo.
int SampleType(const TWaveFormatEx& f) {
    int typ = -1;
    if (f.wFormatTag == kWaveFormatIeeeFloat && f.wBitsPerSample == 32)
        typ = 6;
    else if (f.wBitsPerSample == 8 || f.wBitsPerSample == 16 || f.wBitsPerSample == 24)
        typ = (f.wBitsPerSample / 8 - 1) * 2;
    if (typ < 0 || f.nChannels < 1 || f.nChannels > 2) return -1;
    return typ + (f.nChannels == 2 ? 1 : 0);
}

} // namespace

bool ReadAudioTrackRec(const std::string& fileName, AudioTrackRec& rec) {
    TWaveFormatEx format;
    uint32_t dataSize = 0;
    int32_t dataOffset = 0;
    if (!GetWaveInfo(fileName, format, dataSize, dataOffset)) return false;
    const int typ = SampleType(format);
    // Leaving here, before the first write to rec, keeps rec unchanged on failure and means the
    // division below has at least 8 bits and one channel.
    if (typ < 0) return false;
    rec.FileName = fileName;
    rec.HeaderSize = dataOffset;
    // 176400 bytes of 16-bit stereo give 1411200 / 32 = 44100 frames; the product is 64-bit so
    // that large files do not overflow it.
    const uint64_t frames = dataSize * 8ull / (format.wBitsPerSample * format.nChannels);
    rec.NumSmpls = int32_t(std::min<uint64_t>(frames, std::numeric_limits<int32_t>::max()));
    rec.SampleRate = int32_t(format.nSamplesPerSec);
    rec.Bits = uint8_t(format.wBitsPerSample);
    rec.Chnls = uint8_t(format.nChannels);
    rec.typ = uint8_t(typ);
    return true;
}

AudioTrackRec NewRecordingRec(const std::string& fileName) {
    AudioTrackRec rec;
    rec.FileName = fileName;
    rec.HeaderSize = 44; // "RIFF", "fmt " with 16 bytes and the "data" chunk's head
    rec.NumSmpls = 0;
    rec.SampleRate = 44100;
    rec.Bits = 16;
    rec.Chnls = 2;
    rec.typ = 3;
    return rec;
}

} // namespace tv
