// Fuzz target: any bytes as a DLS bank opened, built, listed and with every wave loaded.
#include "banks/sf2_riff.h"
#include "tests/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = tv::fuzz::InputFile("fuzz_dls", ".dls");
    if (!tv::fuzz::WriteInput(path, data, size)) return 0;
    auto bank = tv::TSf2Riff::Create(path, true, false);
    for (int i = 0; i < static_cast<int>(bank->AllSamples.size()); ++i)
        bank->GetRSampleData(i, true);
    auto listed = tv::TSf2Riff::Create(path, false, true);
    return 0;
}
