// The wave view on a 10-minute 44.1 kHz sample (26,460,000 values): a repaint of a 1,600 × 400
// box at 1:1 and 1:64 and while scrolling (target 16 ms each), the min/max pyramid (target
// 150 ms in 30 % of the wave's memory), one cursor step (target 1 ms) and the player's share of
// one core during a 10 s looped play on the real-time null device (target 2 %).
#include "editors/soundfont/ui/wave_paint_box.h"
#include "editors/soundfont/ui/wave_view.h"
#include "editors/soundfont/wave_pyramid.h"
#include "platform/audio_null.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using namespace tv;

constexpr size_t kValues = 26'460'000;

const std::vector<int16_t>& TenMinutes() {
    static const std::vector<int16_t> wave = [] {
        std::vector<int16_t> v(kValues);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = int16_t(
                std::lround(20000 * std::sin(double(i) * 0.031) * std::sin(double(i) * 1e-5)));
        return v;
    }();
    return wave;
}

struct View {
    TWaveView view;
    QImage image{1600, 400, QImage::Format_ARGB32_Premultiplied};
    View() {
        WaveViewSample s;
        s.Wave = TenMinutes();
        s.WorkingLength = int64_t(kValues);
        s.Loop = {1'000'000, 1'500'000};
        s.StopPosition = int64_t(kValues);
        view.PaintBox1->setFixedSize(1600, 400);
        view.resize(2000, 500);
        view.show();
        view.ShowSample(s);
        QApplication::processEvents();
    }
    void Render() {
        view.Repaint();
        view.PaintBox1->render(&image);
    }
};

void BM_WaveRepaint(benchmark::State& state) {
    View v;
    const int level = int(state.range(0));
    while (v.view.Viewport().Level < level)
        v.view.btnZoomIn->click();
    for (auto _ : state)
        v.Render();
}

void BM_WaveRepaintWhileScrolling(benchmark::State& state) {
    View v;
    for (int i = 0; i < 6; ++i)
        v.view.btnZoomIn->click();
    QScrollBar& bar = *v.view.ScrollBar1;
    for (auto _ : state) {
        bar.setValue(bar.value() + bar.pageStep() > bar.maximum() ? 0
                                                                  : bar.value() + bar.pageStep());
        v.Render();
    }
}

void BM_PyramidBuild(benchmark::State& state) {
    const auto& wave = TenMinutes();
    WavePyramid pyr;
    for (auto _ : state)
        pyr.Build(wave);
    state.counters["memory_%"] = 100.0 * double(pyr.LevelBytes()) / double(wave.size() * 2);
}

void BM_CursorStep(benchmark::State& state) {
    View v;
    v.Render();
    int x = 0;
    for (auto _ : state) {
        const int old = x;
        x = (x + 1) % 1600;
        v.view.PaintBox1->SetCursorX(x);
        v.view.PaintBox1->render(&v.image, QPoint(), QRegion(old, 0, 2, 400));
    }
}

void BM_PlayerLoopedLoad(benchmark::State& state) {
    View v;
    v.view.MakeDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
    };
    v.view.cbLooped->setChecked(true);
    const auto seconds = std::chrono::seconds(state.range(0));
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        v.view.Play(); // the copy of the channel data is taken here, before the thread runs
        const std::clock_t c0 = std::clock();
        const auto w0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - w0 < seconds)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        v.view.Stop();
        cpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    // The process's time besides the sleeping window thread: the player and the device's pump.
    state.counters["cpu_%"] = 100.0 * cpu / wall;
}

} // namespace

BENCHMARK(BM_WaveRepaint)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveRepaintWhileScrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerLoopedLoad)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);
