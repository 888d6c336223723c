// Any bytes as an arrangement whose [File] "Has midi data" the file browser's column reads, from
// memory and from a file.
#include "browser/explorer_rules.h"
#include "platform/file_util.h"
#include "tests/fuzz/input_file.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tv::browser::ArrHasMidiData(bytes);
    const std::string& arr = tv::fuzz::InputFile("arr_head", ".t2arr");
    if (!tv::WriteFileAtomic(arr, std::string(bytes))) return 0;
    tv::browser::ReadArrHasMidiData(arr);
    tv::browser::ArrColumnText("/x/song.mid", false, [&arr](const std::string&) { return arr; });
    return 0;
}
