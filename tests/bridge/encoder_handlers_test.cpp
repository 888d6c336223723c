// The encoder proxies against the bridge's encoder handlers in one process, with a fake codec
// that records what it is given: the section's exact contents at each step, what the bridge
// reads from it, and what a peer's bad step may not make the bridge do.
#include "bridge/process/encoder_handlers.h"
#include "bridge/protocol/bridge_protocol.h"
#include "bridge/services/bridged_outputs.h"
#include "bridge/services/encoder_records.h"
#include "engine/output/render_files.h"
#include "engine/output/wav_writer.h"
#include "platform/shared_section.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <set>
#include <vector>

namespace tv::test {
namespace {

using namespace bridge;
using namespace engine;
using Bytes = std::vector<std::uint8_t>;

// What the fake codec was opened with and was given to encode.
struct FakeLog {
    // The jobs as the bridge rebuilt them from the section, not as the test made them.
    std::vector<OutputFileJob> Opened;
    Bytes Encoded;
    int DoneCalls = 0;
};

// Takes the codec's place behind the bridge and appends what it is given to the shared log. It
// keeps its own copy of the job, whose Buffer says where each block is to be read.
class FakeOut final : public TEncoderOut {
public:
    FakeOut(FakeLog& log, const OutputFileJob& job) : log_(log), job_(job) {}
    void DoOutput(std::uint32_t len) override {
        // For M4a the length counts frames of 4 bytes, 16-bit stereo, so 2048 means 8192 bytes;
        // for the other codecs it is already in bytes.
        const std::size_t bytes = job_.Format == ofM4a ? std::size_t(len) * 4 : len;
        log_.Encoded.insert(log_.Encoded.end(), job_.Buffer, job_.Buffer + bytes);
    }
    bool Done() override {
        ++log_.DoneCalls;
        return true;
    }

private:
    FakeLog& log_;
    OutputFileJob job_;
};

// The step messages a proxy sent, with the section as it was when each went.
struct Sent {
    std::uint32_t Message;
    std::uint16_t Step, Count;
    // The message's lParam: 0 with the create step, afterwards the handle the bridge gave out.
    std::int64_t Handle;
    // A copy of the section's first 2100 bytes, or empty when no section was mapped yet.
    Bytes Section;
};

// Joins proxy and bridge without a second process: Send calls the bridge's dispatcher directly,
// and both sides find the section by the same suffix. BridgeUp and MapSections let a test make
// either part fail.
class InProcessLink final : public EncoderLink {
public:
    InProcessLink(TBridgeEncoders& bridge, std::string suffix)
        : bridge_(bridge), suffix_(std::move(suffix)) {}
    bool EnsureBridge() override { return BridgeUp; }
    std::optional<std::int64_t> Send(std::uint32_t message, std::uint64_t wParam,
                                     std::int64_t lParam) override {
        // A create step begins a new encoder, so the view of the previous one's section is dropped
        // and cannot show up in the log as if it were current.
        if (WParamStep(wParam) == StepCreate) view_.reset();
        Bytes view;
        if (view_)
            view.assign(static_cast<std::uint8_t*>(view_->View()),
                        static_cast<std::uint8_t*>(view_->View()) + 2100);
        // Logged before the dispatch, so the copy shows what the bridge is about to read, and
        // later steps that overwrite the section cannot change it.
        Log.push_back({message, WParamStep(wParam), WParamCount(wParam), lParam, view});
        return bridge_.Dispatch({FrameKind::Request, message, wParam, lParam, {}}, suffix_);
    }
    std::unique_ptr<SharedSection> CreateSection(const std::string& base) override {
        if (!MapSections) return nullptr;
        // A view of the test's own, to see the section as each step finds it.
        view_ = SharedSection::CreateOrOpen(base, suffix_, kEncoderSectionSize);
        // A second mapping of the same section, owned by the proxy; the proxy's writes are visible
        // through view_ because both share the memory.
        return SharedSection::CreateOrOpen(base, suffix_, kEncoderSectionSize);
    }

