// Fuzz target: any bytes as a group file in a folder that also holds a small SoundFont
// ("m.sf2") and WAV file ("m.wav") for its rows to name; "g.tvgrp" is the group file itself.
// Every question is answered Ignore, so all rows are read.
#include "banks/sf2_riff.h"
#include "platform/ui_host.h"
#include "tests/support/sf2_builder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class IgnoreAll : public tv::UiHost {
public:
    int ShowMessage(const tv::MessageRequest& request) override {
        return request.buttons & tv::mbIgnore ? tv::mrIgnore : tv::DefaultAnswer(request);
    }
    void SetStatusText(int, const std::string&) override {}
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
};

void Setup() {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp ? tmp : "/tmp") + "/fuzz_grp_XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
    using namespace tv::test;
    Sf2Builder b;
    b.samples = {{"L", 0, 8, 2, 6, 22050, 60, 0, 1, 4}, {"R", 10, 18, 0, 0, 22050, 60, 0, 0, 2}};
    b.instruments = {{"I", {Sf2Zone{{{53, 0}}}, Sf2Zone{{{53, 1}}}}}};
    b.presets = {{"P", 0, 0, {Sf2Zone{{{41, 0}}}}}, {"K", 0, 128, {Sf2Zone{{{41, 0}}}}}};
    WriteFile("m.sf2", b.Build());
    Bytes fmt;
    for (uint16_t v : {1, 2})
        PutU16(fmt, v);
    PutU32(fmt, 8000);
    PutU32(fmt, 32000);
    PutU16(fmt, 4);
    PutU16(fmt, 16);
    WriteFile("m.wav", List("WAVE", {Chunk("fmt ", fmt), Chunk("data", Bytes(16, 1))}, true));
    static IgnoreAll ui;
    tv::SetUiHost(&ui);
    std::atexit([] { std::filesystem::remove_all(std::filesystem::current_path()); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (Setup(), true);
    (void)ready;
    FILE* f = std::fopen("g.tvgrp", "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    auto bank = tv::TSf2Riff::Create("g.tvgrp", false, false);
    for (const auto& sample : bank->AllSamples)
        bank->GetRSampleDataWav(sample.get());
    return 0;
}
