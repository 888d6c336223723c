// The options' plug-in pages: one paint of a grid that lists 2 000 plug-ins (the rows in view
// of a 1000 x 600 grid), and the write of a folder section of 500 folders to the settings file.
#include "options/plugin_folders.h"
#include "options/ui/plugin_grid.h"

#include <QDir>
#include <QImage>

#include <string>

#include <benchmark/benchmark.h>

namespace {

void BM_PluginGridPaint(benchmark::State& state) {
    tv::TVstRecordList records;
    for (int i = 0; i < 2000; ++i) {
        auto r = std::make_unique<tv::TVstRecord>();
        r->Name = "Plugin" + std::to_string(i);
        r->UID = "PL" + std::to_string(i % 100);
        r->Version = "2400";
        r->EffName = "Internal name " + std::to_string(i);
        r->Vendor = "Vendor " + std::to_string(i % 17);
        r->FilePath = "/usr/lib/vst/folder" + std::to_string(i % 40) + "/" + r->Name + ".so";
        r->DLLType = tv::T64BIT;
        records.push_back(std::move(r));
    }
    tv::PluginGrid grid(records, "sgVSTEffs", "");
    grid.resize(1000, 600);
    grid.Reload();
    grid.SelectRecord(1999);
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PluginGridPaint)->Unit(benchmark::kMillisecond);

void BM_FolderSectionWrite(benchmark::State& state) {
    tv::FolderList folders;
    for (int i = 0; i < 500; ++i)
        folders.push_back(tv::MakeFolderLine("/home/user/vst/folder" + std::to_string(i), i % 2));
    const std::string ini = (QDir::tempPath() + "/plugin_pages_bench.ini").toStdString();
    for (auto _ : state) {
        const bool stored = tv::StoreFolderSection(ini, tv::kVstFoldersSection, folders);
        benchmark::DoNotOptimize(stored);
    }
    QFile::remove(QString::fromStdString(ini));
}
BENCHMARK(BM_FolderSectionWrite)->Unit(benchmark::kMillisecond);

} // namespace
