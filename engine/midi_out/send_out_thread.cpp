#include "engine/midi_out/send_out_thread.h"

#include "core/song.h"
#include "engine/midi_out/external_ports.h"
#include "engine/render/merged_list.h"
#include "platform/crash/guarded_thread.h"

#include <algorithm>

namespace tv::engine {
namespace {

// The longest sleep between looks at the list: pauses, seeks and the end are seen this soon.
constexpr double kPollMs = 5;

double MsPerTick(int32_t tempo, int ppqn) {
    return double(tempo) * 0.001 / std::max(1, ppqn);
}

} // namespace

TSendOutThread::TSendOutThread(SendOutSong song, TExternalPorts& ports)
    : song_(std::move(song)), ports_(ports) {
    RestartStopwatch();
    thread_ = std::thread([this] {
        RunGuarded("MIDI output", [this] { Execute(); });
        ended_ = true;
    });
}

TSendOutThread::~TSendOutThread() {
    Terminate();
}

void TSendOutThread::Terminate() {
    terminated_ = true;
    SleepWhen.Set();
    if (thread_.joinable()) thread_.join();
}

void TSendOutThread::Go_to(int32_t when) {
    std::lock_guard lock(seekMutex_);
    seekTo_ = when;
    seekPending_ = true;
}

void TSendOutThread::Pause(bool paused) {
    std::lock_guard lock(clockMutex_);
    if (paused) {
        SleepWhen.Reset();
        if (swStarted_) {
            swBefore_ +=
                std::chrono::duration<double, std::milli>(Clock::now() - *swStarted_).count();
            swStarted_.reset();
        }
    } else {
        if (!swStarted_) swStarted_ = Clock::now();
        SleepWhen.Set();
    }
}

double TSendOutThread::ElapsedMs() const {
    std::lock_guard lock(clockMutex_);
    double ms = swBefore_;
    if (swStarted_)
        ms += std::chrono::duration<double, std::milli>(Clock::now() - *swStarted_).count();
    return ms;
}

// Restarts from 0; a paused stopwatch stays paused.
void TSendOutThread::RestartStopwatch() {
    std::lock_guard lock(clockMutex_);
    swBefore_ = 0;
    if (SleepWhen.IsSet()) swStarted_ = Clock::now();
}

void TSendOutThread::Execute() {
    const std::span<TrackDataRec* const> events = song_.Events;
    if (events.empty()) return;
    msPerTick_ = loopMsPerTick_ = MsPerTick(song_.Tempo, song_.PPQN);
    StartAt1 = song_.PlayRangeStart;
    StopAt1 = song_.PlayRangeStop > 0 ? song_.PlayRangeStop : INT32_MAX;
    looping_ = song_.Looping && song_.PlayRangeStop > 0;
    loopsLeft_ = song_.NumLoops;
    AbsTimeEv = 0;
    if (looping_) {
        // The loop starts at its first event with the tempo in force there.
        size_t i = EvNumr;
        for (; i < events.size() && events[i]->When < song_.LoopStart; ++i)
            if (events[i]->Ctrl == kMeta && events[i]->Note == 0x51 && events[i]->Tempo > 0)
                loopMsPerTick_ = MsPerTick(events[i]->Tempo, song_.PPQN);
        loopStartIx_ = i;
    }
    while (!terminated_ && (!song_.Playing || song_.Playing())) {
        SleepWhen.Wait();
        if (terminated_) break;
        if (seekPending_.exchange(false)) {
            std::optional<int32_t> when;
            {
                std::lock_guard lock(seekMutex_);
                when = seekTo_;
                seekTo_.reset();
            }
            if (when) Reposition(*when);
        }
        if (!Walk()) break;
        // Sleep until the next event is due, but look again within the polling time.
        const double wait = GoForward ? 0 : std::clamp(AbsTimeEv - ElapsedMs(), 0.0, kPollMs);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
    }
}

// Sends every event that is due; false once the last event has been sent.
bool TSendOutThread::Walk() {
    const std::span<TrackDataRec* const> events = song_.Events;
    for (;;) {
        if (terminated_ || seekPending_ || !SleepWhen.IsSet()) return true;
        const TrackDataRec& ev = *events[EvNumr];
        if (!GoForward && AbsTimeEv > ElapsedMs()) return true;
        if (looping_ && ev.When >= song_.PlayRangeStop) {
            LoopAt(ev.When); // due at the stop mark: it restarts, or the loop ends here
            continue;
        }
        if (GoForward && ev.When >= StartAt1) {
            RestartStopwatch();
            AbsTimeEv = 0;
            GoForward = false;
        }
        SendEvent(ev);
        if (EvNumr + 1 >= events.size()) return false;
        Advance();
    }
}

// The next event, and when it is due at the current tempo and speed.
void TSendOutThread::Advance() {
    const std::span<TrackDataRec* const> events = song_.Events;
    const int32_t previous = events[EvNumr]->When;
    ++EvNumr;
    if (GoForward) return;
    int32_t next = events[EvNumr]->When;
    // With the loop on, the stop mark is the next point in time.
    if (looping_ && next > song_.PlayRangeStop) next = std::max(previous, song_.PlayRangeStop);
    if (next <= previous) return;
    if (song_.Factors)
        while (const std::optional<TBPMFactor> entry = song_.Factors->At(factorIx_)) {
            if (entry->When > previous) break;
            factor_ = entry->F;
            ++factorIx_;
        }
    AbsTimeEv += Scaled(next - previous);
}

double TSendOutThread::Scaled(int32_t ticks) const {
    const double t = factor_ != 1 && factor_ > 0 ? ticks / double(factor_) : double(ticks);
    return t * msPerTick_;
}

// At the stop mark with the loop on: another pass from the loop start, or the loop ends.
void TSendOutThread::LoopAt(int32_t when) {
    if (!song_.LoopForever) {
        if (loopsLeft_ <= 0) {
            // No loop left: the walk goes on, the event due after the rest of its gap.
            looping_ = false;
            if (when > song_.PlayRangeStop) AbsTimeEv += Scaled(when - song_.PlayRangeStop);
            return;
        }
        --loopsLeft_;
        if (loopsLeft_ == 0 && song_.ContAfterLoop) {
            // The last pass plays through the stop mark to the song's end.
            looping_ = false;
            StopAt1 = INT32_MAX;
        }
    }
    ports_.ResetMidiOut(0);
    EvNumr = std::min(loopStartIx_, song_.Events.size() - 1);
    StartAt1 = song_.LoopStart;
    GoForward = false;
    RestartStopwatch();
    AbsTimeEv = 0;
    msPerTick_ = loopMsPerTick_;
}

// A seek: back before the current event restarts at the first event with every output reset;
// forward, the sounding notes go off. Either way the walk catches up to the target.
void TSendOutThread::Reposition(int32_t when) {
    if (when < song_.Events[EvNumr]->When) {
        EvNumr = 0;
        ports_.ResetMidiOut(0);
    } else {
        ports_.NotesOffMidiOut(0);
    }
    GoForward = true;
    StartAt1 = when;
}

void TSendOutThread::SendEvent(const TrackDataRec& ev) {
    switch (ev.Ctrl) {
    case kBeat:
    case kEndMark:
        return;
    case kMeta:
        if (ev.Note == 0x51 && ev.Tempo > 0) msPerTick_ = MsPerTick(ev.Tempo, song_.PPQN);
        return;
    case kController:
        if (ev.Note == 64 && ev.Vel == kClosingPedal) return; // the render's own record
        break;
    default:
        break;
    }
    if (!ports_.PlaysOut(ev.Trck) || ev.Chnl < 0) return;
    const TrackInfoRec& track = Song().TrackInfo[ev.Trck];
    const uint8_t chnl = uint8_t(ev.Chnl & 15);
    auto key = [&] {
        const int k = ev.Note + track.Transpose;
        return track.Transpose != 0 && k >= 0 && k <= 127 ? uint8_t(k) : ev.Note;
    };
    switch (ev.Ctrl) {
    case kNoteOn:
        if (ev.When >= StartAt1 && ev.When < StopAt1 && track.Play)
            ports_.Send(ev.Trck, uint8_t(0x90 + chnl), key(), ev.Vel);
        break;
    case kNoteOff:
        if (ev.When >= StartAt1 && ev.When <= StopAt1 && track.Play)
            ports_.Send(ev.Trck, uint8_t(0x80 + chnl), key(), 0);
        break;
    case kController:
        // Bank select goes out with value 0.
        ports_.Send(ev.Trck, uint8_t(0xB0 + chnl), ev.Note, ev.Note == 0 ? 0 : ev.Vel);
        break;
    default:
        ports_.Send(ev.Trck, uint8_t(ev.Ctrl + chnl), ev.Note, ev.Vel);
        break;
    }
}

} // namespace tv::engine
