/*
 * Exports presets of an open bank as SoundFont files holding one preset each. ExportPresets drives
 * the work: it forms a path from the preset's numbers and name, settles the overwrite question
 * through MayWrite, has BuildPresetBank fill a fresh bank and saves that bank. The overwrite
 * answer belongs to the loop and carries over between presets, so one export asks at most once. A
 * cancel, a failed build or a failed save ends the loop, which leaves the files already written in
 * place.
 */
#include "editors/soundfont/preset_export.h"

#include "banks/bank_edits.h"
#include "banks/sf2_writer.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <cstdio>
#include <string_view>

namespace tv {
namespace {

constexpr std::string_view kForbidden = "\\/*?\"<>|:";
constexpr const char* kFailed = "Oops! An exception occured. Cannot perform action";

enum class Overwrite { Ask, NoToAll, YesToAll };

// False when the file must be skipped; cancel is set when the export ends here.
bool MayWrite(const std::string& path, Overwrite& answer, bool& cancel) {
    // A path with no file yet may be written whatever the answer, even after No To All.
    if (!FileExists(path)) return true;
    if (answer == Overwrite::Ask) {
        const int r = MessageDlg("Overwrite existing file? (" + path + ") ", DlgType::Confirmation,
                                 mbCancel | mbNoToAll | mbYesToAll);
        if (r == mrNoToAll)
            answer = Overwrite::NoToAll;
        else if (r == mrYesToAll)
            answer = Overwrite::YesToAll;
        else
            cancel = true;
    }
    // After a cancel the answer is still Ask, so this is false too; the caller must look at cancel
    // to tell ending from skipping.
    return answer == Overwrite::YesToAll;
}

} // namespace

std::string PresetFileTitle(const std::string& name) {
    std::string title = name;
    // The cast keeps bytes from 0x80 up out of the control range where char is signed. "Bass/Pad:
    // 1" becomes "Bass_Pad_ 1".
    for (char& c : title)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f ||
            kForbidden.find(c) != std::string_view::npos)
            c = '_';
    return title;
}

std::string PresetFilePath(const std::string& folder, int bank, int program,
                           const std::string& name) {
    char prefix[16];
    // Pads to at least three digits, so bank 0, program 5 gives "000-005-".
    std::snprintf(prefix, sizeof prefix, "%.3d-%.3d-", bank, program);
    return folder + "/" + prefix + PresetFileTitle(name) + ".sf2";
}

std::unique_ptr<TSf2Riff> BuildPresetBank(const TSf2Riff& source, RPresetData& preset,
                                          const std::string& path,
                                          const std::function<void()>& afterLayer) {
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(path, false, false, true);
    if (!bank || bank->FileType == ftype::Unreadable) return nullptr;
    bank->ISNG = source.ISNG;
    bank->INAM = source.INAM;
    bank->IPRD = source.IPRD;
    bank->ISFT = source.ISFT;
    bank->ICOP = source.ICOP;
    bank->IROM = source.IROM;
    bank->ICRD = source.ICRD;
    bank->ICMT = source.ICMT;
    bank->IENG = source.IENG;
    RPresetData* copy = AddNewPreset(*bank, preset.PresetName, preset.Bank, preset.Preset);
    if (!copy) return nullptr;
    for (int l = 0; l < preset.numLayers(); ++l) {
        int row = 0;
        // Layer 0 goes into row 0 of the new preset and brings no instrument. A later layer needs
        // its instrument pasted into the new bank first, because AddLayer refers to that copy.
        if (l > 0) {
            bool reused = false;
            RInstData* inst = PasteInstrument(*bank, preset.Layers[size_t(l)].Inst, true, reused);
            row = AddLayer(copy, inst);
        }
        // A row of 0 for a later layer means none was added; its data is dropped rather than
        // written over row 0.
        if (l == 0 || row > 0) PasteLayerData(&preset, copy, l, row);
        if (afterLayer) afterLayer();
    }
    return bank;
}

int ExportPresets(const TSf2Riff& source, const std::vector<RPresetData*>& presets,
                  const std::string& folder, bool stopOnStop, const PresetExportHooks& hooks) {
    int saved = 0;
    Overwrite answer = Overwrite::Ask;
    for (RPresetData* preset : presets) {
        // Tested between presets, so one already begun is still written in full.
        if (stopOnStop && hooks.Stopped && hooks.Stopped()) break;
        if (!preset) continue;
        std::string path = PresetFilePath(folder, preset->Bank, preset->Preset, preset->PresetName);
        bool cancel = false;
        // Two presets with equal numbers and title share a path, so the second meets the first
        // one's file here.
        if (!MayWrite(path, answer, cancel)) {
            if (cancel) break;
            continue;
        }
        if (hooks.Processing) hooks.Processing("Processing " + path);
        if (hooks.ProcessMessages) hooks.ProcessMessages();
        std::unique_ptr<TSf2Riff> bank =
            BuildPresetBank(source, *preset, path, hooks.ProcessMessages);
        if (!bank) {
            MessageDlg(kFailed, DlgType::Error, mbOK);
            break;
        }
        bank->newFile = false;
        bool snapshot = false;
        if (SaveSoundFont(*bank, path, false, true, false, false, snapshot) != save::Written) {
            MessageDlg(kFailed, DlgType::Error, mbOK);
            break;
        }
        ++saved;
    }
    return saved;
}

} // namespace tv
