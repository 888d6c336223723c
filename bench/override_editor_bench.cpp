// The override editor and the track grid's "Sound File" menu: the program tree of a name list
// of 870 rows built (budget 100 ms); the menu built with 40 history files and 20 banks in the
// pool (budget 20 ms); and "Close" with changed overrides looking up all 255 tracks of an
// opened song again (budget 300 ms).
#include "bench/app_main_window.h"

#include "app/tracks/sf2_files_menu.h"
#include "banks/override_table.h"
#include "banks/sf2_history.h"
#include "banks/sf2_pool.h"
#include "banks/ui/sf2_override_form.h"
#include "core/common.h"
#include "core/song.h"
#include "tests/support/smf_builder.h"

#include <QAbstractItemModel>
#include <QMenu>
#include <QTreeView>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;
using tv::bench::kTimGm6mb;

// 870 rows: every program in seven bank variations, the rest in an eighth.
std::string NameList870() {
    // The list's first four lines are its header.
    std::string text = "# MIDI Instruments (Voices)\n# type (GM=0, GS=1, Roland SC-88=2, MT-32=3, "
                       "XG=4)\n# patch number(+1,), Bank Select MSB, LSB, instrument name\n#\n";
    for (int i = 0; i < 870; ++i)
        text += std::to_string(i % 5) + ", " + std::to_string(i % 128 + 1) + ", " +
                std::to_string(i / 128) + ", 0, Instrument " + std::to_string(i) + "\n";
    return text;
}

void BM_OverrideProgramTree870(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / "tv_override_tree_bench";
    fs::create_directories(root);
    tv::TOverrideTable table;
    table.IniFileName = (root / "Tonvale.ini").string();
    table.OvrFile = (root / "tree.sf2ovr").string();
    table.DataFolder = root.string() + "/";
    table.LoadNames(NameList870());
    tv::TSf2OverrideForm form(table);
    for (auto _ : state) {
        form.BuildProgramTree();
        benchmark::DoNotOptimize(form.VT->model());
    }
    size_t rows = 0;
    for (const auto& program : table.AllBanksPresets)
        rows += program.size();
    state.counters["rows"] = double(rows);
    fs::remove_all(root);
}
BENCHMARK(BM_OverrideProgramTree870)->Unit(benchmark::kMillisecond);

// 255 tracks on the 16 channels, each with a program and one note.
std::string Song255Tracks() {
    std::vector<tv::test::SmfTrack> tracks(255);
    for (int t = 0; t < 255; ++t) {
        const int chnl = t % 16;
        tracks[size_t(t)].Program(0, chnl, t % 128).NoteOn(0, chnl, 60, 90).NoteOff(96, chnl, 60);
        tracks[size_t(t)].EndOfTrack();
    }
    const std::string path = (fs::temp_directory_path() / "tv_255_tracks_bench.mid").string();
    tv::test::WriteFile(path, tv::test::SmfFile(1, 96, tracks));
    return path;
}

void BM_SoundFileMenu40History20Banks(benchmark::State& state) {
    if (!fs::exists(kTimGm6mb)) return state.SkipWithError("TimGM6mb is not installed");
    tv::bench::BenchMainWindow app({Song255Tracks()});
    const fs::path files = fs::temp_directory_path() / "tv_sound_file_menu_bench";
    fs::remove_all(files);
    fs::create_directories(files);
    // 20 banks in use by tracks 1..20, each its own link to TimGM6mb.
    for (int t = 1; t <= 20; ++t) {
        const std::string link = (files / ("bank" + std::to_string(t) + ".sf2")).string();
        fs::create_symlink(kTimGm6mb, link);
        tv::TProgsRec& prog = tv::Song().TrackInfo[size_t(t)].Progs.front();
        prog.Sf2 = tv::Sf2Pool().GetSF(link, false, true);
        prog.Sf2Orig = link;
    }
    std::vector<std::string> history;
    for (int i = 0; i < 40; ++i) {
        history.push_back((files / ("history" + std::to_string(i) + ".sf2")).string());
        std::ofstream(history.back()) << "RIFF";
    }
    tv::WriteSf2History(tv::Common().IniFileName, history);
    tv::Sf2FilesMenu& menu = tv::Sf2FilesMenuOf(*app.main);
    for (auto _ : state)
        menu.pmSf2FilesPopup();
    state.counters["items"] = double(menu.pmSf2Files->actions().size());
    if (menu.pmSf2Files->actions().size() < 60) state.SkipWithError("history or banks missing");
    fs::remove_all(files);
}
BENCHMARK(BM_SoundFileMenu40History20Banks)->Unit(benchmark::kMillisecond);

void BM_OverrideCloseReassigns255Tracks(benchmark::State& state) {
    if (!fs::exists(kTimGm6mb)) return state.SkipWithError("TimGM6mb is not installed");
    tv::bench::BenchMainWindow app({Song255Tracks()});
    auto* form = app.main->Windows.Get<tv::TSf2OverrideForm>();
    if (!form) return state.SkipWithError("no override editor");
    if (tv::Song().NumMidiTracks < 255) return state.SkipWithError("song not opened");
    for (auto _ : state) {
        tv::Overrides().OverridesChanged = true; // as a row edit leaves it
        form->CloseClick();
    }
    state.counters["tracks"] = double(tv::Song().NumMidiTracks);
}
BENCHMARK(BM_OverrideCloseReassigns255Tracks)->Unit(benchmark::kMillisecond);

} // namespace
