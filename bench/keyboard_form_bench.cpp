// The on-screen keyboard offscreen at screen scale 2: a full repaint with the range 48-72, the
// root 60 and a key drawn pressed (aim: 2 ms at most); a mouse press and release on a key to the
// two notes queued for the live engine (aim: 50 us for the press).
#include "core/common.h"
#include "editors/soundfont/keyboard/keyboard_form.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <vector>

#include <benchmark/benchmark.h>

namespace {

// A live engine that only queues.
class QueueingHost : public tv::KeyboardHost {
public:
    QueueingHost() { queued.reserve(1 << 20); }
    bool SongRenderRunning() override { return false; }
    bool LiveExists() override { return true; }
    bool StartLive() override { return true; }
    bool LivePlaysTrackSound() override { return true; }
    void PlayOneNote(const tv::engine::TCreateWaveEx&, int, int, int velocity, int note) override {
        if (queued.size() == queued.capacity()) queued.clear();
        queued.push_back(velocity << 8 | note);
    }
    void KeyOff(int) override {}
    bool IsNotePlaying(int) override { return false; }
    void StopLive() override {}
    int FocusedTrack() override { return 1; }
    int TrackChannel(int) override { return 0; }
    void ShowStatus(const std::string& text) override { status = text; }
    std::string IniFileName() override { return {}; }
    std::vector<int> queued;
    std::string status;
};

struct Keyboard {
    Keyboard() {
        tv::Common().ScreenScale = 2.0f;
        keys = std::make_unique<tv::TKeyboardForm>(host, nullptr);
        keys->resize(964 * 2, 50 * 2);
        keys->DrawRegion(48, 72, 60);
    }
    QueueingHost host;
    std::unique_ptr<tv::TKeyboardForm> keys;
};

void BM_KeyboardFullRepaint(benchmark::State& state) {
    Keyboard k;
    QImage screen(k.keys->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        k.keys->DrawRegion(48, 72, 60);
        k.keys->LiveNote = 64;
        k.keys->ShowKeyDown(true);
        k.keys->render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_KeyboardFullRepaint)->Unit(benchmark::kMillisecond);

void BM_KeyboardMousePressAndRelease(benchmark::State& state) {
    Keyboard k;
    const QPointF at(440 * 2, 45 * 2); // a white key low down
    for (auto _ : state) {
        QMouseEvent press(QEvent::MouseButtonPress, at, k.keys->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(k.keys.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, k.keys->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(k.keys.get(), &release);
    }
    benchmark::DoNotOptimize(k.host.queued.data());
}
BENCHMARK(BM_KeyboardMousePressAndRelease)->Unit(benchmark::kMicrosecond);

} // namespace
