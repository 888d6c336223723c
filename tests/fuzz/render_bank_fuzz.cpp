// Fuzz target: a hostile bank of any format rendered through the voice loop, so that wave data
// and generator extremes are exercised, not only parsing. The first byte picks the format (SF2,
// DLS, GIG, SFZ, GUS patch, 404); the rest is the file. An SFZ input is its text, a zero byte
// and the WAV file "s.wav" its regions may name. A few notes of the first presets sound, with
// a pitch bend and a release, for two blocks.
#include "banks/sf2_riff.h"
#include "engine/voice/lookup_tables.h"
#include "engine/voice_settings.h"
#include "tests/support/voice_rig.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kExtensions[] = {".sf2", ".dls", ".gig", ".sfz", ".pat", ".404"};

// The folder of this process's input files, removed at exit.
std::string Folder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string f = std::string(tmp ? tmp : "/tmp") + "/fuzz_render_XXXXXX";
        if (!mkdtemp(f.data())) std::abort();
        static std::string removeAtExit;
        removeAtExit = f;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return f + "/";
    }();
    return folder;
}

bool Write(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (size) std::fwrite(data, 1, size, f);
    return std::fclose(f) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const bool tables = [] {
        tv::engine::VoiceSettings() = tv::engine::VoiceModelSettings{};
        tv::engine::Init_4();
        return true;
    }();
    (void)tables;
    const size_t format = data[0] % std::size(kExtensions);
    ++data;
    --size;
    const std::string bank = Folder() + "bank" + kExtensions[format];
    size_t fileSize = size;
    if (format == 3) { // SFZ text, then the WAV file
        const void* zero = std::memchr(data, 0, size);
        fileSize = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
        const size_t rest = fileSize < size ? size - fileSize - 1 : 0;
        if (!Write(Folder() + "s.wav", data + size - rest, rest)) return 0;
    }
    if (!Write(bank, data, fileSize)) return 0;

    auto riff = tv::TSf2Riff::Create(bank, false, false);
    tv::test::VoiceRig rig;
    const size_t presets = std::min<size_t>(riff->AllPresets.size(), 3);
    for (size_t p = 0; p < presets; ++p) {
        const tv::RPresetData& listed = *riff->AllPresets[p];
        tv::RPresetData* preset = nullptr;
        riff->GetRPresetData(listed.Bank, listed.Preset, true, false, preset);
        if (!preset) continue;
        const int channel = static_cast<int>(p);
        tv::TrackDataRec* low = rig.NoteOn(preset, channel, 24, 127);
        tv::TrackDataRec* high = rig.NoteOn(preset, channel, 108, 1);
        rig.NoteOn(preset, channel, 60, 64);
        rig.PitchWheel(channel, 8191);
        rig.Render(1000, 300);
        rig.NoteOff(low);
        rig.NoteOff(high);
    }
    rig.Render(3000, 1024);
    return 0;
}
