// The chunk walk shared by the DLS and GigaSampler readers: a recursive walk over RIFF
// "LIST" levels that hands every other chunk, with the type of the list around it, to the
// reader. Errors are the reader codes: -2 a refused size, -3 a short read.
#pragma once
#include "banks/bank_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tv {

// A four-character code as it reads from a file in little-endian order.
constexpr uint32_t FourCC(const char (&id)[5]) {
    return static_cast<uint8_t>(id[0]) | (static_cast<uint8_t>(id[1]) << 8) |
           (static_cast<uint8_t>(id[2]) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(id[3])) << 24);
}

// The four characters of a code ("LIST").
std::string FourCCText(uint32_t code);

class TRiffWalker {
public:
    virtual ~TRiffWalker() = default;

    static constexpr int kMaxLevels = 11; // nesting depth of LIST chunks

protected:
    // The two rule sets of the walk. Clipped (GigaSampler): a chunk is cut to what its level
    // and the file hold, a level is entered only with 7 bytes or more, and a chunk cut at the
    // end of the file clears the error its reading met.
    enum class Rules { Dls, Clipped };

    // Opens the file and walks the form. Returns 0, -1 (cannot open), -2, -3 or -4 (no
    // "RIFF"). The file is closed again before the call returns.
    int WalkFile(const std::string& fileName, Rules rules);

    // A LIST of the given type begins (before its contents).
    virtual void OnList(uint32_t /*type*/) {}
    // Any other chunk: the file position is at its data, size bytes long.
    virtual void OnChunk(uint32_t listType, uint32_t id, uint32_t size) = 0;

    // Reads exactly count bytes; a short read sets error -3 and gives false.
    bool Read(void* buffer, size_t count);
    // Reads min(size, capacity) bytes of a chunk into a zeroed buffer of capacity bytes.
    bool ReadUpTo(void* buffer, size_t capacity, uint32_t size);
    // Reads a text chunk of at most limit bytes, up to its first zero byte.
    std::string ReadText(uint32_t size, uint32_t limit);
    // The list type around the list of the current level (the owner of an INFO list).
    uint32_t OuterList() const { return curlist > 0 ? listoflists[curlist - 1] : 0; }

    TBankFile fd;
    int32_t error = 0; // first error met; stops the walk
    size_t res = 0;    // bytes of the last read

private:
    void Walk(uint32_t listType, int64_t remaining);

    Rules rules_ = Rules::Dls;
    uint32_t listoflists[kMaxLevels] = {};
    int8_t curlist = -1;
};

// Little-endian fields of a chunk copy.
inline uint16_t LeU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LeU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The file name without folder and extension (a bank's default name).
std::string BareFileName(const std::string& fileName);

} // namespace tv
