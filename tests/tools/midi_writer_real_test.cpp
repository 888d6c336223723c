// Real MIDI files through the writer: each reads, analyses, saves and reads back to the same
// song (tests/support/midi_round_trip.h), and midicsv lists the same notes in the written file
// as in the original (tick, channel, key, velocity, length paired first in, first out).
#include "platform/log.h"
#include "tests/support/midi_round_trip.h"
#include "tests/tools/midicsv_notes.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

TEST(RealMidiFiles, WriteAndReadBackTheSameSong) {
    if (!HaveRealMidiFiles())
        GTEST_SKIP() << "packages midicsv, openttd-openmsx and planetblupi-music-midi are missing "
                        "(scripts/setup installs them)";
    SetLogCapture([](const std::string&) {});
    const std::string written = (fs::temp_directory_path() / "written.mid").string();
    for (const auto& file : RealMidiFiles()) {
        SCOPED_TRACE(file.string());
        ExpectRoundTrip({}, file.string(), written);
        ASSERT_TRUE(fs::exists(written));
        const Expected original = FromCsv(RunMidicsv(file));
        const Expected copy = FromCsv(RunMidicsv(written));
        EXPECT_EQ(copy.format, 1);
        EXPECT_EQ(copy.notes, original.notes);
        EXPECT_EQ(copy.tempos, original.tempos);
        fs::remove(written);
    }
    SetLogCapture(nullptr);
}

} // namespace
} // namespace tv::test
