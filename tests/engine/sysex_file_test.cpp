// The user's SysEx file: which sections are sent, how their bytes are read and completed, and
// where a bad value ends the file.
#include "engine/midi_out/sysex_file.h"

#include <gtest/gtest.h>

namespace tv::engine {
namespace {

using Bytes = std::vector<uint8_t>;

// The text goes through the same INI reader as a file would, without touching the disk; an empty
// text gives no sections and stands for a file that is not there.
SysExFile Read(std::string_view text) {
    MemIniFile ini;
    ini.SetText(text);
    return ReadSysExFile(ini);
}

TEST(SysExFile, SectionsAndBytes) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<Bytes> messages;
        bool ok;
    };
    // Two kinds of fault differ here. A value that is no one- or two-digit hex number clears Ok
    // and stops the reading, yet messages already read stay: with 4G in [B], only the message of
    // [A] is returned. A status byte within the data drops just that section, so [C] is still read
    // and Ok stays true. A section without a send key counts as not sent.
    const std::vector<Case> cases = {
        {"complete message",
         "[Reset]\nsend=1\ndata=F0 7E 7F 09 01 F7\n",
         {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
         true},
        {"F0 and F7 added", "[A]\nsend=1\ndata=41 10 42\n", {{0xF0, 0x41, 0x10, 0x42, 0xF7}}, true},
        {"commas, blanks, lower case",
         "[A]\nsend=1\ndata=f0,41, 10  ,42,f7\n",
         {{0xF0, 0x41, 0x10, 0x42, 0xF7}},
         true},
        {"single digits", "[A]\nsend=1\ndata=1 a\n", {{0xF0, 0x01, 0x0A, 0xF7}}, true},
        {"not sent", "[A]\nsend=0\ndata=41\n[B]\ndata=42\n", {}, true},
        {"first Groups skipped",
         "[Groups]\nsend=1\ndata=11\n[A]\nsend=1\ndata=41\n",
         {{0xF0, 0x41, 0xF7}},
         true},
        {"Groups later is a message",
         "[A]\nsend=1\ndata=41\n[Groups]\nsend=1\ndata=11\n",
         {{0xF0, 0x41, 0xF7}, {0xF0, 0x11, 0xF7}},
         true},
        {"empty data", "[A]\nsend=1\ndata=\n", {{0xF0, 0xF7}}, true},
        {"bad hex ends the file",
         "[A]\nsend=1\ndata=41\n[B]\nsend=1\ndata=4G\n[C]\nsend=1\ndata=43\n",
         {{0xF0, 0x41, 0xF7}},
         false},
        {"three digits", "[A]\nsend=1\ndata=100\n", {}, false},
        {"status bytes inside skipped",
         "[A]\nsend=1\ndata=F0 FF F7 80 F7\n[B]\nsend=1\ndata=41 90\n[C]\nsend=1\ndata=43\n",
         {{0xF0, 0x43, 0xF7}},
         true},
        {"no file", "", {}, true},
    };
    for (const Case& c : cases) {
        const SysExFile file = Read(c.text);
        EXPECT_EQ(file.Messages, c.messages) << c.name;
        EXPECT_EQ(file.Ok, c.ok) << c.name;
    }
}

// A message holds at most kMaxSysExBytes bytes, F0 and F7 included; a longer one is skipped
// and the messages after it are still read.
TEST(SysExFile, LongMessagesAreSkipped) {
    // Each "11 " is one data byte without F0 or F7, so the finished message is two bytes longer
    // than the count given here.
    auto data = [](size_t bytes) {
        std::string text;
        for (size_t i = 0; i < bytes; ++i)
            text += "11 ";
        return text;
    };
    // With F0 and F7 added, kMaxSysExBytes - 2 data bytes reach the limit exactly.
    const SysExFile longest = Read("[A]\nsend=1\ndata=" + data(kMaxSysExBytes - 2) + "\n");
    ASSERT_EQ(longest.Messages.size(), 1u);
    EXPECT_EQ(longest.Messages[0].size(), kMaxSysExBytes);
    // One data byte more than above makes the message one byte too long; the second size is a far
    // larger one.
    for (const size_t bytes : {kMaxSysExBytes - 1, size_t(1'000'000)}) {
        const SysExFile file =
            Read("[A]\nsend=1\ndata=" + data(bytes) + "\n[B]\nsend=1\ndata=42\n");
        EXPECT_EQ(file.Messages, (std::vector<Bytes>{{0xF0, 0x42, 0xF7}})) << bytes;
        // Being too long does not count as a bad value.
        EXPECT_TRUE(file.Ok);
    }
}

} // namespace
} // namespace tv::engine
