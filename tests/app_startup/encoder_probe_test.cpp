// The start-up flags of the encoders follow what the encoders' own binding loads: a library
// that is missing, or lacks an entry point the encoder calls, is not offered.
#include "app/startup/startup_state.h"
#include "app/startup/system_probes.h"
#include "browser/output_format.h"
#include "tests/engine/encoder_test_util.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(EncoderProbe, FlagsFollowTheBinding) {
    StartupState s;
    ProbeEncoderLibraries(s);
    EXPECT_EQ(s.HaveLameDll, engine::EncoderAvailable(engine::ofMp3));
    EXPECT_EQ(s.HaveOggDlls, engine::EncoderAvailable(engine::ofOgg));
    EXPECT_EQ(s.HaveFlacDll, engine::EncoderAvailable(engine::ofFlac));
    {
        test::HiddenLibrary lame(engine::EncoderLib::Lame);
        test::HiddenLibrary vorbis(engine::EncoderLib::Vorbis);
        test::HiddenLibrary flac(engine::EncoderLib::Flac);
        test::HiddenLibrary mac(engine::EncoderLib::Mac);
        ProbeEncoderLibraries(s);
        EXPECT_FALSE(s.HaveLameDll);
        EXPECT_FALSE(s.HaveOggDlls);
        EXPECT_FALSE(s.HaveFlacDll);
        EXPECT_FALSE(s.HaveMacDll);
        // Without its library a ".ape" name is written as WAV.
        std::string name = "song.ape";
        EXPECT_EQ(OutputFormatForFile(name, EncoderAvailability{s.HaveLameDll, s.HaveOggDlls,
                                                                s.HaveFlacDll, s.HaveMacDll}),
                  engine::ofWav);
        EXPECT_EQ(name, "song.wav");
    }
    {
        // A Monkey's Audio library the user put in place is offered.
        const auto saved = engine::EncoderLibraryNames(engine::EncoderLib::Mac);
        engine::EncoderLibraryNames(engine::EncoderLib::Mac) = {TONVALE_MAC_STUB};
        engine::UnloadEncoderLibraries();
        ProbeEncoderLibraries(s);
        EXPECT_TRUE(s.HaveMacDll);
        engine::EncoderLibraryNames(engine::EncoderLib::Mac) = saved;
        engine::UnloadEncoderLibraries();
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
