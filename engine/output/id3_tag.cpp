/*
 * Builds an ID3v2.3 tag in memory. BuildId3Tag passes each text through Id3Text, which picks the
 * encoding, and AppendId3Frame, which adds the frame header; the tag's total size is filled in
 * last. Frame sizes are plain big-endian numbers, the tag size is sync-safe.
 */
#include "engine/output/id3_tag.h"

#include "banks/snapshot_fields.h"

#include <algorithm>
#include <cstring>

namespace tv::engine {

bool FitsLatin1(const std::string& utf8) {
    // Characters beyond U+FFFF become surrogates, which are above 0xFF, so they count as not
    // fitting.
    const std::u16string units = Utf8ToUtf16(utf8);
    return std::all_of(units.begin(), units.end(), [](char16_t u) { return u <= 0xFF; });
}

std::vector<uint8_t> Id3Encode(const std::string& utf8, bool wide, bool terminated) {
    const std::u16string units = Utf8ToUtf16(utf8);
    std::vector<uint8_t> out;
    // Keeps just the low byte of each unit, so the text must have passed FitsLatin1.
    if (!wide) {
        for (char16_t u : units)
            out.push_back(uint8_t(u));
        if (terminated) out.push_back(0);
        return out;
    }
    out = {0xFF, 0xFE}; // little-endian units after the mark
    for (char16_t u : units) {
        out.push_back(uint8_t(u));
        out.push_back(uint8_t(u >> 8));
    }
    if (terminated) out.insert(out.end(), {0, 0});
    return out;
}

std::vector<uint8_t> Id3Text(const std::string& utf8) {
    const bool wide = !FitsLatin1(utf8);
    std::vector<uint8_t> out = {uint8_t(wide ? 1 : 0)};
    const std::vector<uint8_t> text = Id3Encode(utf8, wide, false);
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

void PutBig32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

void AppendId3Frame(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
    uint8_t header[10] = {};
    std::memcpy(header, id, 4);
    // The size leaves out the ten header bytes: "Song" has a 5-byte body and a 15-byte frame.
    PutBig32(header + 4, uint32_t(body.size()));
    out.insert(out.end(), header, header + 10);
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<uint8_t> BuildId3Tag(const std::string& title, const TXXXTags& tags, int year) {
    const std::pair<const char*, std::string> frames[] = {
        {"TIT2", title},
        {"TPE1", tags.TagArtist},
        {"TALB", tags.TagAlbum},
        {"TRCK", tags.TagTrack},
        {"TYER", std::to_string(year)},
        {"TCON", tags.TagGenre},
        {"TENC", "Tonvale2/LAME"},
        {"TCOP", tags.TagCopyright},
        {"TSSE", "Made with Tonvale2"},
        {"TPUB", tags.TagProducer},
        {"TSRC", tags.TagISRC},
    };
    std::vector<uint8_t> tag(kId3HeaderSize, 0);
    // Fills the mark, version 3 and revision 0; the flags stay zero.
    std::memcpy(tag.data(), "ID3\3\0", 5);
    for (const auto& [id, text] : frames)
        if (!text.empty()) AppendId3Frame(tag, id, Id3Text(text));
    // Works only after the last frame; 300 bytes are stored as 00 00 02 2C.
    PutSyncSafe(tag.data() + 6, uint32_t(tag.size() - kId3HeaderSize));
    return tag;
}

uint32_t GetTagSize(const uint8_t* header) {
    return uint32_t(header[6] & 0x7F) << 21 | uint32_t(header[7] & 0x7F) << 14 |
           uint32_t(header[8] & 0x7F) << 7 | uint32_t(header[9] & 0x7F);
}

void PutSyncSafe(uint8_t* p, uint32_t size) {
    // Takes the lowest seven bits first, filling from the last byte.
    for (int i = 3; i >= 0; --i) {
        p[i] = uint8_t(size & 0x7F);
        size >>= 7;
    }
}

} // namespace tv::engine
