// Undo and the tree click of the SoundFont editor on FluidR3_GM.sf2: restoring the state of a
// generator edit (target 1 ms) and the whole Undo command with its branches rebuilt (target
// 150 ms), restoring a state of all samples, instruments and presets (target 500 ms), and a
// click on a preset node (target 10 ms). Offscreen platform.
#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "banks/undo_states.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"

#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace tv;

const char* kBank = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

struct Opened {
    TSf2Pool pool;
    std::unique_ptr<TBrelundForm> editor;
    bool ok = false;
    Opened() {
        SfEditorHost host;
        host.ProgramFolder = host.UserFolder = "/tmp/tv_sf_editor_undo_bench/";
        std::filesystem::create_directories(host.ProgramFolder);
        host.Pool = &pool;
        editor = std::make_unique<TBrelundForm>(std::move(host));
        ok = std::filesystem::exists(kBank) && editor->OpenSoundFont(kBank, false);
    }
    TSf2Riff& Bank() { return *editor->Slots()[0].Sf2File; }
    // A generator edit of the first preset's instrument, with its state.
    void EditGenerator() {
        RInstData* inst = Bank().AllPresets[0]->Layers[1].Inst;
        Selection().SelectedInstrument = inst;
        editor->AddUndo(nullptr, TUndoActions::UndoEditInstr);
        SetIgen(inst->SplitIGENs.back(), 8, 5000);
        Bank().FChanged = true;
    }
};

double Millis(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_UndoGeneratorEdit(benchmark::State& state) {
    Opened o;
    if (!o.ok) return state.SkipWithError("FluidR3_GM.sf2 not installed or not opened");
    double restore = 0, command = 0;
    for (auto _ : state) {
        o.EditGenerator();
        restore += Millis([&] { RestoreUndoState(o.Bank()); });
        o.EditGenerator();
        command += Millis([&] { o.editor->Undo1Click(); });
    }
    state.counters["state_ms"] = restore / double(state.iterations());
    state.counters["command_ms"] = command / double(state.iterations());
}

// The bank model alone: the editor's trees would still name the objects the restore replaced.
void BM_UndoAllState(benchmark::State& state) {
    if (!std::filesystem::exists(kBank)) return state.SkipWithError("FluidR3_GM.sf2 not installed");
    auto bank = TSf2Riff::Create(kBank, false, false);
    for (auto _ : state) {
        state.PauseTiming();
        SaveUndoState(*bank, TUndoActions::UndoAll);
        state.ResumeTiming();
        RestoreUndoState(*bank);
    }
}

void BM_TreeClickOnPreset(benchmark::State& state) {
    Opened o;
    if (!o.ok) return state.SkipWithError("FluidR3_GM.sf2 not installed or not opened");
    TBrelundForm& ed = *o.editor;
    const TreeNode* root = ed.TreeModel(0)->Root(2);
    size_t i = 0;
    for (auto _ : state) {
        ed.SelectNode(ed.Tree(0), root->Children[i++ % root->Children.size()].get());
    }
}

BENCHMARK(BM_UndoGeneratorEdit)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_UndoAllState)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TreeClickOnPreset)->Unit(benchmark::kMillisecond);

} // namespace
