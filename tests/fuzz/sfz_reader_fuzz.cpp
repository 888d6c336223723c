// Fuzz target: any bytes as an SFZ file through ReadSFZFile. Ogg decoding is switched off so
// that no input makes the reader write files.
#include "banks/ogg_extract.h"
#include "banks/sfz_reader.h"
#include "tests/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool noOgg = [] {
        tv::SetVorbisFileLibName("libtonvale_fuzz_no_vorbisfile.so");
        return true;
    }();
    (void)noOgg;
    const std::string path = tv::test::FuzzInputFile("fuzz_sfz_", data, size);
    if (path.empty()) return 0;
    tv::TSf2Riff bank;
    tv::ReadSFZFile(path, bank);
    return 0;
}
