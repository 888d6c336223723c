// Any bytes as a program or bank file, read from memory and from a file, into a fake plug-in
// ('TVFZ', 4 parameters, 2 programs) that aborts on any index, size or name it should never
// be handed, and reads every chunk byte it is given.
#include "tests/fuzz/input_file.h"
#include "tests/fuzz/silent_ui.h"
#include "vst/byte_stream.h"
#include "vst/fx_files.h"
#include "vst/vst_plugin.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tv;
using namespace tv::vst2;

constexpr std::int32_t kParams = 4;
constexpr std::int32_t kPrograms = 2;
constexpr std::int32_t kID = 0x5456465A; // 'TVFZ'
constexpr std::int32_t kVersion = 7;

void Check(bool ok) {
    if (!ok) std::abort();
}

std::intptr_t Dispatch(AEffect*, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                       void* ptr, float) {
    switch (opcode) {
    case effSetProgram:
        Check(value >= 0 && value < kPrograms);
        return 0;
    case effSetProgramName:
        Check(ptr && strnlen(static_cast<char*>(ptr), 29) <= 28);
        return 0;
    case effSetChunk: {
        Check((index == 0 || index == 1) && ptr && value >= 0);
        Check(static_cast<std::uint64_t>(value) <= kFxMaxChunkSize);
        volatile unsigned char sum = 0;
        for (std::intptr_t i = 0; i < value; ++i)
            sum = sum + static_cast<unsigned char*>(ptr)[i];
        return 1;
    }
    case effBeginLoadBank:
    case effBeginLoadProgram: {
        Check(ptr != nullptr);
        const auto& info = *static_cast<TVstPatchChunkInfo*>(ptr);
        Check(info.version == 1 && info.pluginUniqueID == kID && info.pluginVersion == kVersion);
        Check(info.numElements == (opcode == effBeginLoadBank ? kPrograms : kParams));
        return 0;
    }
    default:
        return 0;
    }
}

void SetParam(AEffect*, std::int32_t index, float) {
    Check(index >= 0 && index < kParams);
}

float GetParam(AEffect*, std::int32_t) {
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::SilentUi ui;
    const std::string& file = fuzz::InputFile("fxp_reader", "");
    SetUiHost(&ui);
    AEffect effect{};
    effect.magic = kEffectMagic;
    effect.dispatcher = &Dispatch;
    effect.setParameter = &SetParam;
    effect.getParameter = &GetParam;
    effect.numParams = kParams;
    effect.numPrograms = kPrograms;
    effect.uniqueID = kID;
    effect.version = kVersion;

    TVSTPlugin plugin;
    plugin.PVSTEffect = &effect;
    plugin.FnumParams = kParams;
    plugin.FnumPrograms = kPrograms;
    plugin.Fversion = kVersion;
    plugin.FuID = "TVFZ";
    // An exact-size copy, so a read past the end is caught.
    TMemoryStream stream(std::vector<std::uint8_t>(data, data + size));
    plugin.LoadPreset(stream);
    plugin.LoadBank(stream);
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, out);
        std::fclose(out);
        plugin.LoadPreset(file);
        plugin.LoadBank(file);
    }
    plugin.PVSTEffect = nullptr; // nothing to close
    SetUiHost(nullptr);
    return 0;
}
