// The ten-band graphic equalizer of one output (the main output or a MIDI channel). Filters
// exist only while a render or live playback runs (CreateBands .. DestroyBands); gains and the
// on/off state persist and come from the arrangement.
#pragma once
#include "engine/effects/peak_filter.h"

#include <array>
#include <cstdint>

namespace tv {
class MemIniFile;
}

namespace tv::engine {

struct TEqualizer {
    static constexpr int kBands = 10;
    // Centre frequencies at 44100 Hz; they move with the output rate.
    static constexpr std::array<int, kBands> kCentres = {32,   65,   125,  250,  500,
                                                         1000, 2000, 4000, 8000, 16000};
    static constexpr double kBandwidth = 2.0; // octaves

    bool Enabled = false;
    int8_t MidiChnl = -1; // -1 main output, 0..63 channel
    int8_t nbands = 10;
    uint16_t sampleframes = 0;
    bool GotFromArr = false;
    std::array<int8_t, kBands> Gains{};
    std::array<int8_t, kBands> GainsFromArr{};
    std::array<TSimplePeakFilter, kBands> fEQsL, fEQsR;
    bool bandsCreated = false;

    void Init(int8_t midiChnl);
    void CreateBands(int samplesPerSec, uint16_t frames, const int8_t* gains);
    void DestroyBands() { bandsCreated = false; }
    void ClearBands();
    // A negative band sets all bands.
    void SetGain(int8_t band, int8_t gain);
    void SetSampleRate(int rate);
    void Process(float* Left, float* Right);

    // Section "Equalizer10" of the arrangement, key "Default" or "Chnl n".
    void GetFromArrangement(const MemIniFile& ini);
    void SaveInArrangement(MemIniFile& ini) const;
};

// The 65 equalizers: index 0 the main output, 1..64 MIDI channels 0..63.
std::array<TEqualizer, 65>& Equalizers();
void InitEQs();

} // namespace tv::engine
