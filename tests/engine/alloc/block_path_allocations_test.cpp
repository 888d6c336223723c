// Starting notes and rendering pieces take nothing from the heap: voices and notes come from pools
// and scratch sized when the workers are made, so a render never waits on the allocator. This
// binary replaces the global allocation functions to count what is allocated while that runs.
#include "../voice_loop_fixture.h"

#include "engine/voice/create_wave.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Opens and closes the measured stretch, so that what the test framework and the setup allocate is
// left out. Both variables are atomic because any thread may allocate, and constant-initialized,
// so an allocation during static initialization already finds them valid.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

// Shared by the four replaced forms of operator new. An align of 0 stands for the plain forms and
// leads to malloc.
void* Allocate(std::size_t size, std::size_t align = 0) {
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    // A request for zero bytes must still give a non-null pointer, but malloc(0) may return null,
    // which would be taken for a failure below.
    size = size ? size : 1;
    // The size is rounded up to a multiple of the alignment for aligned_alloc: 100 bytes at 64
    // become 163 / 64 * 64 = 128.
    void* p = align > alignof(std::max_align_t)
                  ? std::aligned_alloc(align, (size + align - 1) / align * align)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return Allocate(size, std::size_t(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return Allocate(size, std::size_t(align));
}
// Memory from malloc and from aligned_alloc both goes back through free, so every delete form can
// share this body. Releases are not counted.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace tv::test {
namespace {

class BlockPathAllocations : public VoiceLoopTest {};

TEST_F(BlockPathAllocations, NoteStartsPiecesAndReleasesTakeNothingFromTheHeap) {
    // The zones are built before counting starts, since making samples and presets may allocate.
    // Their different loop modes, filter and modulation settings take the notes through different
    // rendering work.
    RPresetData& looped = Zone(waves::Sine(100, 10), 900, 1000,
                               {{gen::sampleModes, 1},
                                {gen::initialFilterFc, 7000},
                                {gen::vibLfoToPitch, 30},
                                {gen::modLfoToVolume, 40},
                                {gen::releaseVolEnv, -2400}});
    RPresetData& stereo =
        Zone(waves::Sine(37, 30), 37, 74, {{gen::sampleModes, 3}, {gen::pan, 300}});
    constexpr int kNotes = 160, kPiece = 517, kTail = 4 * engine::kBufferSize;
    // One piece is rendered per four notes, so 160 notes give 40 * 517 = 20680 frames, plus the
    // tail. Reserving less would let the output vectors grow while counting.
    constexpr int kFrames = kNotes / 4 * kPiece + kTail;
    for (int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        VoiceRig rig(workers);
        // The rig's own output and the notes' events, made before counting starts.
        rig.Left.reserve(kFrames);
        rig.Right.reserve(kFrames);
        std::vector<TrackDataRec> events(kNotes);
        allocations = 0;
        counting = true;
        for (int n = 0; n < kNotes; ++n) {
            TrackDataRec& e = events[size_t(n)];
            e.Ctrl = kNoteOn;
            e.Chnl = int8_t(n % 8);
            e.Note = uint8_t(40 + n % 48);
            e.Vel = 100;
            e.Trck = 1;
            // Every third note uses the stereo zone. A note that starts nothing has its event
            // disposed of instead, and that path is counted as well.
            if (engine::CreateWave(&e, n % 3 ? &looped : &stereo, true, nullptr) > 0)
                rig.Workers().AddNewNote(&e);
            else
                rig.Workers().DisposeEvent(&e);
            // After each group of four a piece is rendered and the oldest of the group released: n
            // = 3 releases note 0. The other three get no note-off, so held and released notes
            // overlap.
            if (n % 4 == 3) {
                rig.Render(kPiece, kPiece);
                rig.NoteOff(&events[size_t(n - 3)]);
            }
            if (n == 60) rig.Controller(2, 7, 90);
        }
        rig.Render(kTail, 700);
        // Counting stops before the expectations, which may allocate themselves.
        counting = false;
        // Zero allocations would prove nothing if no note had been started.
        EXPECT_GT(rig.Notes(), 0);
        EXPECT_EQ(allocations.load(), 0);
        // events is declared after rig and so destroyed first; the notes are disposed of while
        // their events still exist.
        rig.Workers().DisposeAllNotes();
    }
}

} // namespace
} // namespace tv::test
