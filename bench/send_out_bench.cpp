// The MIDI send-out thread against the song clock: 2,000 events (1,000 short notes, 12.5 ms
// apart at 120 BPM) to a loopback port. Reports the lateness of each message against its due
// time (median and 99th percentile, ms) and the process's CPU time over the wall time (% of
// one core). One run takes about 12.5 s.
#include "core/song.h"
#include "engine/midi_out/external_ports.h"
#include "engine/midi_out/send_out_thread.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <deque>
#include <thread>

namespace {

using namespace tv;
using namespace tv::engine;

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_SendOutLateness(benchmark::State& state) {
    constexpr int kNotes = 1000, kStep = 12, kLength = 6; // ticks at PPQN 480
    constexpr double kMsPerTick = 500000 * 0.001 / 480;
    SongGlobals& song = Song();
    song.NumTracks = 1;
    song.TrackInfo[1].MidiChnl = 0;
    song.TrackInfo[1].MidiOutPort = 1;
    std::deque<TrackDataRec> records;
    std::vector<TrackDataRec*> events;
    for (int i = 0; i < kNotes; ++i)
        for (uint8_t status : {uint8_t(kNoteOn), uint8_t(0x80)}) {
            TrackDataRec& e = records.emplace_back();
            e.When = i * kStep + (status == kNoteOn ? 0 : kLength);
            e.Ctrl = status;
            e.Note = uint8_t(40 + i % 40);
            e.Vel = 100;
            e.Trck = 1;
            events.push_back(&e);
        }
    for (auto _ : state) {
        auto capture = std::make_shared<MidiCapture>();
        RenderSettings settings;
        TExternalPorts ports(settings, ExternalPortOptions{LoopbackMidiOuts(capture, 1), {}});
        ports.OpenTrackPort(1);
        SendOutSong s;
        s.Events = events;
        const double cpu0 = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        TSendOutThread thread(s, ports);
        while (!thread.Ended())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = CpuSeconds() - cpu0;
        const auto messages = capture->Messages();
        std::vector<double> late;
        for (size_t i = 0; i < messages.size() && i < events.size(); ++i) {
            const double at =
                std::chrono::duration<double, std::milli>(messages[i].At - start).count();
            late.push_back(at - events[i]->When * kMsPerTick);
        }
        std::sort(late.begin(), late.end());
        state.counters["messages"] = double(messages.size());
        state.counters["late_median_ms"] = late.empty() ? 0 : late[late.size() / 2];
        state.counters["late_p99_ms"] = late.empty() ? 0 : late[late.size() * 99 / 100];
        state.counters["cpu_percent"] = cpu * 100 / wall;
    }
}
BENCHMARK(BM_SendOutLateness)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
