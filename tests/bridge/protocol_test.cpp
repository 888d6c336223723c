/*
 * Pins down the values both sides of the bridge must agree on: section names, the packing of ids,
 * sub-codes, steps and counts into message parameters, and the executable for each bitness. The
 * expected values are written out as literals, so a changed constant or shift fails here.
 */
#include "bridge/protocol/bridge_protocol.h"
#include "platform/shared_section.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using namespace bridge;

TEST(BridgeProtocol, SectionNamesCarryTheNumberRightBehindTheBase) {
    // A name is a slash, the base with its number, an underscore and the host's id. The control
    // block has no number, and the codec bases end in an underscore of their own.
    struct Case {
        std::string base;
        const char* host;
        const char* name;
    } cases[] = {
        {kControlBlockBase, "4242", "/VST_FileMap_4242"},
        {NumberedBase(kEffProcessBase, 0), "4242", "/VSTEffProcess0_4242"},
        {NumberedBase(kInstEventsBase, 0), "7", "/VSTInstEvents0_7"},
        {NumberedBase(kInstProcessBase, 12), "7", "/VSTInstProcess12_7"},
        {NumberedBase(kChunkBase, 65533), "1", "/VST_ChunkMap65533_1"},
        {NumberedBase(kMp3Base, 3), "99", "/MP3_3_99"},
        {NumberedBase(kOggBase, 1), "99", "/OGG_1_99"},
        {NumberedBase(kWmaBase, 1), "99", "/WMA_1_99"},
        {NumberedBase(kFlacBase, 1), "99", "/FLAC_1_99"},
        {NumberedBase(kMacBase, 1), "99", "/MAC_1_99"},
        {NumberedBase(kMp4Base, 1), "99", "/MP4_1_99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SharedSection::Name(c.base, c.host), c.name);
}

TEST(BridgeProtocol, PluginLParamSplitsIntoIdAndSubCode) {
    // The id sits above the low 16 bits: 3 << 16 is 0x30000, plus sub-code 9.
    EXPECT_EQ(PluginLParam(3, SubGetParameter), 0x30009);
    // 65533 sets the top bit of a 32-bit value, so the id must be read back without its sign.
    EXPECT_EQ(LParamId(PluginLParam(65533, SubLoadFxp)), 65533);
    EXPECT_EQ(LParamSubCode(PluginLParam(65533, SubLoadFxp)), 26);
    // "id or -1": a host-wide -1 reads as the id 0xFFFF in either bitness.
    EXPECT_EQ(LParamId(-1), kNoPlugin);
    EXPECT_EQ(LParamId(int64_t{int32_t{-1}}), kNoPlugin);
}

TEST(BridgeProtocol, EncoderWParamCarriesStepAndCount) {
    // The count is in the upper half, the step in the lower: 4096 is 0x1000, which gives
    // 0x10000000 plus step 3.
    EXPECT_EQ(EncoderWParam(StepEncode, 4096), 0x10000003u);
    EXPECT_EQ(WParamStep(EncoderWParam(StepEncode, 0xFFFF)), StepEncode);
    EXPECT_EQ(WParamCount(EncoderWParam(StepEncode, 0xFFFF)), 0xFFFF);
}

TEST(BridgeProtocol, EditionStartsTheBridgeOfTheOtherBitness) {
    // Each build can check just its own branch, so covering both takes a 32-bit and a 64-bit
    // build.
    if (sizeof(void*) == 8) {
        EXPECT_STREQ(kEditionBridgeExecutable, "TVXBR32TO64");
        EXPECT_STREQ(kOwnBridgeExecutable, "TVXBR64TO32");
        EXPECT_STREQ(kOwnBridgeProperty, "VSTBridge64Handle");
    } else {
        EXPECT_STREQ(kEditionBridgeExecutable, "TVXBR64TO32");
        EXPECT_STREQ(kOwnBridgeExecutable, "TVXBR32TO64");
        EXPECT_STREQ(kOwnBridgeProperty, "VSTBridge32Handle");
    }
}

} // namespace
} // namespace tv
