// Opening any bank file (TSf2Riff::Create) and reading it again after it changed on disk
// (TSf2Riff::Reload).
#include "banks/reader_registry.h"
#include "banks/selection.h"
#include "banks/sf2_reader.h"
#include "banks/zone_references.h"
#include "core/file_types.h"
#include "platform/call_stack.h"
#include "platform/ui_host.h"

#include <filesystem>
#include <unordered_set>

namespace tv {

namespace {

// Works on the text of the path: "." and ".." are folded without following symbolic links. When no
// absolute path can be formed, the name comes back unchanged.
std::string FullPath(const std::string& name) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(name, ec).lexically_normal();
    return ec ? name : full.string();
}

bool BuiltByBuildPresets(uint8_t fileType) {
    return fileType == ftype::Sf2 || fileType == ftype::SfArk || fileType == ftype::Dls;
}

// The addresses are only compared, not dereferenced, so a selection pointer can be looked up here
// whatever it points at.
template <class T>
std::unordered_set<const void*> Addresses(const std::vector<std::unique_ptr<T>>& list) {
    std::unordered_set<const void*> set;
    for (const auto& item : list)
        set.insert(item.get());
    return set;
}

} // namespace

std::unique_ptr<TSf2Riff> TSf2Riff::Create(const std::string& aFileName, bool aRomAlarm,
                                           bool justOpen, bool new_file) {
    auto bank = std::make_unique<TSf2Riff>();
    bank->justOpen = justOpen;
    bank->RomAlarm = aRomAlarm;
    bank->FileName = aFileName;
    if (new_file) {
        bank->CreateNewFile(aFileName);
        return bank;
    }
    std::string name = aFileName;
    std::string ext = LowCaseFileExt(name);
    // A name without an extension is taken as SoundFont 2: "piano" opens "piano.sf2".
    if (ext.empty()) {
        name += ".sf2";
        ext = ".sf2";
    }
    bank->FileName = FullPath(name);
    const TBankReaderEntry* reader = FindBankReader(ext);
    if (!reader) {
        MessageDlg("Unknown file format: " + name, DlgType::Error, mbOK);
        Show_Stack();
        // The caller still gets a bank object, so it has to look at FileType to notice the
        // failure, not at a null pointer.
        bank->FileType = ftype::Unreadable;
        return bank;
    }
    TSf2RawData raw;
    if (!RunBankReader(*reader, *bank, bank->FileName, raw)) return bank;
    if (!justOpen && BuiltByBuildPresets(bank->FileType)) BuildPresets(*bank, raw);
    // The raw preset list exists for every format opened to list presets.
    if (justOpen && !BuiltByBuildPresets(bank->FileType)) bank->FillPHDR();
    bank->FileAge0 = MyFileAge(bank->FileName);
    return bank;
}

// The old objects stay allocated in local lists while the reader builds new ones. No new object
// can therefore get an old address, and the lookups further down match old objects only.
void TSf2Riff::Reload() {
    std::vector<std::unique_ptr<RPresetData>> oldPresets = std::move(AllPresets);
    std::vector<std::unique_ptr<RInstData>> oldInsts = std::move(AllInsts);
    std::vector<std::unique_ptr<RSampleData>> oldSamples = std::move(AllSamples);
    AllPresets.clear();
    AllInsts.clear();
    AllSamples.clear();
    FSS.Close();
    PHDR.clear();
    UndoStates.clear(); // the states copy the old objects

    // Kept in a local because a reader may set FileType itself. The reader is chosen by this type
    // and not by the file's extension.
    const uint8_t type = FileType;
    TSf2RawData raw;
    const TBankReaderEntry* reader = FindBankReaderByType(type);
    if (reader && RunBankReader(*reader, *this, FileName, raw)) {
        FileType = type;
        if (BuiltByBuildPresets(type)) BuildPresets(*this, raw);
    } else {
        FileType = ftype::Unreadable;
    }

    // Selections that point at old objects have to be dropped before those objects are freed
    // below, or they would dangle. This also happens after a failed read.
    ForgetPresets(*this, Addresses(oldPresets));
    TBankSelection& sel = Selection();
    if (Addresses(oldInsts).count(sel.SelectedInstrument)) sel.SelectedInstrument = nullptr;
    if (Addresses(oldSamples).count(sel.SelectedSample)) sel.SelectedSample = nullptr;
    // Layers point at instruments and splits at samples: free in that order.
    oldPresets.clear();
    oldInsts.clear();
    oldSamples.clear();

    FileAge0 = MyFileAge(FileName);
    Updated = true;
}

} // namespace tv
