#include "platform/file_util.h"
#include "tests/support/source_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tv {
namespace {

// The committed example song is what the generator makes today, byte for byte.
TEST(ExampleSong, GeneratorReproducesTheCommittedFile) {
    std::string out = std::string(std::getenv("TMPDIR")) + "/songs";
    std::string command =
        "python3 '" + test::SourcePath("scripts/generate_songs") + "' --example '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string made, committed;
    ASSERT_TRUE(ReadWholeFile(out + "/example.mid", made));
    ASSERT_TRUE(ReadWholeFile(test::SourcePath("examples/example.mid"), committed));
    EXPECT_TRUE(made == committed);
    // Format 1, 16 tracks, 480 ticks per quarter note.
    ASSERT_GE(committed.size(), 14u);
    EXPECT_EQ(committed.substr(0, 14), std::string("MThd\0\0\0\6\0\1\0\x10\x01\xE0", 14));
}

} // namespace
} // namespace tv
