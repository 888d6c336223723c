// The start-up flags of the encoders follow what the encoders' own binding loads: a library
// that is missing, or lacks an entry point the encoder calls, is not offered.
#include "app/startup/startup_state.h"
#include "app/startup/system_probes.h"
#include "tests/engine/encoder_test_util.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(EncoderProbe, FlagsFollowTheBinding) {
    StartupState s;
    ProbeEncoderLibraries(s);
    EXPECT_EQ(s.HaveLameDll, engine::EncoderAvailable(engine::ofMp3));
    EXPECT_EQ(s.HaveOggDlls, engine::EncoderAvailable(engine::ofOgg));
    {
        test::HiddenLibrary lame(engine::EncoderLib::Lame);
        test::HiddenLibrary vorbis(engine::EncoderLib::Vorbis);
        ProbeEncoderLibraries(s);
        EXPECT_FALSE(s.HaveLameDll);
        EXPECT_FALSE(s.HaveOggDlls);
    }
    // A library without the encoder's entry points.
    const std::vector<std::string> saved = engine::EncoderLibraryNames(engine::EncoderLib::Lame);
    engine::EncoderLibraryNames(engine::EncoderLib::Lame) =
        engine::EncoderLibraryNames(engine::EncoderLib::Ogg);
    engine::UnloadEncoderLibraries();
    ProbeEncoderLibraries(s);
    EXPECT_FALSE(s.HaveLameDll);
    engine::EncoderLibraryNames(engine::EncoderLib::Lame) = saved;
    engine::UnloadEncoderLibraries();
}

} // namespace
} // namespace tv
