/*
 * Opens a RIFF file and walks its chunks, passing list types and chunk data positions to the
 * virtual handlers of a derived reader. WalkFile checks the header and resets the state, then Walk
 * calls itself for nested lists. Handlers and read helpers share the file position and the error
 * field. The walk seeks to each next chunk itself, so a handler may read only part of its data,
 * and an error still set after a chunk ends the level.
 */
#include "banks/riff_walk.h"

#include "platform/log.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace tv {

std::string FourCCText(uint32_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[i] = static_cast<char>((code >> (8 * i)) & 0xFF);
    return text;
}

std::string BareFileName(const std::string& fileName) {
    // Only the last extension goes: "a.b.gig" gives "a.b".
    return std::filesystem::path(fileName).stem().string();
}

bool TRiffWalker::Read(void* buffer, size_t count) {
    res = fd.Read(buffer, count);
    if (res == count) return true;
    // The first error is kept, so a short read does not replace an earlier -2.
    if (!error) error = -3;
    return false;
}

bool TRiffWalker::ReadUpTo(void* buffer, size_t capacity, uint32_t size) {
    std::memset(buffer, 0, capacity);
    // A chunk shorter than the buffer is no error: 10 bytes read into 16 leave the last 6 zero.
    return Read(buffer, std::min<size_t>(capacity, size));
}

std::string TRiffWalker::ReadText(uint32_t size, uint32_t limit) {
    std::string text(std::min(size, limit), '\0');
    if (!Read(text.data(), text.size())) return {};
    // Drops the padding after the first zero byte; text without one keeps its full length.
    text.resize(std::strlen(text.c_str()));
    return text;
}

int TRiffWalker::WalkFile(const std::string& fileName, Rules rules) {
    struct stat64 st;
    if (::stat64(fileName.c_str(), &st) != 0) return -4;
    if (!fd.Open(fileName)) return -1;
    rules_ = rules;
    error = 0;
    curlist = -1;
    uint8_t header[8];
    if (fd.Read(header, 8) != 8) {
        fd.Close();
        return -3;
    }
    if (LeU32(header) != FourCC("RIFF")) {
        fd.Close();
        return -4;
    }
    int64_t size = LeU32(header + 4);
    const int64_t most = fd.Size() - 8;
    // A size of 0 or beyond the file's end becomes all that follows the 8-byte header: 992 in a
    // 1000-byte file.
    if (size < 1 || size > most) size = most;
    uint8_t form[4];
    if (Read(form, 4)) Walk(LeU32(form), size - 4);
    fd.Close();
    return error;
}

void TRiffWalker::Walk(uint32_t listType, int64_t remaining) {
    // The form itself takes level 0, so ten nested lists fit and curlist stays a valid index into
    // listoflists.
    if (curlist + 1 >= kMaxLevels) {
        ods("RIFF lists nested deeper than %d", kMaxLevels);
        error = -2;
        return;
    }
    ++curlist;
    listoflists[curlist] = listType;
    const bool clipped = rules_ == Rules::Clipped;
    while (remaining > 7) {
        uint8_t header[8];
        if (!Read(header, 8)) break;
        const uint32_t id = LeU32(header);
        int64_t size = LeU32(header + 4);
        const int64_t data = fd.Position();
        bool cutAtEnd = false;
        if (clipped) {
            size = std::min(size, remaining - 8);
            if (data + size > fd.Size()) {
                size = fd.Size() - data;
                cutAtEnd = true;
            }
        }
        // RIFF pads odd chunks to an even length: data at 20 with size 5 puts the next header at
        // 26.
        const int64_t next = data + size + (size & 1);
        remaining = std::max<int64_t>(0, remaining - size - 8);
        if (id == FourCC("LIST")) {
            uint8_t type[4];
            if (Read(type, 4)) {
                OnList(LeU32(type));
                if (!clipped || (size >= 7 && !error)) Walk(LeU32(type), size - 4);
            }
        } else {
            OnChunk(listType, id, static_cast<uint32_t>(size));
        }
        // Reads in a chunk cut by the file's end are expected to fall short, so that error is
        // cleared; -2 still stops the walk.
        if (cutAtEnd && error != -2) error = 0;
        if (error) {
            Info("DLS Error");
            break;
        }
        fd.Seek(next);
    }
    if (curlist > 0) --curlist;
}

} // namespace tv
