// bankdump FILE: opens a bank of any supported format and prints it as stable text.
// bankdump --preset B:P FILE: one preset's layers with the modulator lists of each split.
// bankdump --wave N FILE: the 16-bit values of sample N.
// bankdump --save OUT.sf2 FILE: writes the bank as a SoundFont 2 file.
// bankdump --snapshot OUT.snap FILE: writes a snapshot of the bank. FILE may be a snapshot.
// (Developer tool.)
#include "banks/sf2_riff.h"
#include "banks/sf2_writer.h"
#include "banks/snapshot_reader.h"
#include "banks/snapshot_writer.h"
#include "tests/banks/tools/bank_text.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: bankdump [--preset B:P | --wave N | --save OUT.sf2 | --snapshot OUT.snap] FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) return Usage();
    const std::string option = argc == 4 ? argv[1] : "";
    const std::string file = argv[argc - 1];
    // A snapshot is read on top of an empty bank; any other file through the bank readers.
    std::unique_ptr<tv::TSf2Riff> bank;
    if (file.ends_with(".snap")) {
        bank = std::make_unique<tv::TSf2Riff>();
        if (!tv::ReadSnapshot(*bank, file)) bank->FileType = tv::ftype::Unreadable;
    } else {
        bank = tv::TSf2Riff::Create(file, true, false); // boxes go to the debug log headless
    }
    if (bank->FileType == tv::ftype::Unreadable) {
        std::fprintf(stderr, "bankdump: cannot read %s\n", file.c_str());
        return 1;
    }
    if (option.empty()) {
        tv::WriteBankText(std::cout, *bank);
        return 0;
    }
    const std::string value = argv[2];
    if (option == "--preset") {
        int b = 0, p = 0;
        if (std::sscanf(value.c_str(), "%d:%d", &b, &p) != 2) return Usage();
        tv::RPresetData* preset = nullptr;
        if (!bank->GetRPresetData(static_cast<uint16_t>(b), static_cast<uint16_t>(p), false, false,
                                  preset) ||
            !preset) {
            std::fprintf(stderr, "bankdump: no preset %d:%d\n", b, p);
            return 1;
        }
        tv::WritePresetText(std::cout, *preset);
        return 0;
    }
    if (option == "--wave") {
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        tv::RSampleData* sample = *end ? nullptr : bank->GetRSampleData(static_cast<int>(n), false);
        if (!sample || !tv::WriteWaveText(std::cout, *bank, *sample)) {
            std::fprintf(stderr, "bankdump: no wave data for sample %s\n", value.c_str());
            return 1;
        }
        return 0;
    }
    if (option == "--save") {
        // The new name is given as the wanted file: no dialog, no backup question.
        std::string target = std::filesystem::absolute(value).string();
        bool asSnapshot = false;
        const int code = tv::SaveSoundFont(*bank, target, false, true, false, false, asSnapshot);
        if (code != 0) {
            std::fprintf(stderr, "bankdump: save failed with code %d\n", code);
            return 1;
        }
        std::printf("%s\n", target.c_str());
        return 0;
    }
    if (option == "--snapshot") {
        if (!tv::SaveSnapshot(*bank, std::filesystem::absolute(value).string())) {
            std::fprintf(stderr, "bankdump: snapshot failed\n");
            return 1;
        }
        return 0;
    }
    return Usage();
}
