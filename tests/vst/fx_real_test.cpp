// Program files with real Linux VST 2 plug-ins: dpf-plugins-vst's MaFreeverb (parameter form;
// the 64-bit system copy or the unpacked i386 copy) and ZynAddSubFX from zynaddsubfx-vst, a
// plug-in that keeps its state as chunks (64-bit only: Debian ships no i386 copy here).
#include "tests/vst/fx_test_support.h"
#include "vst/byte_stream.h"

#include <filesystem>

// ZynAddSubFX's entry keeps a small object of its own that its close never frees: a leak in
// the plug-in, not in the host.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:ZynAddSubFX.so\n";
}

namespace tv::test {
namespace {

#if defined(__LP64__)
constexpr const char* kChunkPlugin = "/usr/lib/vst/ZynAddSubFX.so";
#else
constexpr const char* kChunkPlugin = "";
#endif

using FxReal = FxTest;

TEST_F(FxReal, FreeverbParameterProgramRoundTrip) {
    std::string path = std::string(TVT_DPF_DIR) + "/MaFreeverb-vst.so";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "dpf-plugins-vst is missing: no " << path
                     << " (64-bit: scripts/setup; 32-bit: tests/vst/get_dpf32)";
    TVSTPlugin* p = Open(path);
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->hasProgChunks);
    ASSERT_GT(p->FnumParams, 1);
    std::vector<float> wanted;
    for (std::int32_t i = 0; i < p->FnumParams; ++i)
        wanted.push_back((i + 1.0f) / (p->FnumParams + 2.0f));
    SetValues(*p, wanted);
    wanted = Values(*p); // as the plug-in keeps them
    std::string file = Temp("freeverb.fxp");
    ASSERT_TRUE(p->SavePreset(file));
    std::vector<std::uint8_t> saved = ReadBytes(file);
    EXPECT_EQ(saved.size(), 56u + 4u * p->FnumParams);
    EXPECT_EQ(std::string(saved.begin() + 8, saved.begin() + 12), "FxCk");

    SetValues(*p, std::vector<float>(p->FnumParams, 0.9f));
    ASSERT_NE(Values(*p), wanted);
    ASSERT_TRUE(p->LoadPreset(file));
    EXPECT_EQ(Values(*p), wanted);
    std::string again = Temp("again.fxp");
    ASSERT_TRUE(p->SavePreset(again));
    EXPECT_EQ(ReadBytes(again), saved);
}

TEST_F(FxReal, ChunkPluginRoundTripGivesAnIdenticalFile) {
    if (!*kChunkPlugin || !std::filesystem::exists(kChunkPlugin))
        GTEST_SKIP() << "no chunk plug-in for this tree: zynaddsubfx-vst (scripts/packages/"
                        "vst-fx.txt) ships "
                     << (*kChunkPlugin ? kChunkPlugin : "64-bit only");
    TVSTPlugin* p = Open(kChunkPlugin);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->hasProgChunks);
    std::string file = Temp("chunk.fxp");
    ASSERT_TRUE(p->SavePreset(file));
    std::vector<std::uint8_t> saved = ReadBytes(file);
    ASSERT_GT(saved.size(), 60u);
    EXPECT_EQ(std::string(saved.begin() + 8, saved.begin() + 12), "FPCh");

    // A different state, then the saved one loaded back.
    ASSERT_GT(p->FnumParams, 0);
    SetValues(*p, std::vector<float>(p->FnumParams, 0.75f));
    TMemoryStream changed;
    p->SavePreset(changed);
    ASSERT_NE(changed.Bytes(), saved);
    ASSERT_TRUE(p->LoadPreset(file));
    std::string again = Temp("again.fxp");
    ASSERT_TRUE(p->SavePreset(again));
    EXPECT_EQ(ReadBytes(again), saved);
}

} // namespace
} // namespace tv::test
