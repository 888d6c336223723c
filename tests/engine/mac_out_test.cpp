// The Monkey's Audio writer against a stand-in library built by the tests that records the
// calls: the start, the buffer rounds of a block larger than the library's buffer, the data
// as it arrives (float samples as 24 bits), the tag, and the library's absence or refusal.
#include "engine/output/flac_out.h"
#include "engine/output/mac_out.h"
#include "engine/output/sample_convert.h"
#include "tests/engine/encoder_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <filesystem>

namespace tv::engine {
namespace {

using test::TempPath;
namespace fs = std::filesystem;

// The stand-in named as the library while the test runs; its call log.
class StubLibrary {
public:
    StubLibrary() : saved_(EncoderLibraryNames(EncoderLib::Mac)) {
        EncoderLibraryNames(EncoderLib::Mac) = {TONVALE_MAC_STUB};
        UnloadEncoderLibraries();
        handle_ = dlopen(TONVALE_MAC_STUB, RTLD_NOW);
        calls_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, "stub_calls"));
        reset_ = reinterpret_cast<void (*)(int)>(dlsym(handle_, "stub_reset"));
        reset_(0);
    }
    ~StubLibrary() {
        EncoderLibraryNames(EncoderLib::Mac) = saved_;
        UnloadEncoderLibraries();
        dlclose(handle_);
    }
    std::string Calls() const { return calls_(); }
    void Reset(int startResult) const { reset_(startResult); }

private:
    std::vector<std::string> saved_;
    void* handle_;
    const char* (*calls_)();
    void (*reset_)(int);
};

TEST(MacOut, BlocksInBufferRoundsAndTheTag) {
    StubLibrary stub;
    ASSERT_TRUE(LoadMACLib());
    std::vector<int16_t> block;
    test::FillTone(block, 0);
    const std::string name = TempPath("song.ape");
    {
        TMACOut ape;
        ASSERT_TRUE(ape.Prepare(name, 44100, 16, reinterpret_cast<const uint8_t*>(block.data()),
                                "Ann", "", "7"));
        ape.DoOutput(8192);
        ape.DoOutput(0);
        ape.DoOutput(8192);
        ASSERT_TRUE(ape.Done()) << ape.Error();
    }
    const std::string year = std::to_string(CurrentYear());
    // The library writes a part file of a unique name beside the file.
    std::string calls = stub.Calls();
    const size_t at = calls.find("Start ") + 6;
    const size_t end = calls.find(' ', at);
    const std::string part = calls.substr(at, end - at);
    EXPECT_TRUE(part.starts_with(TempPath("tonvale-")) && part.ends_with(".part")) << part;
    EXPECT_FALSE(fs::exists(part));
    calls.replace(at, end - at, "<part>");
    EXPECT_EQ(calls, "Create\nFill 44100 16 2\nStart <part> 44100 16 -1 2000 (null) 0\n"
                     "Unlock 5000 1\nUnlock 3192 1\nUnlock 5000 1\nUnlock 3192 1\n"
                     "Finish (null) 0 0\nDestroy\n"
                     "Tag " +
                         name + "|Ann|(null)|song|Made with Tonvale2|(null)|" + year + "|7|1|0\n");
    // The data arrive whole and in order.
    const auto bytes = test::ReadAll(name);
    ASSERT_EQ(bytes.size(), 2 * 8192u);
    EXPECT_EQ(std::memcmp(bytes.data(), block.data(), 8192), 0);
    EXPECT_FALSE(fs::exists(name + ".part"));
}

TEST(MacOut, FloatSamplesGoAsTwentyFourBits) {
    StubLibrary stub;
    std::vector<float> block(2 * 2048);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = float(std::sin(double(i) * 0.01)) * 0.8f;
    const std::string name = TempPath("float.ape");
    TMACOut ape;
    ASSERT_TRUE(
        ape.Prepare(name, 48000, 32, reinterpret_cast<const uint8_t*>(block.data()), "", "", ""));
    ape.DoOutput(uint32_t(block.size() * 4));
    ASSERT_TRUE(ape.Done());
    EXPECT_NE(stub.Calls().find("Fill 48000 24 2\n"), std::string::npos) << stub.Calls();
    EXPECT_NE(stub.Calls().find("|(null)|(null)|float|Made with Tonvale2|(null)|"),
              std::string::npos);
    const auto bytes = test::ReadAll(name);
    ASSERT_EQ(bytes.size(), block.size() * 3);
    for (size_t i = 0; i < block.size(); i += 97)
        EXPECT_EQ(FlacSample(bytes.data() + 3 * i, 24), FloatTo24(block[i])) << i;
}

TEST(MacOut, RefusedStartOrNoLibraryWritesNothing) {
    std::vector<int16_t> block(4096);
    {
        StubLibrary stub;
        stub.Reset(1002);
        TMACOut ape;
        EXPECT_FALSE(ape.Prepare(TempPath("no.ape"), 44100, 16,
                                 reinterpret_cast<const uint8_t*>(block.data()), "", "", ""));
        EXPECT_EQ(ape.Error(), "Could not create audio file " + TempPath("no.ape") +
                                   ": the Monkey's Audio encoder refuses to start (error 1002)");
        ape.DoOutput(8192);
        EXPECT_FALSE(ape.Done());
        EXPECT_EQ(stub.Calls().find("Unlock"), std::string::npos);
        EXPECT_EQ(stub.Calls().find("Tag"), std::string::npos);
        EXPECT_FALSE(fs::exists(TempPath("no.ape")));
    }
    // Debian ships no Monkey's Audio library: without one, APE is not available.
    test::HiddenLibrary hidden(EncoderLib::Mac);
    EXPECT_FALSE(EncoderAvailable(ofApe));
    TMACOut ape;
    EXPECT_FALSE(ape.libOK());
    EXPECT_FALSE(ape.Prepare(TempPath("none.ape"), 44100, 16,
                             reinterpret_cast<const uint8_t*>(block.data()), "", "", ""));
    EXPECT_NE(ape.Error().find("no Monkey's Audio encoder is available"), std::string::npos);
}

} // namespace
} // namespace tv::engine
