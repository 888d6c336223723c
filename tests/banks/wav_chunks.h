// The loop and tuning chunks of WAV files for the import tests: "smpl" with its sampler record
// and loops, "cue " with its points.
#pragma once
#include "tests/support/riff_builder.h"

#include <optional>
#include <utility>
#include <vector>

namespace tv::test {

inline Bytes SmplChunk(uint32_t unityNote, uint32_t pitchFraction,
                       const std::vector<std::pair<uint32_t, uint32_t>>& loops) {
    Bytes b;
    for (uint32_t v : {0u, 0u, 22676u, unityNote, pitchFraction, 0u, 0u,
                       static_cast<uint32_t>(loops.size()), 0u})
        PutU32(b, v);
    for (const auto& [start, end] : loops)
        for (uint32_t v : {0u, 0u, start, end, 0u, 0u})
            PutU32(b, v);
    return Chunk("smpl", b);
}

// Cue points at the sample offsets; storedCount replaces the count field.
inline Bytes CueChunk(const std::vector<uint32_t>& offsets,
                      std::optional<uint32_t> storedCount = std::nullopt) {
    Bytes b;
    PutU32(b, storedCount.value_or(static_cast<uint32_t>(offsets.size())));
    uint32_t id = 1;
    for (uint32_t offset : offsets) {
        PutU32(b, id++);
        PutU32(b, offset);
        PutId(b, "data");
        PutU32(b, 0);
        PutU32(b, 0);
        PutU32(b, offset);
    }
    return Chunk("cue ", b);
}

// A WAV file's bytes with more chunks at its end, the RIFF size following.
inline Bytes WithChunks(Bytes wav, const std::vector<Bytes>& chunks) {
    for (const Bytes& c : chunks)
        Append(wav, c);
    const uint32_t riffSize = static_cast<uint32_t>(wav.size() - 8);
    for (int i = 0; i < 4; ++i)
        wav[4 + size_t(i)] = static_cast<uint8_t>(riffSize >> (8 * i));
    return wav;
}

} // namespace tv::test
