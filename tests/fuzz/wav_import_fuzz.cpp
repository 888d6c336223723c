// Fuzz target: any bytes as a WAV file imported into a bank as samples, their data read, then
// imported again over the samples it made (the "Replace sample" answer Yes).
#include "banks/sf2_riff.h"
#include "banks/wav_import.h"
#include "tests/fuzz/input_file.h"
#include "tests/fuzz/silent_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv::fuzz::SilentUi ui;
    tv::SetUiHost(&ui);
    tv::ReplaceSampleBox() = [](const std::string&, bool) {
        return tv::TReplaceSampleAnswer{tv::mrYes, false};
    };
    const std::string& path = tv::fuzz::InputFile("fuzz_wav_import", ".wav");
    if (!tv::fuzz::WriteInput(path, data, size)) return 0;
    tv::TSf2Riff bank;
    bank.FileType = tv::ftype::Sf2;
    for (int round = 0; round < 2; ++round) {
        tv::RSampleData *left = nullptr, *right = nullptr;
        if (tv::ImportWavSample(bank, path, left, right) == 0) break;
        for (tv::RSampleData* s : {left, right})
            if (s) bank.GetRSampleDataWav(s);
    }
    tv::SetUiHost(nullptr);
    return 0;
}
