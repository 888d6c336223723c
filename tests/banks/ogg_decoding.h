// Tests of Ogg sample decoding: the system's library and tools must be there (else the test
// is skipped with the reason), and samples are decoded by this tree's decoding program.
#pragma once
#include "banks/ogg_extract.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv::test {

class OggDecoding : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOggDecodingFailed();
        SetOggDecodeProgram(TONVALE_OGG_DECODE);
        if (!LoadVorbisFileLib()) GTEST_SKIP() << "libvorbisfile.so.3 cannot be loaded here";
        UnloadVorbisFileLib();
        if (std::system("command -v oggenc >/dev/null && command -v oggdec >/dev/null && "
                        "command -v sox >/dev/null") != 0)
            GTEST_SKIP() << "vorbis-tools or sox is not installed";
    }
    void TearDown() override {
        SetVorbisFileLibName("libvorbisfile.so.3");
        SetOggDecodeProgram("");
        ResetOggDecodingFailed();
    }
};

} // namespace tv::test