    std::vector<Sent> Log;
    bool BridgeUp = true;
    bool MapSections = true;

private:
    TBridgeEncoders& bridge_;
    std::string suffix_;
    std::unique_ptr<SharedSection> view_;
};

// Copies the bytes out because the offset in the vector need not be aligned for an int.
std::int32_t Int(const Bytes& b, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
// Texts are stored as a length byte followed by the characters, so "Album B" is a 7 and seven
// bytes, and 255 is the longest possible.
std::string Str(const Bytes& b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at + 1), b[at]);
}

// Each text is different, so two fields that trade places cannot go unnoticed.
TXXXTags SomeTags() {
    return {"Artist A", "Album B", "Track C", "Copyright D", "Genre E", "ISRC F", "Producer G"};
}

class EncoderSteps : public testing::Test {
protected:
    // The bridge asks available_ through the lambda at each request, so a test can add or remove
    // codecs after construction.
    EncoderSteps()
        : bridge_({[this](int format) { return available_.count(format) > 0; },
                   [this](const OutputFileJob& job, std::string&) {
                       log_.Opened.push_back(job);
                       return std::make_unique<FakeOut>(log_, job);
                   }}),
          link_(bridge_, suffix_) {}
    void TearDown() override { SweepSections(suffix_); }

    OutputFileJob Job(int format, int depth = wdPcm16) {
        OutputFileJob job;
        job.Format = format;
        job.FileName = "/music/song.out";
        job.BitDepth = depth;
        job.SamplesPerSec = 48000;
        job.Buffer = buffer_.data();
        job.BitRate = 192;
        job.Quality = 3;
        job.Tags = SomeTags();
        job.AddIsrc = true;
        return job;
    }
    // A proxy that could not start is still returned as an object; callers ask Failed() and
    // Error() on it, which is why the text in error is not passed on.
    std::unique_ptr<TEncoderOut> Open(const OutputFileJob& job) {
        std::string error;
        return OpenBridgedOutput(link_, job, error);
    }
    // Finds the first message with that step, so the log has to be cleared between cases. The
    // pointer goes into the log's vector and is good only until the next message is added.
    const Sent* Step(std::uint16_t step) const {
        for (const auto& s : link_.Log)
            if (s.Step == step) return &s;
        return nullptr;
    }
    std::vector<std::uint16_t> Counts() const {
        std::vector<std::uint16_t> counts;
        for (const auto& s : link_.Log)
            if (s.Step == StepEncode) counts.push_back(s.Count);
        return counts;
    }

