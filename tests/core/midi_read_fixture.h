// A fresh song for each reader test, reads from bytes built with the SMF builder, the log
// lines and the boxes of the read. Every file a test reads also goes through the writer once
// the test is done: it must read back as the same song (tests/support/midi_round_trip.h).
#pragma once
#include "core/byte_source.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/song.h"
#include "platform/log.h"
#include "tests/support/midi_round_trip.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/smf_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tv::test {

class MidiReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Song().MidiIO = std::make_unique<TMidiIO>();
        Song().NumMidiTracks = Song().NumTracks = 0;
        Song().CurrentTempo = 500000;
        for (int t = 1; t < 256; ++t)
            DefaultTrack(t);
        EmptyMarkerList();
        Options() = CoreOptions{};
        Hooks() = CoreHooks{};
        SetLogCapture([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        SetLogCapture(nullptr);
        if (HasFailure()) return;
        Hooks() = CoreHooks{}; // the test's hooks may refer to its own variables
        const std::string written = (std::filesystem::temp_directory_path() / "rt.mid").string();
        for (size_t i = 0; i < readFiles_.size(); ++i) {
            SCOPED_TRACE("round trip of file " + std::to_string(i + 1) + " read by this test");
            ExpectRoundTrip(readFiles_[i], "song.mid", written);
        }
    }

    bool Read(const Bytes& bytes, bool skipWarnings = true) {
        if (!bytes.empty()) readFiles_.push_back(bytes);
        MemoryByteSource source(bytes);
        return io().ReadFrom(source, "song.mid", skipWarnings);
    }
    TMidiIO& io() { return *Song().MidiIO; }
    TrackEvents& Data(int track) { return Song().TrackInfo[static_cast<size_t>(track)].Data; }
    TrackInfoRec& Track(int track) { return Song().TrackInfo[static_cast<size_t>(track)]; }
    std::vector<TrackDataRec> Notes(int track) {
        std::vector<TrackDataRec> notes;
        for (const auto& ev : Data(track))
            if (ev.Ctrl == kNoteOn) notes.push_back(ev);
        return notes;
    }
    bool Logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    // For files whose ticks a written file cannot hold: a track gap over 0x0FFFFFFF ticks,
    // the largest delta time, is written shorter.
    void NoRoundTrip() { readFiles_.clear(); }

    ScriptedUi ui;
    std::vector<std::string> log;

private:
    std::vector<Bytes> readFiles_;
};

} // namespace tv::test
