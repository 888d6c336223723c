// A gross-error check against FluidSynth: one piano note of TimGM6mb.sf2 rendered here to a
// WAV file and by FluidSynth's fast render; the lengths agree within our two-second tail and
// the loudness envelopes (100 ms RMS windows) correlate.
#include "banks/sf2_riff.h"
#include "engine/render/headless_sounds.h"
#include "song_render_fixture.h"
#include "tests/support/loudness.h"
#include "tests/support/smf_builder.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace tv::engine {
namespace {

using test::TempPath;

using RenderPeerTest = test::SongRenderTest;

TEST_F(RenderPeerTest, SingleNoteAgainstFluidSynth) {
    const std::string sf2 = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(sf2) || !test::HaveTool("fluidsynth") || !test::HaveTool("sox"))
        GTEST_SKIP() << "TimGM6mb.sf2, fluidsynth or sox is not installed";

    // One second of middle C on the piano at 120 BPM.
    test::SmfTrack t;
    t.Tempo(0, 500000).Program(0, 0, 0).NoteOn(0, 0, 60, 100).NoteOff(960, 0, 60).EndOfTrack(0);
    const std::string mid = TempPath("note.mid");
    test::WriteFile(mid, test::SmfFile(0, 480, {t}));
    const std::string peer = TempPath("peer.wav");
    test::Run("fluidsynth -n -i -q -F '" + peer + "' -r 44100 -R 0 -C 0 -O s16 -T wav '" + sf2 +
              "' '" + mid + "' 2>&1");
    const auto theirs = test::StereoSamples(peer);
    ASSERT_GT(theirs.size(), 44100u) << "fluidsynth wrote no render";

    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(sf2, false, false);
    ASSERT_TRUE(bank);
    song.Track(1, 0).NumNotes = 1;
    song.Note(1, 0, 60, 960, 100);
    engine::PlayTracksFromBank(*bank);
    const std::string ours = TempPath("ours.wav");
    host.Settings.OutputFileName = ours;
    ASSERT_TRUE(RenderTo(false, true, false));
    const auto mine = test::StereoSamples(ours);
    ASSERT_GT(mine.size(), 44100u);

    const double ourSeconds = double(mine.size()) / 2 / 44100;
    const double peerSeconds = double(theirs.size()) / 2 / 44100;
    EXPECT_NEAR(ourSeconds, peerSeconds, 2.1) << ourSeconds << " s against " << peerSeconds;
    const size_t windows = size_t(std::min(ourSeconds, peerSeconds) * 10);
    ASSERT_GE(windows, 5u);
    const auto ourEnvelope = test::RmsEnvelope(mine, windows);
    const auto peerEnvelope = test::RmsEnvelope(theirs, windows);
    EXPECT_GT(*std::max_element(ourEnvelope.begin(), ourEnvelope.end()), 100); // it sounds
    const double r = test::Correlation(ourEnvelope, peerEnvelope);
    EXPECT_GE(r, 0.8);
    Song().TrackInfo[1].Progs.clear(); // the bank goes before the song's reset
}

} // namespace
} // namespace tv::engine
