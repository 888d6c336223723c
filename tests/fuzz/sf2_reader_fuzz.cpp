// Fuzz target: any bytes as a SoundFont 2 file through ReadSf2 and BuildPresets.
#include "banks/sf2_reader.h"
#include "tests/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = tv::fuzz::InputFile("fuzz_sf2", ".sf2");
    if (!tv::fuzz::WriteInput(path, data, size)) return 0;
    tv::TSf2Riff bank;
    bank.RomAlarm = true;
    tv::TSf2RawData raw;
    if (tv::ReadSf2(bank, path, raw)) tv::BuildPresets(bank, raw);
    tv::MoveCommonIGENsToGlobal(bank, nullptr, -1);
    return 0;
}
