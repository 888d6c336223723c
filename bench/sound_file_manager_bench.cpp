// The sound-file manager and the group-file editor: "Search now" over a folder of 100 bank
// files (links to Debian's TimGM6mb and FluidR3_GM, half each) with the longest gap between
// two turns of the event loop (`max_gap_ms`; budgets 1.5 s and 100 ms), and "Save" of a group
// whose 128 melodic and 16 drum rows all name a member (budget 50 ms).
#include "banks/group_rows.h"
#include "banks/sound_file_manager.h"
#include "banks/ui/group_file_form.h"
#include "banks/ui/sf_manager_form.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Times two jobs of the bank windows through their forms, with no user at the screen. Each
// benchmark builds its files in its own folder under the temporary directory, registers a GapMeter
// as the user-interface host, drives a form, and removes the folder at the end of a full run.
// Calls made to the host while a form works land in the meter, which answers message boxes at once
// and notes each turn of the event loop.
const char* kBanks[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                        "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

// Answers every box with its default and notes the longest time between two event-loop turns.
class GapMeter : public tv::UiHost {
public:
    GapMeter() { tv::SetUiHost(this); }
    // Unregisters the host so that no pointer to a destroyed meter stays behind.
    ~GapMeter() override { tv::SetUiHost(nullptr); }
    int ShowMessage(const tv::MessageRequest& request) override {
        return tv::DefaultAnswer(request);
    }
    void SetStatusText(int, const std::string&) override {}
    void SetBusy(bool) override {}
    void ProcessMessages() override {
        Turn();
        QApplication::processEvents();
    }
    void Start() { last_ = Clock::now(); }
    // Closes the gap since the previous mark and opens the next one: with marks at 0, 30 and 110
    // ms the gaps are 30 and 80, so maxGap ends at 80 ms. ProcessMessages calls this before it
    // processes events, so the time those events take counts toward the following gap.
    void Turn() {
        const Clock::time_point now = Clock::now();
        maxGap = std::max(maxGap, now - last_);
        last_ = now;
    }
    Clock::duration maxGap{};

private:
    Clock::time_point last_ = Clock::now();
};

bool BanksPresent() {
    return std::all_of(std::begin(kBanks), std::end(kBanks),
                       [](const char* p) { return fs::exists(p); });
}

void BM_SearchFolderOf100Banks(benchmark::State& state) {
    if (!BanksPresent()) return state.SkipWithError("TimGM6mb or FluidR3_GM is not installed");
    const fs::path root = fs::temp_directory_path() / "tv_sound_file_manager_bench";
    // Links left by an interrupted run would make create_symlink throw.
    fs::remove_all(root);
    fs::create_directories(root / "banks");
    for (int i = 0; i < 100; ++i)
        fs::create_symlink(kBanks[i % 2], root / "banks" / ("bank" + std::to_string(i) + ".sf2"));
    tv::TSoundFileManager manager;
    manager.IniFileName = (root / "Tonvale.ini").string();
    manager.Folders.push_back({(root / "banks").string() + "/", false, true});
    tv::TSFManagerForm form(manager);
    GapMeter meter;
    Clock::duration worstGap{};
    for (auto _ : state) {
        meter.maxGap = {};
        // Restarts the clock so that time spent outside UpdateList is not taken for a gap.
        meter.Start();
        form.UpdateList();
        // Counts the stretch from the last event-loop turn to the return of UpdateList; without
        // it, a search that never turned the loop would report 0.
        meter.Turn();
        worstGap = std::max(worstGap, meter.maxGap);
    }
    if (form.lvSFFiles->topLevelItemCount() != 100) state.SkipWithError("not every file found");
    state.counters["max_gap_ms"] = std::chrono::duration<double, std::milli>(worstGap).count();
    // Deletes the links themselves; remove_all does not follow them to the installed banks.
    fs::remove_all(root);
}
BENCHMARK(BM_SearchFolderOf100Banks)->Unit(benchmark::kMillisecond);

void BM_SaveGroupOf144Rows(benchmark::State& state) {
    if (!fs::exists(kBanks[0])) return state.SkipWithError("TimGM6mb is not installed");
    const fs::path root = fs::temp_directory_path() / "tv_group_file_bench";
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string group = (root / "all.tvgrp").string();
    {
        tv::MemIniFile ini(group);
        for (bool drums : {false, true}) {
            std::vector<tv::TGroupRow> rows(drums ? tv::kDrumRows : tv::kMelodicRows);
            for (size_t r = 0; r < rows.size(); ++r) {
                rows[r].Path = kBanks[0];
                rows[r].FileName = "TimGM6mb.sf2";
                rows[r].PresetName = "Preset " + std::to_string(r);
                rows[r].Volume = "100";
                rows[r].Bank = drums ? 128 : 0;
                rows[r].Prst = tv::GroupRowProgram(drums, int(r));
            }
            tv::WriteGroupRows(ini, drums, rows);
        }
        if (!ini.UpdateFile()) return state.SkipWithError("group file not written");
    }
    // Declared before the form and so destroyed after it, which gives the form a host for its
    // whole life.
    GapMeter answers;
    tv::TGroupFileForm form;
    form.GrpFile = group;
    form.OpenGroup();
    // Saving an empty group would give a misleading time, so the run stops here. The test for
    // empty comes first because front() needs a row.
    if (form.Rows(0).empty() || !form.Rows(0).front().HasFile())
        return state.SkipWithError("group not read");
    for (auto _ : state)
        form.btnSave->click();
    fs::remove_all(root);
}
BENCHMARK(BM_SaveGroupOf144Rows)->Unit(benchmark::kMillisecond);

} // namespace
