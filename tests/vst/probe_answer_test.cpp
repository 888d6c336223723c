// The probe's answer: every field and any text byte travel; an answer cut short, repeated,
// malformed or oversized is no answer.
#include "vst/probe_answer.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

TEST(ProbeAnswer, RoundTripsEveryFieldAndByte) {
    ProbeAnswer a;
    // The explicit lengths keep the embedded NUL bytes, at which a plain literal would end. The
    // newline and the equals sign would break a line or a key apart if the writer put text out
    // raw.
    a.UID = std::string("\0\xff\n=", 4);
    a.Version = -7;
    a.EffName = std::string("A=b\nc\0d", 7);
    a.Vendor = "V";
    a.IsSynth = true;
    a.NumInputs = 0;
    a.NumOutputs = 18;
    a.NumParams = 10000;
    a.NumPrograms = 128;
    a.Flags = 0x131;
    const std::optional<ProbeAnswer> b = ReadProbeAnswer(WriteProbeAnswer(a));
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->Refused);
    EXPECT_EQ(b->UID, a.UID);
    EXPECT_EQ(b->Version, a.Version);
    EXPECT_EQ(b->EffName, a.EffName);
    EXPECT_EQ(b->Vendor, a.Vendor);
    EXPECT_TRUE(b->IsSynth);
    EXPECT_EQ(b->NumOutputs, 18);
    EXPECT_EQ(b->NumParams, 10000);
    EXPECT_EQ(b->NumPrograms, 128);
    EXPECT_EQ(b->Flags, 0x131);
    ProbeAnswer refused;
    refused.Refused = true;
    ASSERT_TRUE(ReadProbeAnswer(WriteProbeAnswer(refused)));
    EXPECT_TRUE(ReadProbeAnswer(WriteProbeAnswer(refused))->Refused);
    // Longer names are cut to what a reader takes.
    a.EffName.assign(5000, 'n');
    // The writer has to do the cutting: the reader refuses an oversized name, as the next test
    // shows, so without it one long name would cost the whole answer.
    EXPECT_EQ(ReadProbeAnswer(WriteProbeAnswer(a))->EffName.size(), kProbeTextMax);
}

TEST(ProbeAnswer, BrokenAnswersAreRefused) {
    ProbeAnswer a;
    a.UID = "ABCD";
    const std::string good = WriteProbeAnswer(a);
    // If from does not occur in the good answer, find gives npos and replace throws
    // std::out_of_range. A changed key or format therefore fails the test instead of passing the
    // good text on unchanged.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Text fields travel as two hex digits per byte. The oversized name is an even run of 'a',
    // itself a hex digit, so 2 * kProbeTextMax + 2 digits decode to one byte above the limit and
    // length is its one fault.
    for (const std::string& text : {
             std::string(),
             good.substr(0, good.size() - 4),               // no "end"
             good.substr(0, good.size() - 1),               // cut-off last line
             good + "uid=41424344\n",                       // after "end"
             replaced("version=0", "version=0\nversion=1"), // repeated
             replaced("version=0\n", ""),                   // missing
             replaced("version=0", "version=zero"),
             replaced("version=0", "version=99999999999"),
             replaced("synth=0", "synth=2"),
             replaced("uid=41424344", "uid=414243"),
             replaced("uid=41424344", "uid=4142434g"),
             replaced("name=", "name=" + std::string(2 * kProbeTextMax + 2, 'a')),
             replaced("\nend\n", "\nrefused=1\nend\n"),
             std::string("refused=0\nend\n"),
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadProbeAnswer(text));
    }
}

} // namespace
} // namespace tv::test
