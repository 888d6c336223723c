#include "banks/sf2_riff.h"

#include "platform/log.h"

#include <ctime>
#include <exception>
#include <sys/stat.h>

namespace tv {

namespace {

// Last-write time as days since 1899-12-30; 0 when the file is missing.
double FileAgeDays(const std::string& path) {
    struct stat64 st;
    if (::stat64(path.c_str(), &st) != 0) return 0;
    return 25569.0 + static_cast<double>(st.st_mtime) / 86400.0;
}

std::string NowText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    size_t n = std::strftime(text, sizeof text, "%x %X", &local);
    return std::string(text, n);
}

// Frees one list element by element; a failure in one does not stop the rest.
template <class T> void FreeEach(std::vector<std::unique_ptr<T>>& list, const char* what) {
    for (auto& item : list) {
        try {
            item.reset();
        } catch (const std::exception& e) {
            ods("Freeing %s: %s", what, e.what());
        }
    }
    list.clear();
}

} // namespace

TSf2Riff::~TSf2Riff() {
    FSS.Close();
    ClearBank(*this);
    PHDR.clear();
    WavFmts.clear();
}

void TSf2Riff::CreateNewFile(const std::string& name) {
    newFile = true;
    FileName = name;
    FileType = ftype::Sf2;
    IENG = IPRD = ICOP = ISFT = "Tonvale Dalmik";
    ISNG = "E-mu 10K1";
    ICMT.clear();
    ICRD = NowText();
    INAM = name;
    ifil = {2, 1};
    iver = {2, 1};
    ClearBank(*this);
    FileAge0 = FileAgeDays(name);
}

void TSf2Riff::FillPHDR() {
    PHDR.assign(AllPresets.size() + 1, sfPresetHeader{});
    for (size_t i = 0; i < AllPresets.size(); ++i) {
        Str30Copy(PHDR[i].achPresetName, AllPresets[i]->PresetName);
        PHDR[i].wPreset = AllPresets[i]->Preset;
        PHDR[i].wBank = AllPresets[i]->Bank;
    }
    sfPresetHeader& eop = PHDR.back();
    Str30Copy(eop.achPresetName, "EOP");
    eop.wPreset = 255;
    eop.wBank = 255;
}

void ClearBank(TSf2Riff& bank) {
    bank.UndoStates.clear();
    // Presets first: their layers point at instruments, splits point at samples.
    FreeEach(bank.AllPresets, "preset");
    FreeEach(bank.AllInsts, "instrument");
    FreeEach(bank.AllSamples, "sample");
}

} // namespace tv
