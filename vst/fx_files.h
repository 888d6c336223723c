// Program (FXP) and bank (FXB) files of VST 2.x plug-ins: the record of one program, the
// byte order and the sizes of the four forms. Every integer and float of a file is big-endian;
// the TVSTPlugin operations that read and write them are in fx_files.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

// Swaps the byte order of a 32-bit value.
std::int32_t ReverseInt(std::int32_t value);

// Magics, the four characters packed first-character-high.
inline constexpr std::int32_t kFxChunkMagic = 0x43636E4B;     // "CcnK"
inline constexpr std::int32_t kFxProgramMagic = 0x4678436B;   // "FxCk", parameter program
inline constexpr std::int32_t kFxChunkProgMagic = 0x46504368; // "FPCh", chunk program
inline constexpr std::int32_t kFxBankMagic = 0x4678426B;      // "FxBk", parameter bank
inline constexpr std::int32_t kFxChunkBankMagic = 0x46424368; // "FBCh", chunk bank

// Header sizes of the four forms.
inline constexpr std::size_t kFxProgramHeaderSize = 56;
inline constexpr std::size_t kFxChunkProgHeaderSize = 60;
inline constexpr std::size_t kFxBankHeaderSize = 156;
inline constexpr std::size_t kFxChunkBankHeaderSize = 160;
// Longest program name stored; the rest of the 28-byte field is zero.
inline constexpr std::size_t kFxNameLength = 26;
// Larger chunks in a file are refused rather than handed to a plug-in.
inline constexpr std::uint64_t kFxMaxChunkSize = 64u << 20;

// One parameter program as it is written: header fields in host order, the name zero-padded.
struct TFXPreset {
    std::int32_t chunkMagic = kFxChunkMagic;
    std::int32_t ByteSize = 0;
    std::int32_t fxMagic = kFxProgramMagic;
    std::int32_t version = 1;
    std::int32_t fxID = 0;
    std::int32_t fxVersion = 0;
    std::int32_t numParams = 0;
    char prgName[28] = {};
    std::vector<float> params;
};

} // namespace tv
