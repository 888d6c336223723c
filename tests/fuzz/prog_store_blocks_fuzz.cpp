// Any bytes as a store file: every section read as program data must give exactly its listed
// bytes and write back to the same; then the whole store reads program 0 (current and older
// formats) into a fake plug-in (3 parameters, 2 programs) that aborts on any index it should
// never be handed.
#include "platform/ini_file.h"
#include "tests/fuzz/input_file.h"
#include "tests/fuzz/silent_ui.h"
#include "vst/program_blocks.h"
#include "vst/program_store.h"
#include "vst/vst_plugin.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace tv;
using namespace tv::vst2;

constexpr std::int32_t kParams = 3;
constexpr std::int32_t kPrograms = 2;

void Check(bool ok) {
    if (!ok) std::abort();
}

std::intptr_t Dispatch(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t value, void*,
                       float) {
    if (opcode == effSetProgram) Check(value >= 0 && value < kPrograms);
    return 0;
}

void SetParam(AEffect*, std::int32_t index, float) {
    Check(index >= 0 && index < kParams);
}

float GetParam(AEffect*, std::int32_t index) {
    Check(index >= 0 && index < kParams);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::SilentUi ui;
    const std::string& file = fuzz::InputFile("prog_store", "");
    SetUiHost(&ui);
    MemIniFile ini;
    ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string& section : ini.ReadSections()) {
        StoredProgram read;
        if (ReadProgSection(ini, section, read) != ProgReadResult::Ok) continue;
        Check(read.Data.size() == read.ListedSize && read.ListedSize <= kMaxProgData);
        MemIniFile again;
        WriteProgSection(again, "S", read.Name, read.Data);
        StoredProgram back;
        Check(ReadProgSection(again, "S", back) == ProgReadResult::Ok && back.Data == read.Data);
    }

    AEffect effect{};
    effect.magic = kEffectMagic;
    effect.dispatcher = &Dispatch;
    effect.setParameter = &SetParam;
    effect.getParameter = &GetParam;
    effect.numParams = kParams;
    effect.numPrograms = kPrograms;
    TVSTPlugin plugin;
    plugin.PVSTEffect = &effect;
    plugin.FnumParams = kParams;
    plugin.FnumPrograms = kPrograms;
    plugin.FuID = "TVFZ";
    plugin.Instance = 1;
    if (fuzz::WriteInput(file, data, size)) {
        StoreView view;
        TProgramStore store(plugin, "fz", view);
        store.ReadSavedProgsFile(0, StoreFiles{file, file});
        store.ReadSavedProgsFile(1, StoreFiles{{}, file});
    }
    plugin.PVSTEffect = nullptr;
    SetUiHost(nullptr);
    return 0;
}
