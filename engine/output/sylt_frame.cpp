/*
 * Packs timed lyrics into one ID3 frame and adds it to the tag of a finished MP3 file. A tag
 * cannot grow in place, so the file is copied: the header with its new size, the old tag content,
 * the new frame, then the audio. The copy takes the MP3's name only after each step has succeeded.
 */
#include "engine/output/sylt_frame.h"

#include "engine/output/id3_tag.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace tv::engine {

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool ReadExact(std::FILE* in, void* data, size_t size) {
    return std::fread(data, 1, size, in) == size;
}

} // namespace

std::string LyricListText(const std::string& text) {
    // The test for empty text must come first: strchr also finds the terminating zero, and
    // substr(1) would then throw. "/Hello" becomes "\nHello".
    if (text.empty() || std::strchr("/<>\\", text[0]) == nullptr) return text;
    return "\n" + text.substr(1);
}

std::vector<uint8_t> BuildSyltFrame(const std::vector<TLyrics>& lyrics) {
    // One text encoding for the frame: UTF-16 when any lyric needs it.
    bool wide = false;
    for (const TLyrics& l : lyrics)
        wide = wide || !FitsLatin1(l.Text);
    // The first byte announces the encoding, so each Id3Encode call below has to use the same wide
    // value.
    std::vector<uint8_t> body = {uint8_t(wide ? 1 : 0), 'X', 'X', 'X', 2, 1};
    const std::vector<uint8_t> descriptor = Id3Encode("", wide, true);
    body.insert(body.end(), descriptor.begin(), descriptor.end());
    bool lineFeed = false;
    for (const TLyrics& l : lyrics) {
        // The break is held back for the next lyric and its own time is dropped: "\n" at 1000 and
        // "la" at 1200 are written as "\nla" at 1200. Several breaks in a row become one, and a
        // break at the end is not written.
        if (l.Text == "\n") {
            lineFeed = true;
            continue;
        }
        const std::vector<uint8_t> t = Id3Encode(lineFeed ? "\n" + l.Text : l.Text, wide, true);
        lineFeed = false;
        body.insert(body.end(), t.begin(), t.end());
        uint8_t time[4];
        PutBig32(time, l.Time);
        body.insert(body.end(), time, time + 4);
    }
    std::vector<uint8_t> frame;
    AppendId3Frame(frame, "SYLT", body);
    return frame;
}

bool WriteSYLTFrame(const std::string& mp3Name, const std::vector<TLyrics>& lyrics,
                    std::string& error, const SinkFactory& sinks) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(mp3Name.c_str(), "rb"));
    uint8_t header[kId3HeaderSize];
    if (!in || !ReadExact(in.get(), header, sizeof header)) {
        error = "cannot read " + mp3Name + ": " + std::strerror(errno);
        return false;
    }
    // Frame layouts differ between ID3v2 versions, so a 2.3 frame goes into a 2.3 tag only.
    if (std::memcmp(header, "ID3", 3) != 0 || header[3] != 3) {
        error = mp3Name + " has no ID3v2.3 tag";
        return false;
    }
    const uint32_t tagSize = GetTagSize(header);
    std::error_code ec;
    const uintmax_t fileSize = std::filesystem::file_size(mp3Name, ec);
    std::vector<uint8_t> body;
    // The size comes from the file, so it is checked before memory is reserved for it. The
    // subtraction cannot wrap, because a whole header has already been read. A size that is too
    // large leaves body empty and fails the next test.
    if (!ec && tagSize <= fileSize - kId3HeaderSize) body.resize(tagSize);
    if (ec || body.size() != tagSize || !ReadExact(in.get(), body.data(), body.size())) {
        error = mp3Name + ": the ID3v2 tag is longer than the file";
        return false;
    }
    const std::vector<uint8_t> frame = BuildSyltFrame(lyrics);
    // The stored size leaves out the header itself. It is sync-safe, with 7 bits to a byte: 201 is
    // written as 00 00 01 49.
    PutSyncSafe(header + 6, uint32_t(body.size() + frame.size()));

    // The copy lies in the MP3's own folder, so the rename stays within one file system.
    const std::string temp = std::filesystem::path(mp3Name).replace_extension(".!ksylt!").string();
    std::string reason;
    std::unique_ptr<OutputSink> out = sinks(temp, reason);
    bool ok = out && out->Write(header, sizeof header) && out->Write(body.data(), body.size()) &&
              out->Write(frame.data(), frame.size());
    std::vector<uint8_t> chunk(1 << 16);
    // Reading goes on right behind the old tag, so this copies the rest in pieces of 64 KiB.
    while (ok) {
        const size_t n = std::fread(chunk.data(), 1, chunk.size(), in.get());
        if (n == 0) {
            // fread returns 0 at the end and on an error alike. Without this test a truncated copy
            // could replace the MP3.
            ok = !std::ferror(in.get());
            break;
        }
        ok = out->Write(chunk.data(), n);
    }
    // Close runs after a failed write too, and its own failure counts, since it comes before the
    // rename.
    if (out && !out->Close()) ok = false;
    if (ok && std::rename(temp.c_str(), mp3Name.c_str()) != 0) {
        reason = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        // A reason from opening or renaming is kept; otherwise the sink is asked for its error.
        if (out && reason.empty()) reason = out->Error();
        error = "cannot add the lyrics to " + mp3Name + ": " + reason;
        std::remove(temp.c_str());
    }
    return ok;
}

} // namespace tv::engine
