// The global run state of the song render that other parts of the program read: whether a
// render is prepared or running, ending or paused, and the play statistics.
#pragma once
#include <atomic>
#include <cstdint>

namespace tv::engine {

struct RenderRunState {
    std::atomic<bool> RenderActive{false}; // a render is prepared or running
    std::atomic<bool> PlayEnding{false};   // the end or stop mark was reached: stops are ignored
    std::atomic<bool> PlayPaused{false};   // the user paused playback
    std::atomic<bool> AppTerminating{false};
    std::atomic<int> NumPlayThreads{1}; // note-rendering workers
    std::atomic<int> SamplesPerSec{44100};
    std::atomic<int> VoiceCount{0}; // voices sounding after the last block
    std::atomic<int> NotesCount{0}; // notes sounding after the last block
    std::atomic<int> VoicePeak{0};
    std::atomic<int> NotesPeak{0};
    std::atomic<int64_t> SampleCounter{0}; // samples rendered since the start
    std::atomic<int64_t> BlockStartSample{0};
    std::atomic<double> SongSeconds{0}; // song time of the current event
    std::atomic<float> PeakLevelL{0}, PeakLevelR{0};
};

RenderRunState& RunState();

} // namespace tv::engine
