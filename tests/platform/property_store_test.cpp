/*
 * Publishes numbers under names and reads them back, with 0 meaning that nothing usable is there.
 * The damage test bypasses the setter and writes raw text into an entry's file in the channel
 * folder.
 */
#include "platform/property_store.h"
#include "platform/unix_channel.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tv {
namespace {

TEST(PropertyStore, PublishReadAndRemove) {
    EXPECT_EQ(GetDesktopProperty("fVSTHost"), 0u);
    ASSERT_TRUE(SetDesktopProperty("fVSTHost", 4242));
    ASSERT_TRUE(SetDesktopProperty("VSTBridge32Handle", 7));
    EXPECT_EQ(GetDesktopProperty("fVSTHost"), 4242u);
    ASSERT_TRUE(SetDesktopProperty("fVSTHost", 99));
    EXPECT_EQ(GetDesktopProperty("fVSTHost"), 99u);
    RemoveDesktopProperty("fVSTHost");
    EXPECT_EQ(GetDesktopProperty("fVSTHost"), 0u);
    EXPECT_EQ(GetDesktopProperty("VSTBridge32Handle"), 7u);
}

TEST(PropertyStore, DamagedEntriesReadAsNone) {
    // The last number does not fit in 32 bits, whose largest value is 4294967295.
    for (const char* text : {"", "12x", "-1", "99999999999"}) {
        std::ofstream(ChannelFolder() + "/property.fVSTHost") << text;
        EXPECT_EQ(GetDesktopProperty("fVSTHost"), 0u) << text;
    }
    // A slash in the name would point into another folder.
    EXPECT_FALSE(SetDesktopProperty("a/b", 1));
}

} // namespace
} // namespace tv
