// Real MIDI files from Debian packages, read by our reader and by midicsv: the notes (tick,
// channel, key, velocity, length paired first in, first out) and the tempo changes must agree.
#include "platform/log.h"
#include "tests/tools/midicsv_notes.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

TEST(RealMidiFiles, ReadLikeMidicsv) {
    auto files = RealMidiFiles();
    if (!HaveRealMidiFiles())
        GTEST_SKIP() << "packages midicsv, openttd-openmsx and planetblupi-music-midi are missing "
                        "(scripts/setup installs them)";
    std::vector<std::string> log;
    SetLogCapture([&](const std::string& line) { log.push_back(line); });
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        Expected exp = FromCsv(RunMidicsv(file));
        ASSERT_EQ(exp.format, 1);
        Song().MidiIO = std::make_unique<TMidiIO>();
        log.clear();
        ASSERT_TRUE(Song().MidiIO->ReadFile(file.string(), true));
        for (const auto& line : log)
            EXPECT_EQ(line.find("exception"), std::string::npos) << line;

        std::set<std::pair<int, int>> tempos;
        for (int t = 1; t <= Song().NumMidiTracks; ++t) {
            std::vector<std::string> notes;
            for (const auto& ev : Song().TrackInfo[static_cast<size_t>(t)].Data) {
                if (ev.Ctrl == kNoteOn) notes.push_back(DumpEvent(t, ev));
                if (ev.Ctrl == kMeta && ev.Note == 0x51) tempos.insert({ev.When, ev.Tempo});
            }
            EXPECT_EQ(notes, exp.notes[t]) << "track " << t;
        }
        EXPECT_EQ(tempos, exp.tempos);
    }
    SetLogCapture(nullptr);
}

} // namespace
} // namespace tv::test
