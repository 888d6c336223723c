// The SoundFont editor on TimGM6mb with the first preset's instrument grown to 128 splits and
// made current: the setting of the editor benchmarks that load or draw many splits.
#pragma once
#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/brelund_form.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tv::bench {

struct EditorWith128Splits {
    static constexpr const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    TSf2Pool pool;
    std::unique_ptr<TBrelundForm> editor;
    RInstData* inst = nullptr;
    bool ok = false;

    explicit EditorWith128Splits(const std::string& folder) {
        SfEditorHost host;
        host.ProgramFolder = host.UserFolder = folder;
        std::filesystem::create_directories(folder);
        host.Pool = &pool;
        editor = std::make_unique<TBrelundForm>(std::move(host));
        ok = std::filesystem::exists(kBank) && editor->OpenSoundFont(kBank, false);
        if (!ok) return;
        inst = editor->Slots()[0].Sf2File->AllPresets[0]->Layers[1].Inst;
        const RInstGenList model = inst->SplitIGENs[1];
        inst->SplitIGENs.resize(129, model);
        Selection().SelectedInstrument = inst;
    }
};

} // namespace tv::bench
