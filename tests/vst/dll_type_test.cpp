/*
 * Checks which files the host accepts as plug-ins and of which word size. Files on disk go through
 * TfVSTHost::GetDLLType, raw header bytes go to ElfDLLType, and unusable files are opened with
 * TVSTPlugin. The unusable files are mostly small ELF headers built by hand and written to the
 * folder named by TMPDIR, which must be set.
 */
#include "tests/vst/vst_fixture.h"

#include <fstream>
#include <vector>

namespace tv::test {
namespace {

std::string WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller can open the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// A 64-bit little-endian ELF header for the given machine, cut to size bytes.
std::vector<unsigned char> ElfHeader(unsigned char elfClass, unsigned machine, std::size_t size) {
    // Starts at the full 64 bytes so that the fixed offsets below are in range even when size is
    // smaller; the cut comes last.
    std::vector<unsigned char> bytes(64, 0);
    bytes[0] = 0x7F, bytes[1] = 'E', bytes[2] = 'L', bytes[3] = 'F';
    bytes[4] = elfClass, bytes[5] = 1, bytes[6] = 1;
    bytes[16] = 3; // shared object
    bytes[18] = machine & 0xFF, bytes[19] = machine >> 8;
    bytes.resize(size);
    return bytes;
}

TEST(GetDLLType, TableOfFiles) {
    const TDLLType other = kOwnDLLType == T64BIT ? T32BIT : T64BIT;
    std::string text = WriteFile("x.so", {'h', 'e', 'l', 'l', 'o', '\n'});
    std::string truncated = WriteFile("cut.so", ElfHeader(2, 62, 40));
    std::string arm = WriteFile("arm.so", ElfHeader(2, 183, 64));
    // Class 1 and machine 3 agree, so only the byte-order field at offset 5 makes this header
    // unacceptable.
    std::string bigEndian = WriteFile("be.so", [] {
        auto b = ElfHeader(1, 3, 64);
        b[5] = 2;
        return b;
    }());
    struct Case {
        std::string path;
        TDLLType expected;
    } cases[] = {
        {PluginPath("gain"), kOwnDLLType},
        {PluginPath("gain_other"), other},
        {text, TINVALID},
        {truncated, TINVALID},
        {arm, TINVALID},
        {bigEndian, TINVALID},
        {std::string(TVT_DIR) + "/missing.so", TINVALID},
        {TVT_DIR, TINVALID},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfVSTHost::GetDLLType(c.path), c.expected) << c.path;
}

TEST(GetDLLType, HeaderBytes) {
    // The limits are the full header sizes, 52 bytes for class 1 and 64 for class 2; one byte less
    // is refused.
    EXPECT_EQ(ElfDLLType(ElfHeader(1, 3, 52).data(), 52), T32BIT);
    EXPECT_EQ(ElfDLLType(ElfHeader(1, 3, 51).data(), 51), TINVALID);
    EXPECT_EQ(ElfDLLType(ElfHeader(2, 62, 64).data(), 64), T64BIT);
    EXPECT_EQ(ElfDLLType(ElfHeader(2, 62, 63).data(), 63), TINVALID);
    EXPECT_EQ(ElfDLLType(ElfHeader(1, 62, 64).data(), 64), TINVALID); // class and machine disagree
    EXPECT_EQ(ElfDLLType(ElfHeader(2, 3, 64).data(), 64), TINVALID);
    EXPECT_EQ(ElfDLLType(nullptr, 0), TINVALID);
}

class NonPluginFiles : public VstHostTest {};

TEST_F(NonPluginFiles, OpenAsNothingWithoutAMessage) {
    ScriptedUi ui;
    std::string text = WriteFile("x.so", {'n', 'o', 't', ' ', 'e', 'l', 'f'});
    std::string truncated = WriteFile("cut.so", ElfHeader(2, 62, 30));
    std::string arm = WriteFile("arm.so", ElfHeader(2, 183, 64));
    for (const std::string& path : {text, truncated, arm, std::string("/nonexistent/y.so")}) {
        TVSTPlugin plugin;
        EXPECT_FALSE(plugin.Open(path, TINVALID, true)) << path;
        EXPECT_EQ(plugin.PVSTEffect, nullptr);
        EXPECT_EQ(plugin.FDLLHandle, nullptr);
    }
    EXPECT_TRUE(ui.Texts().empty());
}

} // namespace
} // namespace tv::test
