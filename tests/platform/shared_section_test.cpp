/*
 * Checks named shared memory that is created by the first caller and opened by later ones. The
 * section's name joins a base and a host id, and that id is also the key for listing and sweeping
 * what a host left behind. The creating object owns the name, so the tests keep it alive while
 * others open the section.
 */
#include "platform/shared_section.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string>

namespace tv {
namespace {

// A host id of this test alone, so parallel tests never meet.
std::string TestHostId() {
    return std::to_string(getpid()) + "77";
}

TEST(SharedSection, NamesAreBaseUnderscoreAndHostId) {
    EXPECT_EQ(SharedSection::Name("VST_FileMap", "1234"), "/VST_FileMap_1234");
    EXPECT_EQ(SharedSection::Name("VSTEffProcess3", "77"), "/VSTEffProcess3_77");
}

TEST(SharedSection, CreatorAndOpenerShareBytesAndOnlyTheCreatorRemovesTheName) {
    std::string host = TestHostId();
    auto created = SharedSection::CreateOrOpen("TestMap", host, 4096);
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->Creator());
    struct stat info {};
    ASSERT_EQ(fstat(created->Handle(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 4096);

    auto opened = SharedSection::CreateOrOpen("TestMap", host, 4096);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->Creator());
    // Writing the last byte shows that both views reach the full 4096 bytes.
    static_cast<char*>(created->View())[4095] = 'x';
    EXPECT_EQ(static_cast<char*>(opened->View())[4095], 'x');

    // The opener goes first: the name must outlive it and vanish with the creator.
    opened.reset();
    EXPECT_EQ(SectionsOfHost(host), std::vector<std::string>{"/TestMap_" + host});
    created.reset();
    EXPECT_TRUE(SectionsOfHost(host).empty());
}

TEST(SharedSection, OpeningNeverShrinksAndRefusesTooSmallSections) {
    std::string host = TestHostId();
    auto created = SharedSection::CreateOrOpen("TestSize", host, 8192);
    ASSERT_TRUE(created);
    // Asking for 100 bytes opens the existing section and leaves its 8192 bytes alone; one byte
    // more than it holds is refused below.
    auto smaller = SharedSection::CreateOrOpen("TestSize", host, 100);
    ASSERT_TRUE(smaller);
    struct stat info {};
    ASSERT_EQ(fstat(created->Handle(), &info), 0);
    EXPECT_EQ(info.st_size, 8192);
    EXPECT_FALSE(SharedSection::CreateOrOpen("TestSize", host, 8193));
}

TEST(SharedSection, SweepRemovesExactlyTheNamesOfTheHost) {
    std::string host = TestHostId();
    // With host 123477 this gives 1123477. A match on the trailing digits alone would catch both,
    // so the underscore before the id has to count too.
    std::string longer = "1" + host; // ends in the same digits, but another host
    for (auto* base : {"A", "VSTInstEvents0"}) {
        // Made directly with shm_open, these names have no owning object and stay after close,
        // like the leftovers of a process that died.
        int fd = shm_open(SharedSection::Name(base, host).c_str(), O_CREAT | O_RDWR, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    auto other = SharedSection::CreateOrOpen("A", longer, 16);
    ASSERT_TRUE(other);
    auto names = SectionsOfHost(host);
    // The order of the listing is not part of what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"/A_" + host, "/VSTInstEvents0_" + host}));
    SweepSections(host);
    EXPECT_TRUE(SectionsOfHost(host).empty());
    EXPECT_EQ(SectionsOfHost(longer).size(), 1u);
}

TEST(SharedSection, BadNamesAndSizesGiveNoSection) {
    EXPECT_FALSE(SharedSection::CreateOrOpen("a/b", TestHostId(), 16));
    EXPECT_FALSE(SharedSection::CreateOrOpen("Zero", TestHostId(), 0));
}

} // namespace
} // namespace tv
