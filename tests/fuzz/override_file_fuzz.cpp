// Fuzz target: any bytes as an override file, read into a table with the built-in names, a
// small default SoundFont ("m.sf2") and one registered plug-in ("p.dll") for its rows to name;
// then written back and looked up.
#include "banks/gm_names.h"
#include "banks/override_table.h"
#include "tests/support/fuzz_input.h"
#include "tests/support/sf2_builder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class Host : public tv::OverrideHost {
public:
    std::string DefSf2FileName() override { return "m.sf2"; }
    int32_t OpenVsti(const std::string& library, uint8_t& program, bool, bool) override {
        program &= 63;
        return library == "p.dll" ? 1 : 0;
    }
};

void Setup() {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp ? tmp : "/tmp") + "/fuzz_ovr_XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
    using namespace tv::test;
    Sf2Builder b;
    b.samples = {{"S", 0, 20, 4, 16}};
    b.smplBytes = 128;
    b.instruments = {{"I", {Sf2Zone{{{53, 0}}}}}};
    b.presets = {{"P", 0, 0, {Sf2Zone{{{41, 0}}}}}, {"K", 16, 128, {Sf2Zone{{{41, 0}}}}}};
    WriteFile("m.sf2", b.Build());
    WriteFile("p.dll", Bytes{0});
    std::atexit([] { std::filesystem::remove_all(std::filesystem::current_path()); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (Setup(), true);
    (void)ready;
    static Host host;
    const std::string file = tv::test::FuzzInputFile("ovr", data, size);
    if (file.empty()) return 0;
    tv::TOverrideTable table;
    table.Host = &host;
    table.IniFileName = "Tonvale.ini";
    table.DataFolder = "./";
    table.OvrFile = "out.sf2ovr";
    table.LoadNames(tv::BuiltInInstrumentNames());
    table.ReadOverrides(file);
    table.WriteOverrides();
    for (int bank : {0, 8, 128, 200}) {
        std::string sf;
        uint8_t b = static_cast<uint8_t>(bank), p = 16;
        int8_t volume = 0;
        table.GetSfOverride(sf, b, p, volume, true);
    }
    return 0;
}