    // The process id keeps the section names of test runs going on at the same time apart.
    std::string suffix_ = "encoders" + std::to_string(getpid());
    std::set<int> available_{ofMp3, ofOgg, ofFlac, ofApe, ofWma, ofM4a};
    FakeLog log_;
    // Declared after available_ and log_, which its lambdas use, and before link_, which keeps a
    // reference to it; construction and destruction both rely on this order.
    TBridgeEncoders bridge_;
    InProcessLink link_;
    // i * 7 alone would repeat every 256 bytes. Adding i / 251 shifts the pattern, so byte 0 is 0
    // but byte 256 is 1, and a block taken from the wrong offset does not compare equal.
    Bytes buffer_ = [] {
        Bytes b(65536);
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        return b;
    }();
};

// The settings of every codec at their offsets when step 1 goes, and what the bridge reads.
TEST_F(EncoderSteps, SettingsLayoutOfEachCodecAtStepOne) {
    struct Case {
        int Format;
        std::uint32_t Message;
        std::vector<std::int32_t> Ints; // at 0, 4, 8
        std::size_t NameAt;
        std::vector<std::pair<std::size_t, std::string>> Texts;
    };
    const std::vector<Case> cases = {
        {ofMp3, MSG_MP3, {192, 3, 48000}, 12, {}},
        {ofOgg,
         MSG_OGG,
         {192, 3, 48000},
         12,
         {{268, "Artist A"},
          {524, "Album B"},
          {780, "Track C"},
          {1036, "Copyright D"},
          {1292, "Genre E"}}},
        {ofWma,
         MSG_WMA,
         {192, 3, 48000},
         12,
         {{268, "Artist A"},
          {524, "Album B"},
          {780, "Track C"},
          {1036, "Copyright D"},
          {1292, "Genre E"},
          {1548, "Producer G"},
          {1804, "ISRC F"}}},
        {ofM4a,
         MSG_MP4,
         {192, 3, 48000},
         12,
         {{268, "Copyright D"}, {524, "Genre E"}, {780, "Album B"}, {1036, "Artist A"}}},
        {ofFlac,
         MSG_FLAC,
         {48000, 24},
         8,
         {{264, "Artist A"},
          {520, "Album B"},
          {776, "Track C"},
          {1032, "Copyright D"},
          {1288, "Genre E"},
          {1544, "Producer G"}}},
        {ofApe, MSG_MAC, {48000, 24}, 8, {{264, "Artist A"}, {520, "Album B"}, {776, "Track C"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Format);
        link_.Log.clear();
        log_.Opened.clear();
        auto out = Open(Job(c.Format, wdPcm24));
        ASSERT_FALSE(out->Failed()) << out->Error();
        const Sent* prepare = Step(StepPrepare);
        ASSERT_NE(prepare, nullptr);
        EXPECT_EQ(prepare->Message, c.Message);
        EXPECT_EQ(link_.Log.front().Step, StepCreate);
        // No handle exists yet when the create step goes; the prepare step already carries the one
        // the bridge answered with.
        EXPECT_EQ(link_.Log.front().Handle, 0);
        EXPECT_GT(prepare->Handle, 0);
        for (std::size_t i = 0; i < c.Ints.size(); ++i)
            EXPECT_EQ(Int(prepare->Section, 4 * i), c.Ints[i]) << "at " << 4 * i;
        EXPECT_EQ(Str(prepare->Section, c.NameAt), "/music/song.out");
        for (const auto& [at, text] : c.Texts)
            EXPECT_EQ(Str(prepare->Section, at), text) << "at " << at;
        if (c.Format == ofWma) {
            // The byte right behind the last text, at 1804 + 256 = 2060.
            EXPECT_EQ(prepare->Section[2060], 1);
        }

        ASSERT_EQ(log_.Opened.size(), 1u);
        const OutputFileJob& got = log_.Opened[0];
        EXPECT_EQ(got.FileName, "/music/song.out");
        EXPECT_EQ(got.SamplesPerSec, 48000u);
        // Only these two layouts carry the depth; the others carry bit rate and quality in its
        // place.
        if (c.Format == ofFlac || c.Format == ofApe) {
            EXPECT_EQ(got.BitDepth, wdPcm24);
        } else {
            EXPECT_EQ(got.BitRate, 192);
            EXPECT_EQ(got.Quality, 3);
        }
        // MP3 has no texts in its settings but still ends up with the artist, which reaches the
        // bridge in a tag step of its own.
        EXPECT_EQ(got.Tags.TagArtist, c.Format == ofMp3 || !c.Texts.empty() ? "Artist A" : "");
        EXPECT_TRUE(out->Done());
        EXPECT_EQ(link_.Log.back().Step, StepFinish);
    }
    EXPECT_EQ(bridge_.OpenCount(), 0u);
}

// MP3: the seven tags overwrite the settings after step 1; the encoder opens with both.
TEST_F(EncoderSteps, Mp3TagBlockReplacesTheSettingsBeforeStepTwo) {
    auto out = Open(Job(ofMp3));
    ASSERT_FALSE(out->Failed());
    const Sent* tags = Step(StepWriteTags);
    ASSERT_NE(tags, nullptr);
    const std::vector<std::string> order = {"Artist A", "Album B", "Track C",   "Copyright D",
                                            "Genre E",  "ISRC F",  "Producer G"};
    // The tags start at 0, 256, 512 and so on, which covers the bit rate at 0 and the name at 12.
    // The bridge must therefore have taken the settings over at step 1, or the encoder would open
    // with tag text as its name.
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(Str(tags->Section, 256 * i), order[i]);
    // The earlier step's copy still holds the settings, although the section itself has been
    // overwritten since.
    EXPECT_EQ(Int(Step(StepPrepare)->Section, 0), 192);
    ASSERT_EQ(log_.Opened.size(), 1u);
    EXPECT_EQ(log_.Opened[0].FileName, "/music/song.out");
    EXPECT_EQ(log_.Opened[0].BitRate, 192);
    EXPECT_EQ(log_.Opened[0].Tags.TagProducer, "Producer G");

    out->DoOutput(8192); // 2048 stereo frames of 16 bits
    // MP3 counts 16-bit samples: 8192 / 2 = 4096.
    EXPECT_EQ(Counts(), std::vector<std::uint16_t>{4096});
    EXPECT_EQ(log_.Encoded, Bytes(buffer_.begin(), buffer_.begin() + 8192));
}

// Counts per codec and depth, and blocks larger than the section split on whole frames.
TEST_F(EncoderSteps, BlockCountsAndSplits) {
    struct Case {
        int Format, Depth;
        std::uint32_t Len;
        std::vector<std::uint16_t> Counts;
        std::size_t Bytes;
    };
    // A block holds at most 32768 bytes, while the count's unit depends on the codec: bytes for
    // Ogg and FLAC, 16-bit samples for MP3, frames for M4a. So 40000 bytes of MP3 are 20000
    // samples, sent as 16384 and 3616. For 24-bit FLAC, 32768 / 6 leaves 5461 whole frames or
    // 32766 bytes, and 49152 - 32766 = 16386 follow.
    const std::vector<Case> cases = {
        {ofM4a, wdPcm16, 2048, {2048}, 8192},               // frames
        {ofFlac, wdPcm24, 2048 * 6, {12288}, 12288},        // 3-byte samples
        {ofFlac, wdFloat, 2048 * 8, {16384}, 16384},        // 4-byte floats
        {ofFlac, wdPcm24, 8192 * 6, {32766, 16386}, 49152}, // whole 6-byte frames
        {ofOgg, wdPcm16, 40000, {32768, 7232}, 40000},
        {ofMp3, wdPcm16, 40000, {16384, 3616}, 40000},
        {ofM4a, wdPcm16, 10000, {8192, 1808}, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Format << "/" << c.Depth << "/" << c.Len);
        link_.Log.clear();
        log_ = FakeLog{};
        auto out = Open(Job(c.Format, c.Depth));
        out->DoOutput(c.Len);
        EXPECT_EQ(Counts(), c.Counts);
        // The pieces joined together must equal the start of the buffer, so a gap, an overlap or a
        // repeated piece at a split shows.
        EXPECT_EQ(log_.Encoded, Bytes(buffer_.begin(), buffer_.begin() + c.Bytes));
        EXPECT_TRUE(out->Done());
    }
}

// What a peer may send: count 0, unknown or foreign handles, counts past the section, a step
// 2 for another codec. Nothing is encoded, nothing opened, nothing freed by mistake.
TEST_F(EncoderSteps, BadStepsDoNothing) {
    auto out = Open(Job(ofOgg));
    const std::int64_t handle = Step(StepPrepare)->Handle;
    // Goes to the bridge directly, past the proxy, so that steps can be sent which the proxy would
    // not produce.
    const auto send = [&](std::uint32_t message, std::uint16_t step, std::uint16_t count,
                          std::int64_t h) {
        return bridge_.Dispatch({FrameKind::Request, message, EncoderWParam(step, count), h, {}},
                                suffix_);
    };
    // A count of 0 is accepted with 1, yet nothing reaches the codec.
    EXPECT_EQ(send(MSG_OGG, StepEncode, 0, handle), 1);
    EXPECT_TRUE(log_.Encoded.empty());
    // Zero, a neighbouring number, a negative one, and the real handle moved into the upper 32
    // bits, where its lower half is 0.
    for (std::int64_t bad : {std::int64_t(0), handle + 1, std::int64_t(-1), handle << 32})
        EXPECT_EQ(send(MSG_OGG, StepEncode, 100, bad), 0) << bad;
    EXPECT_EQ(send(MSG_FLAC, StepEncode, 100, handle), 0); // another codec's handle
    EXPECT_EQ(send(MSG_OGG, StepWriteTags, 0, handle), 0);
    EXPECT_EQ(send(MSG_OGG, 9, 0, handle), 0);
    EXPECT_EQ(send(MSG_MP4, StepEncode, 8193, handle), 0);
    // Finishing a neighbouring handle must not close the encoder that is open, as the count of 1
    // below confirms.
    EXPECT_EQ(send(MSG_OGG, StepFinish, 0, handle + 1), 0);
    EXPECT_TRUE(log_.Encoded.empty());
    EXPECT_EQ(bridge_.OpenCount(), 1u);
    EXPECT_TRUE(out->Done());
    // Exactly one, so none of the refused steps had finished the encoder before its owner did.
    EXPECT_EQ(log_.DoneCalls, 1);
    EXPECT_EQ(send(MSG_OGG, StepFinish, 0, handle), 0); // gone with step 4
}

// A proxy that cannot run stays off: no file is opened, nothing more is sent, and the render
// learns why from Error().
TEST_F(EncoderSteps, ProxyStaysOff) {
    struct Case {
        const char* Name;
        bool BridgeUp, Available, Sections;
        std::string FileName;
        std::vector<std::uint16_t> Steps;
    };
    // Steps lists what may be sent before the proxy gives up. Without the codec the create step is
    // refused and there is nothing to finish. Without a section the bridge already holds an
    // encoder, so a finish step has to free it. The long name has 1 + 255 = 256 bytes, one more
    // than a length byte can express, and is turned down before anything is sent.
    const std::vector<Case> cases = {
        {"no bridge", false, true, true, "/music/a.ogg", {}},
        {"no codec library", true, false, true, "/music/a.ogg", {StepCreate}},
        {"no section", true, true, false, "/music/a.ogg", {StepCreate, StepFinish}},
        {"long name", true, true, true, "/" + std::string(255, 'n'), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        link_.Log.clear();
        log_ = FakeLog{};
        link_.BridgeUp = c.BridgeUp;
        link_.MapSections = c.Sections;
        // The set lives on from case to case, so the codec has to be put back as well as taken
        // out.
        if (c.Available)
            available_.insert(ofOgg);
        else
            available_.erase(ofOgg);
        OutputFileJob job = Job(ofOgg);
        job.FileName = c.FileName;
        auto out = Open(job);
        EXPECT_TRUE(out->Failed());
        EXPECT_EQ(static_cast<TEncoderRecord&>(*out).Handle(), 0u);
        // Called on a proxy that is off, both calls must send nothing; the steps are collected
        // only afterwards, so an extra message would show.
        out->DoOutput(4096);
        EXPECT_FALSE(out->Done());
        std::vector<std::uint16_t> steps;
        for (const auto& s : link_.Log)
            steps.push_back(s.Step);
        EXPECT_EQ(steps, c.Steps);
        EXPECT_TRUE(log_.Opened.empty());
        EXPECT_EQ(bridge_.OpenCount(), 0u);
    }
}

// A name of exactly 255 bytes still goes; a proxy dropped before Done frees the bridge's
// encoder.
TEST_F(EncoderSteps, LongestNameAndDroppedProxy) {
    OutputFileJob job = Job(ofFlac);
    // 1 + 254 = 255 bytes, the most a length byte can express.
    job.FileName = "/" + std::string(254, 'n');
    auto out = Open(job);
    ASSERT_FALSE(out->Failed());
    ASSERT_EQ(log_.Opened.size(), 1u);
    EXPECT_EQ(log_.Opened[0].FileName, job.FileName);
    EXPECT_EQ(bridge_.OpenCount(), 1u);
    // Done was never called, so it is the proxy's destruction that sends the finish step.
    out.reset();
    EXPECT_EQ(link_.Log.back().Step, StepFinish);
    EXPECT_EQ(bridge_.OpenCount(), 0u);
}

// The codecs the bridge offers: step 0 and step 4 per codec, no file opened.
TEST_F(EncoderSteps, ProbeAsksEachCodecOnce) {
    available_ = {ofMp3, ofFlac, ofWma};
    const BridgeCodecs have = ProbeBridgeCodecs(link_);
    EXPECT_TRUE(have.Mp3 && have.Flac && have.Wma);
    EXPECT_FALSE(have.Ogg || have.Ape || have.M4a);
    // Six create steps, one for each codec, and a finish step for each of the three that were
    // granted.
    EXPECT_EQ(link_.Log.size(), 6u + 3u);
    EXPECT_TRUE(log_.Opened.empty());
    EXPECT_EQ(bridge_.OpenCount(), 0u);
    // With no bridge to ask, the probe reports the codecs as missing instead of repeating its
    // earlier answer.
    link_.BridgeUp = false;
    const BridgeCodecs none = ProbeBridgeCodecs(link_);
    EXPECT_FALSE(none.Mp3 || none.Flac || none.Wma);
}

} // namespace
} // namespace tv::test
