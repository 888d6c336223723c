// Byte sources: buffered file reads, moves back across the buffer edge, the end of the data.
#include "core/byte_source.h"
#include "tests/support/smf_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace tv {
namespace {

uint8_t Pattern(uint64_t i) {
    return static_cast<uint8_t>(i % 251);
}

TEST(ByteSource, FileAndMemorySourcesReadTheSameBytes) {
    test::Bytes bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = Pattern(i);
    std::string path = (std::filesystem::temp_directory_path() / "bytes.bin").string();
    test::WriteFile(path, bytes);
    FileByteSource file(path);
    ASSERT_TRUE(file.IsOpen());
    MemoryByteSource memory(bytes);
    for (ByteSource* src : {static_cast<ByteSource*>(&file), static_cast<ByteSource*>(&memory)}) {
        uint8_t b = 0;
        src->Seek(0x7FFF);
        ASSERT_TRUE(src->ReadByte(b));
        EXPECT_EQ(b, Pattern(0x7FFF));
        ASSERT_TRUE(src->ReadByte(b)); // first byte of the second buffer
        src->Skip(-2);                 // back over the buffer edge
        EXPECT_EQ(src->Position(), 0x7FFFu);
        ASSERT_TRUE(src->ReadByte(b));
        EXPECT_EQ(b, Pattern(0x7FFF));
        test::Bytes block(30000);
        EXPECT_EQ(src->Read(block.data(), block.size()), 30000u);
        EXPECT_EQ(block.back(), Pattern(0x8000 + 29999));
        EXPECT_EQ(src->Read(block.data(), block.size()), 70000u - 0x8000 - 30000);
        EXPECT_FALSE(src->ReadByte(b));
        EXPECT_EQ(src->Position(), 70000u);
        src->Skip(-100000); // stops at the start
        EXPECT_EQ(src->Position(), 0u);
        src->Skip(1LL << 40); // far beyond the end
        EXPECT_FALSE(src->ReadByte(b));
    }
}

TEST(ByteSource, MissingFileIsNotOpen) {
    FileByteSource file("/nonexistent/file");
    EXPECT_FALSE(file.IsOpen());
    uint8_t b;
    EXPECT_FALSE(file.ReadByte(b));
}

} // namespace
} // namespace tv
