// The SoundFont editor's folder browser and preset cache: the first click on FluidR3_GM.sf2 in
// the folder tree (read, file information, its preset nodes; target 600 ms), loading a cache of
// 50 entries in 5 files (target 500 ms), and a click on a cache entry whose bank the browser
// holds already (target 20 ms). Offscreen platform.
#include "banks/sf2_pool.h"
#include "editors/soundfont/preset_cache.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/file_util.h"

#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace tv;

// The trailing slash lets the two paths below be made by plain joining. The constants are
// initialised from top to bottom, so this one has to stay first.
const std::string kFolder = "/usr/share/sounds/sf2/";
const std::string kFluid = kFolder + "FluidR3_GM.sf2";
const std::string kTim = kFolder + "TimGM6mb.sf2";

// An editor with its own settings folder, emptied first.
struct Editor {
    // Declared before the form, so it is destroyed after it: the form's host holds a pointer to
    // this pool.
    TSf2Pool pool;
    std::string dir;
    std::unique_ptr<TBrelundForm> form;
    // The name keeps the benchmarks' folders apart. Only program/ is created here; user/ is left
    // for the code that writes there.
    explicit Editor(const std::string& name) : dir("/tmp/tv_sf_browser_bench/" + name + "/") {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "program");
    }
    // The store lives in the user folder when the program folder holds none.
    DalmikStore Store() const {
        // Uses the same two folders that Make hands to the host, so entries written here before
        // Make are in the settings the new editor is given.
        return DalmikStore(ChooseDalmikStore(dir + "program/", dir + "user/"));
    }
    // The assignment builds the new form before it drops the old one. The loops therefore reset
    // the form first, so that two editors never share the pool. The returned reference is valid
    // until that reset.
    TBrelundForm& Make() {
        SfEditorHost host;
        host.ProgramFolder = dir + "program/";
        host.UserFolder = dir + "user/";
        host.Pool = &pool;
        form = std::make_unique<TBrelundForm>(std::move(host));
        return *form;
    }
};

// Adds up wall time apart from the library's own timer, so the counters hold the measured call
// alone and not the cost of pausing and resuming.
double Millis(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_BrowserFirstClickFluidR3(benchmark::State& state) {
    if (!FileExists(kFluid)) return state.SkipWithError("FluidR3_GM.sf2 not installed");
    Editor e("click");
    // Written before the first form is made, so the folder is already in the history when the tree
    // is built.
    e.Store().WriteString("FolderHistory SF2", "0", kFolder);
    double total = 0;
    size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TBrelundForm& ed = e.Make();
        ed.BuildFolderTree();
        BankTreeModel* model = ed.TreeModel(kBrowserSlot);
        const TreeNode* file = nullptr;
        for (const auto& node : model->Root(0)->Children)
            if (node->Data.Name == "FluidR3_GM.sf2") file = node.get();
        if (!file) return state.SkipWithError("FluidR3_GM.sf2 not listed");
        // The click handler takes no argument, so the file has to be the tree's current node
        // before it runs. Selecting it stays outside the timing.
        ed.Tree(kBrowserSlot)->setCurrentIndex(model->IndexOf(file));
        state.ResumeTiming();
        total += Millis([&] { ed.twSf2FileClick(); });
        // Read before the form is reset, because the node belongs to the form's model and goes
        // with it.
        nodes = file->Children.size();
        state.PauseTiming();
        e.form.reset();
        state.ResumeTiming();
    }
    state.counters["first_click_ms"] = total / double(state.iterations());
    state.counters["preset_nodes"] = double(nodes);
}

void BM_LoadPresetCache50Entries(benchmark::State& state) {
    if (!FileExists(kTim)) return state.SkipWithError("TimGM6mb.sf2 not installed");
    Editor e("cache");
    {
        DalmikStore store = e.Store();
        AddCacheGroup(store, "Bench");
        for (int f = 0; f < 5; ++f) {
            const std::string copy = e.dir + "bank" + std::to_string(f) + ".sf2";
            // copy_file throws if the target exists; the constructor's emptying of the folder is
            // what lets a second run pass.
            std::filesystem::copy_file(kTim, copy);
            for (int p = 0; p < 10; ++p)
                PinCachedPreset(store, "Bench", copy, 0, p);
        }
    }
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TBrelundForm& ed = e.Make();
        state.ResumeTiming();
        total += Millis([&] { ed.LoadPresetCache(); });
        // Five files with ten presets each must give 50 entries. A cache that loaded fewer would
        // otherwise pass as a faster one.
        if (ed.CacheModel()->Root(0)->Children.size() != 50)
            return state.SkipWithError(
                ("entries missing: " + std::to_string(ed.CacheModel()->Root(0)->Children.size()))
                    .c_str());
        state.PauseTiming();
        e.form.reset();
        state.ResumeTiming();
    }
    state.counters["load_ms"] = total / double(state.iterations());
}

void BM_CacheClickOpenBank(benchmark::State& state) {
    if (!FileExists(kFluid)) return state.SkipWithError("FluidR3_GM.sf2 not installed");
    Editor e("entry");
    {
        DalmikStore store = e.Store();
        AddCacheGroup(store, "Bench");
        PinCachedPreset(store, "Bench", kFluid, 0, 0);
        PinCachedPreset(store, "Bench", kFluid, 0, 40);
    }
    TBrelundForm& ed = e.Make();
    ed.LoadPresetCache();
    const TreeNode* group = ed.CacheModel()->Root(0);
    // Selects the entry, then calls the handler, as it reads the current entry. Both steps count
    // towards the click time.
    auto click = [&](size_t entry) {
        ed.CacheTree()->setCurrentIndex(ed.CacheModel()->IndexOf(group->Children[entry].get()));
        ed.twPresetCacheClick();
    };
    click(0); // the bank opens once
    double total = 0;
    // Entry 0 was just clicked, so the loop starts at 1 and the XOR alternates 1, 0, 1, 0: each
    // click moves to the other preset of the same bank.
    size_t entry = 1;
    for (auto _ : state) {
        total += Millis([&] { click(entry); });
        entry ^= 1;
    }
    state.counters["click_ms"] = total / double(state.iterations());
}

BENCHMARK(BM_BrowserFirstClickFluidR3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadPresetCache50Entries)->Unit(benchmark::kMillisecond)->Iterations(5);
// An even count gives both entries 25 clicks each.
BENCHMARK(BM_CacheClickOpenBank)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
