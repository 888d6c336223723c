// Shared set-up of the voice start tests: engine tables at 44.1 kHz with default settings, and
// one note event whose voices are freed when the test ends.
#pragma once
#include "core/song.h"
#include "engine/run_state.h"
#include "engine/voice/create_wave.h"
#include "engine/voice_settings.h"
#include "engine_fixture.h"
#include "tests/support/model_bank.h"

#include <gtest/gtest.h>

namespace tv::test {

// Gives the voice start tests one note event and a known engine state to start it in. A test
// builds a TestNote, passes a preset to Create, and reads the resulting voices through Voices and
// V. The note owns the record behind E.E and the voices listed there, so copying is deleted: two
// copies would delete the same pointers. The fixture resets global song and engine state around
// each test.
struct TestNote {
    TrackDataRec E{};

    TestNote(int note = 60, int velocity = 127, uint16_t track = 0) {
        E.Note = uint8_t(note);
        E.Vel = uint8_t(velocity);
        E.Trck = track;
    }
    ~TestNote() { Free(); }
    TestNote(const TestNote&) = delete;
    TestNote& operator=(const TestNote&) = delete;

    // The voices go first because the list that holds them dies with E.E. Setting E.E to null
    // makes a second call, such as the destructor's, do nothing.
    void Free() {
        if (!E.E) return;
        for (engine::WNoteWaveRec* v : E.E->WTRz)
            delete v;
        delete E.E;
        E.E = nullptr;
    }
    int Create(RPresetData* preset, const engine::TCreateWaveEx* ex = nullptr) {
        return engine::CreateWave(&E, preset, true, ex);
    }
    int Count(RPresetData* preset, const engine::TCreateWaveEx* ex = nullptr) {
        return engine::CreateWave(&E, preset, false, ex);
    }
    size_t Voices() const { return E.E ? E.E->WTRz.size() : 0; }
    engine::WNoteWaveRec& V(size_t i = 0) { return *E.E->WTRz.at(i); }
};

class VoiceStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildEngineTables();
        engine::StopRequested() = false;
        Song().TrackInfo[1].Transpose = 0;
        Song().TrackInfo[1].VelDyn = 0;
    }
    void TearDown() override {
        engine::VoiceSettings() = engine::VoiceModelSettings{};
        Song().TrackInfo[1].Transpose = 0;
        Song().TrackInfo[1].VelDyn = 0;
    }
};

} // namespace tv::test
