/*
 * Keeps ten gains and an on/off flag per output and runs the audio through ten peak filters a side
 * while the bands exist. Gains live in the equalizer as well as in the filters, so they can be
 * read from the arrangement before CreateBands, which copies them into the filters. Init must come
 * before reading or saving, since MidiChnl chooses the arrangement key. Process does not test
 * Enabled itself.
 */
#include "engine/effects/equalizer.h"

#include "engine/effects/effect_values.h"
#include "engine/effects/reverb_settings.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <string>

namespace tv::engine {

void TEqualizer::Init(int8_t midiChnl) {
    sampleframes = 0;
    nbands = kBands;
    MidiChnl = midiChnl;
    Enabled = false;
    bandsCreated = false;
    Gains.fill(0);
    GotFromArr = false;
    GainsFromArr.fill(0);
}

void TEqualizer::CreateBands(int samplesPerSec, uint16_t frames, const int8_t* gains) {
    sampleframes = frames;
    if (nbands == 0) {
        Gains.fill(0);
        nbands = kBands;
    }
    for (int i = 0; i < kBands; ++i) {
        // Null gains keep the stored ones, so gains read before the render reach the new filters.
        if (gains) Gains[i] = gains[i];
        for (TSimplePeakFilter* f : {&fEQsL[i], &fEQsR[i]}) {
            f->ResetStates();
            f->SetSampleRate(samplesPerSec);
            // Centres keep their ratio to the rate: at 22050 Hz the 16000 band sits at 8000, still
            // below half the rate.
            f->SetFrequency(static_cast<double>(samplesPerSec) * kCentres[i] / 44100);
            f->SetBandwidth(kBandwidth);
            f->SetGain(Gains[i]);
        }
    }
    bandsCreated = true;
}

void TEqualizer::ClearBands() {
    Gains.fill(0);
    if (!bandsCreated) return;
    for (int i = 0; i < kBands; ++i) {
        fEQsL[i].SetGain(0);
        fEQsR[i].SetGain(0);
    }
}

void TEqualizer::SetGain(int8_t band, int8_t gain) {
    if (band >= nbands) return;
    const int first = band < 0 ? 0 : band;
    const int last = band < 0 ? nbands - 1 : band;
    for (int i = first; i <= last; ++i) {
        Gains[i] = gain;
        if (bandsCreated) {
            fEQsL[i].SetGain(gain);
            fEQsR[i].SetGain(gain);
        }
    }
}

void TEqualizer::SetSampleRate(int rate) {
    if (!bandsCreated) return;
    for (int i = 0; i < kBands; ++i)
        for (TSimplePeakFilter* f : {&fEQsL[i], &fEQsR[i]}) {
            f->SetSampleRate(rate);
            f->SetFrequency(static_cast<double>(rate) * kCentres[i] / 44100);
            f->SetBandwidth(kBandwidth);
        }
}

void TEqualizer::Process(float* Left, float* Right) {
    if (nbands == 0 || !bandsCreated) return;
    ProcessPeakCascade(fEQsL.data(), fEQsR.data(), nbands, Left, Right, sampleframes);
}

namespace {
constexpr const char* kEqSection = "Equalizer10";
}

// Gains beyond the dialog's range of +-15 dB are limited when read.
void TEqualizer::GetFromArrangement(const MemIniFile& ini) {
    const std::string key = ReverbKey(MidiChnl);
    if (!ini.ValueExists(kEqSection, key)) {
        ClearBands();
        Enabled = false;
        return;
    }
    // Up to twelve parts are read, one more than the ten gains and the flag, so a longer list
    // fails the size check instead of passing cut off.
    const auto parts = SplitValues(ini.ReadString(kEqSection, key), kBands + 1);
    if (parts.size() != kBands + 1) {
        GotFromArr = false;
        return;
    }
    for (int i = 0; i < kBands; ++i) {
        // Clamped before the cast, so 300 becomes 15 instead of wrapping in eight bits.
        GainsFromArr[i] = static_cast<int8_t>(std::clamp(IntOr(parts[i], 0), -15, 15));
        SetGain(static_cast<int8_t>(i), GainsFromArr[i]);
    }
    Enabled = parts[kBands] == "1";
    GotFromArr = true;
}

void TEqualizer::SaveInArrangement(MemIniFile& ini) const {
    const std::string key = ReverbKey(MidiChnl);
    // A flat equalizer is stored as no key, and GetFromArrangement reads a missing key as flat and
    // off, so an enabled flat one comes back off.
    if (std::all_of(Gains.begin(), Gains.end(), [](int8_t g) { return g == 0; })) {
        ini.DeleteKey(kEqSection, key);
        return;
    }
    std::string value;
    for (int8_t g : Gains)
        value += std::to_string(g) + ",";
    value += Enabled ? "1" : "0";
    ini.WriteString(kEqSection, key, value);
}

std::array<TEqualizer, 65>& Equalizers() {
    static std::array<TEqualizer, 65> eqs;
    return eqs;
}

void InitEQs() {
    auto& eqs = Equalizers();
    // Slot 0 gets channel -1, slot 64 channel 63.
    for (size_t i = 0; i < eqs.size(); ++i)
        eqs[i].Init(static_cast<int8_t>(static_cast<int>(i) - 1));
}

} // namespace tv::engine
