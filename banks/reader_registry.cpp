/*
 * Maps file extensions and bank file types to reader functions and runs the chosen one. A caller
 * first finds a row, then gives it to RunBankReader, which turns the reader's result into the
 * bank's FileType and a bool. Small adapters bring readers with other signatures to the common
 * one. The table is constant, so row pointers stay valid as long as the program runs.
 */
#include "banks/reader_registry.h"

#include "banks/bank404_reader.h"
#include "banks/dls_reader.h"
#include "banks/gig_reader.h"
#include "banks/group_file.h"
#include "banks/gus_reader.h"
#include "banks/sf2_reader.h"
#include "banks/sfark.h"
#include "banks/sfz_reader.h"
#include "banks/wav_bank.h"
#include "platform/log.h"

#include <array>
#include <new>

namespace tv {

namespace {

int ReadSf2Bank(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw) {
    // The runner counts only negative results as failure, so a plain false, which is 0, would pass
    // as success.
    return ReadSf2(bank, fileName, raw) ? 0 : -1;
}

int ReadDlsBank(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw) {
    return TDLSFile().ReadFile(bank, fileName, raw);
}

int ReadGigBank(TSf2Riff& bank, const std::string& fileName, TSf2RawData&) {
    return TGIGAFile().ReadFile(bank, fileName);
}

// The .sf2 row must stay first because FindBankReaderByType takes it by index. The array size must
// equal the number of rows: a larger one would leave entries with a null Ext for FindBankReader to
// compare.
constexpr std::array<TBankReaderEntry, 9> kReaders = {{
    {".sf2", ftype::Sf2, ReadSf2Bank},
    {".wav", ftype::Wav, ReadWavAsBank},
    {".tvgrp", ftype::Group, ReadGroupFile},
    {".sfark", ftype::SfArk, ReadSfArkBank},
    {".dls", ftype::Dls, ReadDlsBank},
    {".gig", ftype::Gig, ReadGigBank},
    {".404", ftype::Bank404, Read404Bank},
    {".pat", ftype::GusPatch, ReadGusBank},
    {".sfz", ftype::Sfz, ReadSfzBank},
}};

} // namespace

const TBankReaderEntry* FindBankReader(const std::string& ext) {
    for (const TBankReaderEntry& e : kReaders)
        if (ext == e.Ext) return &e;
    return nullptr;
}

const TBankReaderEntry* FindBankReaderByType(uint8_t fileType) {
    // The row returned carries the Sf2 type, so a successful run with it sets the bank's FileType
    // to Sf2, not SfArk.
    if (fileType == ftype::SfArk) return &kReaders[0];
    for (const TBankReaderEntry& e : kReaders)
        if (e.FileType == fileType) return &e;
    return nullptr;
}

bool RunBankReader(const TBankReaderEntry& entry, TSf2Riff& bank, const std::string& fileName,
                   TSf2RawData& raw) {
    // Readers of these formats keep byte positions of their own.
    if (entry.FileType >= ftype::Dls && entry.FileType <= ftype::GusPatch) bank.SampleFPos = 0;
    if (!entry.Read) {
        ods("No reader for %s banks yet: %s", entry.Ext, fileName.c_str());
        bank.FileType = ftype::Unreadable;
        return false;
    }
    // Stays -1 when the read throws bad_alloc, which makes the code below report failure.
    int result = -1;
    try {
        result = entry.Read(bank, fileName, raw);
    } catch (const std::bad_alloc&) {
        // A file that asks for more memory than there is fails to open like any bad file.
        ods("Not enough memory to read %s", fileName.c_str());
        // Drops what was read so far from both bank and records. Other exceptions are not caught
        // and leave before FileType is set below.
        ClearBank(bank);
        raw = TSf2RawData{};
    }
    bank.FileType = result < 0 ? uint8_t{ftype::Unreadable} : entry.FileType;
    return result >= 0;
}

} // namespace tv
