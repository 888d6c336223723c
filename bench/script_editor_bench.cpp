// The script editor: LoadFiles over a folder of 200 scripts (list, interface search and menu
// entries; aim 200 ms), and a 10 000-line script put into the editor with its colouring (aim
// 150 ms).
#include "options/ui/jv_macros_form.h"
#include "options/ui/script_editor_view.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

namespace {

// A script of the usual shape: three offered procedures, each walking a track.
std::string ScriptText(int n, int procedures, int bodyLines) {
    std::string text = "unit Script" + std::to_string(n) + ";\n\ninterface\n\n";
    for (int p = 0; p < procedures; ++p)
        text += "procedure Step_" + std::to_string(p) + ";\n";
    text += "\nimplementation\n\n";
    for (int p = 0; p < procedures; ++p) {
        text += "{ step " + std::to_string(p) + " }\nprocedure Step_" + std::to_string(p) +
                ";\nvar\n  md: RMidiData;\nbegin\n";
        for (int l = 0; l < bodyLines; ++l)
            text += "  if md.GetFirstEvent(" + std::to_string(l) +
                    ", 0) > 0 then Debug('track ', 12, ' done');\n";
        text += "end;\n\n";
    }
    return text + "end.\n";
}

std::string BenchFolder(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    const auto folder = std::filesystem::path(tmp ? tmp : "/tmp") / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

void BM_LoadFiles200Scripts(benchmark::State& state) {
    std::string folder = BenchFolder("tonvale-script-bench");
    for (int n = 0; n < 200; ++n)
        std::ofstream(folder + "script" + std::to_string(1000 + n) + ".pas")
            << ScriptText(n, 1 + n % 5, 12);
    const std::string ini = folder + "Tonvale.ini";
    for (auto _ : state) {
        state.PauseTiming();
        QMenu menu;
        menu.addAction("Editor");
        menu.addAction("Help");
        tv::TJVMacrosForm form(folder, folder, ini);
        form.hooks.ScriptMenu = [&menu] { return &menu; };
        state.ResumeTiming();
        form.LoadFiles();
        benchmark::DoNotOptimize(menu.actions().size());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadFiles200Scripts)->Unit(benchmark::kMillisecond);

void BM_OpenLargeScriptHighlighted(benchmark::State& state) {
    const QString text = QString::fromStdString(ScriptText(1, 100, 95)); // about 10 000 lines
    for (auto _ : state) {
        state.PauseTiming();
        tv::ScriptEditorView view;
        view.resize(700, 500);
        QApplication::processEvents(); // the colouring's first pass is behind it
        state.ResumeTiming();
        view.setPlainText(text);
        benchmark::DoNotOptimize(view.document()->blockCount());
    }
    state.counters["lines"] = double(text.count('\n'));
}
BENCHMARK(BM_OpenLargeScriptHighlighted)->Unit(benchmark::kMillisecond);

// The same text in a plain text view without colouring or gutter: the colouring's share.
void BM_OpenLargeScriptPlain(benchmark::State& state) {
    const QString text = QString::fromStdString(ScriptText(1, 100, 95));
    for (auto _ : state) {
        state.PauseTiming();
        QPlainTextEdit view;
        view.resize(700, 500);
        QApplication::processEvents();
        state.ResumeTiming();
        view.setPlainText(text);
        benchmark::DoNotOptimize(view.document()->blockCount());
    }
}
BENCHMARK(BM_OpenLargeScriptPlain)->Unit(benchmark::kMillisecond);

} // namespace
