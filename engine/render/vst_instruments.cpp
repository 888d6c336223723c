/*
 * Create matches each playing track to an entry in vstis_ and stores the index in the track's
 * VSTIEventsIx; failed_ and, with threads, crews_ run parallel to that vector. For a block,
 * HandleEvent queues shaped events, ProcessAll runs the instruments, and MixInto adds their output
 * and zeroes it. An instrument that hangs or throws in ProcessAll goes through GiveUp, and its
 * failed_ flag then keeps it out of events, processing, mixing and purging until the set is
 * rebuilt. AllNotesOff releases held keys and ends in Purge, which calls the plug-ins directly on
 * the calling thread.
 */
#include "engine/render/vst_instruments.h"

#include "core/song.h"
#include "engine/render/plugin_faults.h"
#include "platform/log.h"
#include "platform/worker_crew.h"
#include "vst/vst_plugin.h"

#include <cmath>
#include <thread>
#include <utility>

namespace tv::engine {
namespace {

// A plug-in named only by tracks that fail this test is not instantiated for the render.
bool PlaysInstrument(const TrackInfoRec& track) {
    return track.VSTInstrument && track.Active && track.MidiChnl >= 0 && !track.Data.empty();
}

// Mean absolute output of a block, left and right summed.
float MeanLevel(const TProcessVSTI& vsti) {
    double sum = 0;
    for (int i = 0; i < vsti.BlockSize(); ++i)
        sum += std::fabs(vsti.OutL()[i]) + std::fabs(vsti.OutR()[i]);
    // Dividing by frames, not samples, leaves both sides added together: 0.00015 left and 0.00015
    // right give 0.0003, still above kPurgeSilence.
    return float(sum / vsti.BlockSize());
}

} // namespace

VstInstrumentSet::VstInstrumentSet() = default;

VstInstrumentSet::~VstInstrumentSet() {
    Release();
}

void VstInstrumentSet::Create(SongGlobals& song, int numTracks, const Options& options) {
    Clear();
    options_ = options;
    guard_.SetDeadline(options.CallDeadline);
    std::vector<TVSTIInit> inits;
    for (int t = 1; t <= numTracks && t < 256; ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        // The reset comes before the filter, so a track that plays no instrument carries -1, which
        // HandleEvent and AllNotesOff turn away.
        track.VSTIEventsIx = -1;
        held_[size_t(t)].reset();
        if (!PlaysInstrument(track)) continue;
        track.NumVSTNotesDone = 0;
        int ix = 0;
        // Tracks share an entry when their VSTInstrument is equal: if tracks 1 and 3 name one
        // plug-in and track 2 another, they get indexes 0, 0 and 1. The first track found supplies
        // the output channel and volume that MixInto uses.
        while (ix < int(inits.size()) && inits[size_t(ix)].VSTI != track.VSTInstrument)
            ++ix;
        if (ix == int(inits.size())) {
            inits.push_back({track.MidiChnl, 1, uint8_t(t), track.VSTInstrument});
        } else if (track.MidiChnl != inits[size_t(ix)].ActMidiChnl) {
            ++inits[size_t(ix)].NumChnls;
        }
        track.VSTIEventsIx = ix;
    }
    for (size_t i = 0; i < inits.size(); ++i) {
        const bool chnlZero = song.TrackInfo[inits[i].ActTrack].VSTIMustBeChnlZero;
        vstis_.push_back(
            std::make_shared<TProcessVSTI>(int(i), inits[i], options.BlockSize, chnlZero));
    }
    failed_.assign(vstis_.size(), false);
    // With a single instrument crews_ stays empty, so ProcessAll takes the RunOne path even when
    // threads are wanted.
    if (options.MultiCoreWanted && vstis_.size() >= 2) {
        for (size_t i = 0; i < vstis_.size(); ++i)
            crews_.push_back(
                std::make_unique<WorkerCrew>(1, [vsti = vstis_[i].get()](int) { vsti->Exec(); }));
        crewFailures_.assign(crews_.size(), 0);
    }
}

void VstInstrumentSet::HandleEvent(const TrackInfoRec& track, int trackNo, const TrackDataRec& e,
                                   int deltaFrames, bool dropHold, bool dropLegato, bool stopping) {
    const int ix = track.VSTIEventsIx;
    if (ix < 0 || ix >= Count() || failed_[size_t(ix)] || trackNo < 1 || trackNo > 255) return;
    TProcessVSTI& vsti = *vstis_[size_t(ix)];
    const VstiTrackRules rules{track.Transpose, track.VelDyn, vsti.MustBeChnlZero(), dropHold,
                               dropLegato};
    const auto midi = ShapeVstiEvent(e.Ctrl, e.Chnl, e.Note, e.Vel, rules);
    if (!midi) return;
    // Keys are recorded as shaped, so AllNotesOff later releases the number that was queued for
    // the plug-in. The mask keeps the index inside the bitset, which throws at 128 and above.
    std::bitset<128>& held = held_[size_t(trackNo)];
    if (e.Ctrl == 0x80)
        held.reset(midi->Data1 & 127);
    else if (e.Ctrl == 0x90 && !stopping)
        held.set(midi->Data1 & 127);
    vsti.Queue(*midi, deltaFrames);
}

void VstInstrumentSet::RunOne(int ix) {
    std::optional<bool> done;
    try {
        // The callable owns a shared_ptr copy, so the instrument lives as long as a call that
        // outlasted the deadline still holds it.
        done = guard_.Run([vsti = vstis_[size_t(ix)]] {
            vsti->Exec();
            return true;
        });
    } catch (...) { // a plug-in's own exception type, whatever it is
        GiveUp(ix, "failed in its audio call");
        return;
    }
    if (!done) {
        vstis_[size_t(ix)]->Plugin().Hung = true;
        GiveUp(ix, "stopped responding");
    }
}

void VstInstrumentSet::ProcessAll() {
    // One that hung before in this run is never called again: the render cannot be right.
    for (int i = 0; i < Count(); ++i)
        if (!failed_[size_t(i)] && vstis_[size_t(i)]->Plugin().Hung)
            GiveUp(i, "stopped responding");
    if (!MultiCore()) {
        for (int i = 0; i < Count(); ++i)
            if (!failed_[size_t(i)]) RunOne(i);
        return;
    }
    for (int i = 0; i < Count(); ++i)
        if (!failed_[size_t(i)]) crews_[size_t(i)]->Go();
    // One deadline covers the whole block, not each instrument: with 10000 ms, if the first wait
    // takes 4000, the second has 6000 left. Once it has passed, the wait is clamped to 0.
    const auto until = std::chrono::steady_clock::now() + options_.ThreadDeadline;
    for (int i = 0; i < Count(); ++i) {
        // This skip also protects the dereference below, because GiveUp moves a failed
        // instrument's crew out and leaves a null slot.
        if (failed_[size_t(i)]) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        WorkerCrew& crew = *crews_[size_t(i)];
        if (!crew.WaitDoneFor(std::max(left, std::chrono::milliseconds(0)))) {
            vstis_[size_t(i)]->Plugin().Hung = true;
            GiveUp(i, "stopped responding");
        } else if (crew.FailedRounds() != crewFailures_[size_t(i)]) {
            crewFailures_[size_t(i)] = crew.FailedRounds();
            GiveUp(i, "failed in its audio call");
        }
    }
}

TVSTPlugin* VstInstrumentSet::TakeNonFinite() {
    TVSTPlugin* first = nullptr;
    // TakeNonFinite is tested before !first, so it is also called on working instruments after the
    // one that is returned.
    for (int i = 0; i < Count(); ++i)
        if (!failed_[size_t(i)] && vstis_[size_t(i)]->TakeNonFinite() && !first)
            first = &vstis_[size_t(i)]->Plugin();
    return first;
}

std::string VstInstrumentSet::TakeFailure() {
    // Emptying failure_ lets GiveUp, which writes it only when empty, record the next failure.
    return std::exchange(failure_, std::string());
}

void VstInstrumentSet::GiveUp(int ix, const char* why) {
    failed_[size_t(ix)] = true;
    Info("VST instrument #%d (%s) %s; it is given up", ix,
         vstis_[size_t(ix)]->Plugin().FVSTFileName.c_str(), why);
    if (failure_.empty()) failure_ = PluginLabel(vstis_[size_t(ix)]->Plugin()) + " " + why;
    // Slots are nulled, not erased, so the indexes keep matching vstis_ and MultiCore() stays true
    // after a thread is given up.
    if (!MultiCore() || !crews_[size_t(ix)]) return;
    // Its thread may still be inside the plug-in: it is joined off the render thread, and the
    // instrument lives until then.
    std::thread([crew = std::move(crews_[size_t(ix)]), keep = vstis_[size_t(ix)]]() mutable {
        crew.reset();
    }).detach();
}

void VstInstrumentSet::MixInto(const SongGlobals& song, const std::function<float*(int)>& left,
                               const std::function<float*(int)>& right) {
    for (int i = 0; i < Count(); ++i) {
        if (failed_[size_t(i)]) continue;
        TProcessVSTI& vsti = *vstis_[size_t(i)];
        const int chnl = vsti.Init().ActMidiChnl;
        // A NewVol of 100 scales a sample of 1.0 to about 32767, and 50 to about 16384.
        const float gain = float(song.TrackInfo[vsti.Init().ActTrack].NewVol) * 32767 * 0.01f;
        float* l = left(chnl);
        float* r = right(chnl);
        for (int f = 0; f < vsti.BlockSize(); ++f) {
            l[f] += vsti.OutL()[f] * gain;
            r[f] += vsti.OutR()[f] * gain;
        }
        vsti.ClearOutputs();
    }
}

void VstInstrumentSet::AllNotesOff(const SongGlobals& song, int track) {
    for (int i = 0; i < Count(); ++i) {
        if (failed_[size_t(i)]) continue;
        const bool mine = track == 0 || song.TrackInfo[size_t(track & 255)].VSTIEventsIx == i;
        if (mine) vstis_[size_t(i)]->DropPending();
    }
    // Track 0 walks tracks 1 to 255; track 5 runs the body for 5 alone.
    for (int t = track == 0 ? 1 : track; t <= (track == 0 ? 255 : track) && t < 256; ++t) {
        const TrackInfoRec& info = song.TrackInfo[size_t(t)];
        const int ix = info.VSTIEventsIx;
        if (!info.VSTInstrument || info.MidiChnl < 0 || info.Data.empty() || !info.Play || ix < 0 ||
            ix >= Count() || failed_[size_t(ix)])
            continue;
        TProcessVSTI& vsti = *vstis_[size_t(ix)];
        const uint8_t c = vsti.MustBeChnlZero() ? 0 : uint8_t(info.MidiChnl & 15);
        auto queue = [&](VstiMidi midi) {
            vsti.Queue(midi, 0);
            if (vsti.Pending() == 0) Pause(100); // a burst went out
        };
        // The pedal is lifted first, since a sustaining plug-in could otherwise keep the released
        // keys sounding. On channel 3 this is status 0xB3, and the note-offs below use 0x83.
        queue({uint8_t(0xB0 + c), 64, 0});
        std::bitset<128>& held = held_[size_t(t)];
        for (int key = 0; key < 128; ++key)
            if (held.test(size_t(key))) {
                held.reset(size_t(key));
                queue({uint8_t(0x80 + c), uint8_t(key), 0});
            }
    }
    // Purge also sends whatever is still queued, so a last partial burst of note-offs goes out.
    Purge();
}

std::vector<int> VstInstrumentSet::Purge() {
    std::vector<int> flushed(vstis_.size(), 0);
    for (int i = 0; i < Count(); ++i) {
        if (failed_[size_t(i)]) continue;
        TProcessVSTI& vsti = *vstis_[size_t(i)];
        TVSTPlugin& plugin = vsti.Plugin();
        try {
            vsti.SendPending();
            plugin.MainsChanged(false);
        } catch (...) { // a plug-in's own exception ends the whole purge
            return flushed;
        }
        Pause(100);
        try {
            plugin.EditIdle();
            plugin.MainsChanged(true);
            Pause(100);
            plugin.EditIdle();
            vsti.RebuildBuffers();
            int blocks = 0;
            for (;;) {
                vsti.ClearOutputs();
                vsti.Exec();
                ++blocks;
                const float mean = MeanLevel(vsti);
                // At least 7 blocks run even when they are silent, and at most 101 when the tail
                // does not fade. A NaN level fails the comparison and so runs to the upper limit.
                if (blocks >= kPurgeMaxBlocks ||
                    (blocks >= kPurgeMinBlocks && mean < kPurgeSilence))
                    break;
            }
            vsti.ClearOutputs();
            flushed[size_t(i)] = blocks;
        } catch (...) { // ends this instrument's flush only
            vsti.ClearOutputs();
        }
    }
    return flushed;
}

int VstInstrumentSet::HeldNotes() const {
    int n = 0;
    // A key held by two tracks on the same instrument counts twice.
    for (const auto& held : held_)
        n += int(held.count());
    return n;
}

void VstInstrumentSet::Release() {
    // Given-up instruments have a null slot here. Once crews_ is empty, MultiCore() is false and
    // ProcessAll would run the instruments in turn.
    for (auto& crew : crews_)
        if (crew) crew->Terminate();
    crews_.clear();
    crewFailures_.clear();
}

void VstInstrumentSet::Clear() {
    // Threads end before the instruments go, because each crew's callback holds only a raw pointer
    // into vstis_.
    Release();
    vstis_.clear();
    failed_.clear();
}

void VstInstrumentSet::Pause(int ms) const {
    if (options_.Pause)
        options_.Pause(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace tv::engine
