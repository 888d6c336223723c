// The VST instruments of one song render: the binding of tracks to instruments, the events the
// event loop sends them, one block of every instrument (in turn, or each on its own thread with
// a bounded wait), their output added to the mix, the notes-off at stop, seek and end, and the
// flush of their tails. The render thread owns it; instrument threads touch only their own
// instrument, and only between the start of a block and its end.
#pragma once
#include "engine/render/plugin_call_guard.h"
#include "engine/render/vst_instrument.h"

#include <array>
#include <bitset>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tv {
struct SongGlobals;
struct TrackDataRec;
struct TrackInfoRec;
class WorkerCrew;
} // namespace tv

namespace tv::engine {

// Purges stop flushing once a block's mean absolute output falls below this.
constexpr float kPurgeSilence = 0.0002f;
constexpr int kPurgeMinBlocks = 7;
constexpr int kPurgeMaxBlocks = 101;

class VstInstrumentSet {
public:
    struct Options {
        int BlockSize = 2048;
        bool MultiCoreWanted = false; // "... also for VST instruments" with two or more workers
        // How long a block may take on an instrument thread before it is given up.
        std::chrono::milliseconds ThreadDeadline{10000};
        // The same for a block on the render thread's own turn (0: called directly, no limit).
        std::chrono::milliseconds CallDeadline{0};
        // The pauses between switching a plug-in off and on and between bursts of notes-off.
        std::function<void(int ms)> Pause;
    };

    VstInstrumentSet();
    ~VstInstrumentSet();
    VstInstrumentSet(const VstInstrumentSet&) = delete;
    VstInstrumentSet& operator=(const VstInstrumentSet&) = delete;

    // Binds tracks 1..numTracks: VSTIEventsIx and NumVSTNotesDone of every track, one
    // instrument per distinct plug-in, and instrument threads with two or more instruments.
    void Create(SongGlobals& song, int numTracks, const Options& options);
    bool Empty() const { return vstis_.empty(); }
    int Count() const { return int(vstis_.size()); }
    bool MultiCore() const { return !crews_.empty(); }
    TProcessVSTI& At(int ix) { return *vstis_[size_t(ix)]; }
    // The instrument was given up (its thread died or overran its block).
    bool Failed(int ix) const { return failed_[size_t(ix)]; }

    // One event of a track bound to an instrument, at deltaFrames of the block; stopping:
    // a stop was requested (a note-on then holds no key).
    void HandleEvent(const TrackInfoRec& track, int trackNo, const TrackDataRec& e, int deltaFrames,
                     bool dropHold, bool dropLegato, bool stopping);
    // One block of every instrument that is still working.
    void ProcessAll();
    // Every instrument's output into its first channel's buffers with NewVol x 32767 x 0.01
    // of its first track; the outputs are zeroed.
    void MixInto(const SongGlobals& song, const std::function<float*(int chnl)>& left,
                 const std::function<float*(int chnl)>& right);
    // Hold off and note-offs for the held keys of a track (0: every track), then Purge.
    void AllNotesOff(const SongGlobals& song, int track);
    // Switches each instrument off and on and flushes its tail; the flushed block count per
    // instrument (0 for one that could not be switched on).
    std::vector<int> Purge();
    // What the first instrument given up since the last call did ("<name> stopped responding"),
    // or "".
    std::string TakeFailure();
    // The first working instrument whose block was silenced since the last call, or nullptr.
    TVSTPlugin* TakeNonFinite();
    // Keys held on instruments, over all tracks.
    int HeldNotes() const;
    // Ends the instrument threads (a given-up one is left to end by itself).
    void Release();
    // Release, and the instruments go.
    void Clear();

private:
    void RunOne(int ix);
    void GiveUp(int ix, const char* why);
    void Pause(int ms) const;

    Options options_;
    std::vector<std::shared_ptr<TProcessVSTI>> vstis_;
    std::vector<std::unique_ptr<WorkerCrew>> crews_; // one per instrument with threads
    std::vector<uint64_t> crewFailures_;
    std::vector<bool> failed_;
    std::string failure_;
    PluginCallGuard guard_;                    // the single-thread turns' deadline
    std::array<std::bitset<128>, 256> held_{}; // per track: keys held on its instrument
};

} // namespace tv::engine
