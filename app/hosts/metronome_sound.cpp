/*
 * Loads the bank and preset the metronome options ask for and writes the outcome back into those
 * options.
 */
#include "app/hosts/metronome_sound.h"

#include "banks/sf2_riff.h"
#include "platform/log.h"

namespace tv {

MetronomeSound::MetronomeSound() = default;
MetronomeSound::~MetronomeSound() = default;

void MetronomeSound::Open(MetronomeOptions& m) {
    // Cleared first, so the early return below leaves no preset of an earlier bank.
    preset_ = nullptr;
    if (bank_ && bank_->FileName != m.SoundFile) bank_.reset();
    if (!bank_ && !m.SoundFile.empty()) {
        bank_ = TSf2Riff::Create(m.SoundFile, false, false);
        if (bank_->FileType == 255) {
            ods("Metronome sound: cannot open %s", m.SoundFile.c_str());
            bank_.reset();
        }
    }
    if (!bank_) {
        m.SoundFile.clear();
        m.HasPreset = false;
        return;
    }
    RPresetData* preset = nullptr;
    // A preset handed back counts even when the call returns false.
    if (bank_->GetRPresetData(uint16_t(m.Bank), uint16_t(m.Preset), true, false, preset) || preset)
        preset_ = preset;
    m.HasPreset = preset_ != nullptr;
}

} // namespace tv
