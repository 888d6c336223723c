// bankdump FILE: reads a SoundFont 2 bank and prints it as stable text (developer tool).
#include "banks/sf2_reader.h"
#include "tests/banks/tools/bank_text.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bankdump FILE\n");
        return 2;
    }
    tv::TSf2Riff bank;
    bank.RomAlarm = true; // boxes go to the debug log headless
    tv::TSf2RawData raw;
    if (!tv::ReadSf2(bank, argv[1], raw)) {
        std::fprintf(stderr, "bankdump: cannot read %s\n", argv[1]);
        return 1;
    }
    tv::BuildPresets(bank, raw);
    tv::WriteBankText(std::cout, bank);
    return 0;
}
