// Any bytes as the MP3 file the lyrics frame goes into: the insertion succeeds with the file's
// rest after the grown tag, or fails and leaves the file as it was.
#include "engine/output/id3_tag.h"
#include "engine/output/sylt_frame.h"
#include "tests/fuzz/input_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = tv::fuzz::InputFile("sylt", ".mp3");
    if (!tv::fuzz::WriteInput(path, data, size)) return 0;
    std::string error;
    const bool ok = tv::engine::WriteSYLTFrame(path, {{"la", 10}, {"\n", 20}, {"li", 30}}, error);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> after{std::istreambuf_iterator<char>(in), {}};
    if (!ok) {
        if (after != std::vector<uint8_t>(data, data + size)) __builtin_trap();
        return 0;
    }
    const size_t oldEnd = tv::engine::kId3HeaderSize + tv::engine::GetTagSize(data);
    const size_t newEnd = tv::engine::kId3HeaderSize + tv::engine::GetTagSize(after.data());
    if (oldEnd > size || after.size() - newEnd != size - oldEnd ||
        std::memcmp(after.data() + newEnd, data + oldEnd, size - oldEnd) != 0)
        __builtin_trap();
    return 0;
}
