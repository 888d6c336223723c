// Our reader of sfArk archive headers: found where the library finds them, checked by their
// checksum, and refused when the stored name could leave the decoding folder.
#include "banks/sfark_decoder/sfark_header.h"
#include "tests/support/sfark_writer.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Taking the first part by value lets it grow and be returned while the caller's own bytes stay as
// they were.
test::Bytes Join(test::Bytes a, const test::Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SfArkHeader, FoundCheckedAndItsNameJudged) {
    test::Bytes badSum = test::SfArkHeader("Piano.sf2");
    // Bytes 16 to 19 hold the checksum. Flipping one bit there leaves the name and the other
    // fields good, so only the comparison of sums can refuse this header.
    badSum[17] ^= 0x10;
    test::Bytes v1 = test::SfArkHeader("Old.sf2");
    // The text "sfArk" fills bytes 26 to 30, so this changes the byte right after it.
    v1[31] = 1;
    struct Case {
        const char* what;
        test::Bytes bytes;
        SfArkHeaderStatus status;
        // Where the header starts in the bytes: 3000 when 3000 filler bytes come first. Compared
        // for Ok rows only, like the name.
        size_t offset;
        std::string name;
    } cases[] = {
        {"plain", test::SfArkHeader("Piano.sf2", 1, 500), SfArkHeaderStatus::Ok, 0, "Piano.sf2"},
        {"after extractor code", Join(test::Bytes(3000, 'x'), test::SfArkHeader("Strings.sf2")),
         SfArkHeaderStatus::Ok, 3000, "Strings.sf2"},
        // The library sums the first 255 bytes of a longer name only.
        {"name past 255 bytes", test::SfArkHeader(std::string(300, 'n')),
         SfArkHeaderStatus::Damaged, 0, ""},
        {"parent folder", test::SfArkHeader("../x.sf2", 1), SfArkHeaderStatus::Unsafe, 0, ""},
        {"absolute", test::SfArkHeader("/etc/x", 2), SfArkHeaderStatus::Unsafe, 0, ""},
        {"backslash", test::SfArkHeader("a\\b.sf2"), SfArkHeaderStatus::Unsafe, 0, ""},
        {"drive", test::SfArkHeader("C:b.sf2"), SfArkHeaderStatus::Unsafe, 0, ""},
        {"control", test::SfArkHeader("a\tb.sf2"), SfArkHeaderStatus::Unsafe, 0, ""},
        {"delete", test::SfArkHeader("a\x7F.sf2"), SfArkHeaderStatus::Unsafe, 0, ""},
        {"checksum", badSum, SfArkHeaderStatus::Damaged, 0, ""},
        {"sfArk 1", v1, SfArkHeaderStatus::Damaged, 0, ""},
        {"too far in", Join(test::Bytes(kSfArkSearchExtent, 'x'), test::SfArkHeader("a.sf2")),
         SfArkHeaderStatus::Damaged, 0, ""},
        {"no header", test::Bytes(100, 0), SfArkHeaderStatus::Damaged, 0, ""},
        {"empty", {}, SfArkHeaderStatus::Damaged, 0, ""},
    };
    for (const Case& c : cases) {
        // A new header for each row, so values read from an earlier one cannot make a later check
        // pass.
        TSfArkHeader header;
        EXPECT_EQ(ReadSfArkHeader(c.bytes, header), c.status) << c.what;
        // The 0 and "" in refused rows only fill the table; what a refused header holds is not
        // checked.
        if (c.status != SfArkHeaderStatus::Ok) continue;
        EXPECT_EQ(header.Offset, c.offset) << c.what;
        EXPECT_EQ(header.FileName, c.name) << c.what;
    }
    TSfArkHeader header;
    // Stops here on failure, as the fields below mean nothing without a header that was read.
    ASSERT_EQ(ReadSfArkHeader(test::SfArkHeader("P.sf2", 3, 1234), header), SfArkHeaderStatus::Ok);
    EXPECT_EQ(header.Flags, 3u);
    // 1234 is 0x4D2, so it needs two bytes: reading the low one alone would give 210.
    EXPECT_EQ(header.OriginalSize, 1234u);
}

} // namespace
} // namespace tv
