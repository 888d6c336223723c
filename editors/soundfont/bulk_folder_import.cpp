// The folder import's groups: free bank:program, instrument, preset and its layer, then the
// one-key splits of up to 128 files.
#include "editors/soundfont/bulk_folder_import.h"

#include "banks/bank_edits.h"
#include "banks/generators.h"
#include "banks/preset_queries.h"
#include "banks/wav_import.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/bulk_folder_keys.h"
#include "platform/ui_host.h"

#include <filesystem>

namespace tv {
namespace {

// Makes one numbered group after another. It keeps references, so the bank, base name, steps and
// result must outlive it; the current instrument and the preset name last from one Open to the
// next.
class GroupMaker {
public:
    GroupMaker(TSf2Riff& bank, const std::string& base, FolderImportSteps& steps,
               FolderImportResult& result)
        : bank_(bank), base_(base), steps_(steps), result_(result) {}

    // Changes with each Open, so it has to be read again after a new group was opened.
    RInstData* Instrument() const { return inst_; }

    // The free bank:program and the preset name come first, so that a missing slot or a
    // cancelled name leaves nothing behind.
    bool Open(int k) {
        // With base "Kit", group 2 makes the instrument "Kit2"; the preset name gets the same
        // number.
        const std::string number = std::to_string(k);
        uint16_t bankNumber = 0, program = 0;
        if (!GetFreeBankPreset(bank_, bankNumber, program)) {
            MessageDlg("No empty preset slot found!", DlgType::Error, mbOK);
            return false;
        }
        // The name is asked for once, at the first group; later groups reuse it with their own
        // number. A missing callback counts as a cancel.
        if (!name_) {
            name_ = steps_.PresetName ? steps_.PresetName() : std::nullopt;
            if (!name_) return false;
        }
        // Cleared so that the check below can't take the previous group's instrument for a new
        // one.
        inst_ = nullptr;
        steps_.Write([&] { inst_ = CreateInstrument(bank_, base_ + number, false); });
        if (!inst_) return false;
        steps_.InstrumentMade(inst_);
        result_.TookSlot = true;
        result_.Bank = bankNumber;
        result_.Program = program;
        RPresetData* preset = nullptr;
        steps_.Write([&] {
            preset = AddNewPreset(bank_, *name_ + number, bankNumber, program);
            if (preset) AddLayer(preset, inst_);
        });
        if (!preset) return false;
        steps_.PresetMade(preset);
        // Set last, so a group counts when both its instrument and its preset exist.
        result_.Groups = k;
        return true;
    }

private:
    TSf2Riff& bank_;
    const std::string& base_;
    FolderImportSteps& steps_;
    FolderImportResult& result_;
    RInstData* inst_ = nullptr;
    std::optional<std::string> name_;
};

} // namespace

// Completed becomes true for an empty list or after the last file. When a group can't be opened
// the function returns early with Completed false, and what was made before stays in the bank, as
// no undo is done here.
FolderImportResult ImportFolderFiles(TSf2Riff& bank, const std::string& base,
                                     const std::vector<std::string>& files,
                                     FolderImportSteps& steps) {
    FolderImportResult result;
    // Without a file to add nothing is made.
    result.Completed = files.empty();
    if (files.empty()) return result;
    GroupMaker group(bank, base, steps, result);
    int k = 1;
    // Opened ahead of the loop so that the first sample already has an instrument to go to.
    if (!group.Open(k)) return result;
    FolderKeyCounter keys;
    for (const std::string& file : files) {
        RSampleData *left = nullptr, *right = nullptr;
        int made = 0;
        steps.Write([&] { made = ImportWavSample(bank, file, left, right); });
        // A skipped file uses up no key.
        if (made <= 0 || !left) continue;
        // Asked after the import, so that a later group is opened just when a sample is there for
        // it; k grows only in that case.
        if (keys.OpensGroup() && !group.Open(++k)) return result;
        RInstData* inst = group.Instrument();
        const auto key = static_cast<uint8_t>(keys.Key());
        steps.Write([&] {
            // Both channels of a stereo file get a split of their own on the same key.
            for (RSampleData* sample : {left, made == 2 ? right : nullptr}) {
                if (!sample) continue;
                const int split = CreateNewSplit(inst, sample);
                // Split 0 is the global zone, which must not receive a key range meant for one
                // sample.
                if (split <= 0) continue;
                // Key 60, for example, gets the range 60 to 60 and root key 60, so the sample
                // sounds on that key alone and is not transposed.
                SetIGENValue(inst, split, gen::keyRange, MakeRange(key, key));
                SetIGENValue(inst, split, gen::overridingRootKey, key);
            }
        });
        // Advanced once per imported file, not per channel, and after Key was read for it.
        keys.Added();
        result.LastFolder = std::filesystem::path(file).parent_path().string();
    }
    result.Completed = true;
    return result;
}

} // namespace tv
