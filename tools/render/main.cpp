// The command-line song renderer: renders a Standard MIDI File with every track on its program
// in one bank, through the song render on a headless engine host (render --help).
#include "banks/sf2_riff.h"
#include "engine/effects/equalizer.h"
#include "engine/effects/reverb_settings.h"
#include "engine/engine_host.h"
#include "engine/output/render_files.h"
#include "engine/render/headless_sounds.h"
#include "engine/render/render.h"
#include "engine/voice/lookup_tables.h"
#include "platform/ui_host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tv;

// Status texts to standard error; errors and questions answered as a play list would.
class HeadlessHost : public engine::EngineHost {
public:
    engine::RenderSettings Settings;
    bool Quiet = false;
    // Collected during the render and printed by main after it; a single entry makes the exit
    // status 1.
    std::vector<std::string> Errors;

    void FillRenderSettings(engine::RenderSettings& s) override { s = Settings; }
    void StatusText(int panel, const std::string& text) override {
        if (!Quiet) std::fprintf(stderr, "[%d] %s\n", panel, text.c_str());
        // Panel 0 has a slot of its own and all other panels share the second, where the latest
        // text wins. The text is kept even when Quiet suppresses the line, because main prints
        // both slots at the end.
        last_[panel == 0 ? 0 : 1] = text;
    }
    void ShowError(const std::string& text) override { Errors.push_back(text); }
    int AskYesNo(const std::string&) override { return mrYes; }
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
    const std::string& Last(int panel) const { return last_[panel == 0 ? 0 : 1]; }

private:
    std::string last_[2];
};

constexpr const char* kUsage =
    "usage: render --test|--wav out.wav [options] song.mid bank.sf2\n"
    "Renders a Standard MIDI File with every track on its program in one bank.\n"
    "  --test            test mode: as fast as possible, no output\n"
    "  --wav out.wav     render to a file (its extension follows --format)\n"
    "  --format F        wav, mp3, ogg, flac, ape, wma or m4a (default wav)\n"
    "  --bitrate N       encoded formats: kbit/s when not using VBR (default 128)\n"
    "  --preset N        encoded formats: VBR preset, compression or quality index (default 0)\n"
    "  --normalize       normalise to 0.95 of the peaks through a raw render\n"
    "  --depth 0|1|2     WAV depth: 16-bit, 24-bit, 32-bit float (default 0)\n"
    "  --effects         reverb and equalizer on every channel and the master\n"
    "  --plate           with --effects: the plate reverb (else the comb)\n"
    "  --threads N       N note-rendering workers (default 1)\n"
    "  --quiet           no status lines\n"
    "  --help            this text\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// A moderate room and a ten-band curve on every output, so every stage does its full work.
void EffectsOnEveryOutput(bool plate) {
    engine::LiveValues().ReverbModel = plate ? 1 : 0;
    // Runs from -1 to 63, which makes 65 outputs. The equalizers are stored from 0, hence the + 1
    // below: index -1 uses slot 0 and index 63 uses slot 64.
    for (int index = -1; index < 64; ++index) {
        engine::ReverbSettings(index) = {
            .Amount = 30, .Room = 3, .Width = 80, .Damping = 20, .Enabled = true};
        engine::TEqualizer& eq = engine::Equalizers()[size_t(index + 1)];
        eq.Enabled = true;
        // Bands 0, 3, 6 and 9 are raised by 3 and the others lowered by 2, so no band is left
        // flat.
        for (int band = 0; band < engine::TEqualizer::kBands; ++band)
            eq.SetGain(int8_t(band), int8_t(band % 3 == 0 ? 3 : -2));
    }
}

// The OutputFormat of a --format name, -1 when unknown.
int FormatByName(const std::string& name) {
    // The position in this list is the returned format number, so "flac" gives 3. The order must
    // follow the engine's output format values, and the loop bound must match the length of the
    // list.
    static const char* const kNames[] = {"wav", "mp3", "ogg", "flac", "ape", "wma", "m4a"};
    for (int f = 0; f < 7; ++f)
        if (name == kNames[f]) return f;
    // main takes a negative format as a wrong argument and prints the usage text.
    return -1;
}

} // namespace

// Exit status 2 stands for wrong arguments, 1 for an unreadable song or bank, a render that did
// not start or an error reported during it, and 0 for the rest.
int main(int argc, char** argv) {
    bool test = false;
    std::string wav;
    int threads = 1;
    int depth = 0;
    int format = engine::ofWav, bitrate = 128, preset = 0;
    bool normalize = false;
    bool effects = false;
    bool plate = false;
    bool quiet = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--test") {
            test = true;
        } else if (arg == "--wav" && i + 1 < argc) {
            // The increment consumes the value, so the loop does not meet it again as a file name.
            wav = argv[++i];
        } else if (arg == "--format" && i + 1 < argc) {
            format = FormatByName(argv[++i]);
        } else if (arg == "--bitrate" && i + 1 < argc) {
            bitrate = std::atoi(argv[++i]);
        } else if (arg == "--preset" && i + 1 < argc) {
            preset = std::atoi(argv[++i]);
        } else if (arg == "--normalize") {
            normalize = true;
        } else if (arg == "--depth" && i + 1 < argc) {
            depth = std::atoi(argv[++i]);
        } else if (arg == "--effects") {
            effects = true;
        } else if (arg == "--plate") {
            plate = true;
        } else if (arg == "--threads" && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg.starts_with("--")) {
            // An option whose value is missing also ends here: "--wav" as the last word fails its
            // i + 1 < argc test and falls through to this branch.
            return Usage();
        } else {
            // Order matters: the first plain word is the song and the second the bank, wherever
            // they stand among the options.
            files.push_back(arg);
        }
    }
    // The comparison in the middle is true when --test and --wav are both given or both absent, so
    // exactly one of them is required.
    if (files.size() != 2 || test == !wav.empty() || depth < 0 || depth > 2 || format < 0)
        return Usage();

    if (!engine::ReadSongHeadless(files[0])) {
        std::fprintf(stderr, "render: cannot read %s\n", files[0].c_str());
        return 1;
    }
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(files[1], false, false);
    // A null result, an unreadable file type and a bank without presets are treated alike, since
    // none of them gives the tracks a sound to play.
    if (!bank || bank->FileType == ftype::Unreadable || bank->AllPresets.empty()) {
        std::fprintf(stderr, "render: cannot read the bank %s\n", files[1].c_str());
        return 1;
    }
    // Needs the song read above. The bank is a local of main and stays alive until the render has
    // been destroyed.
    engine::PlayTracksFromBank(*bank);

    HeadlessHost host;
    host.Quiet = quiet;
    // One worker leaves multi-core rendering off; --threads 4 turns it on with four threads.
    host.Settings.UseMultiCores = threads > 1;
    host.Settings.NumCpuThreads = threads;
    // Empty in test mode, where no file is written.
    host.Settings.OutputFileName = wav;
    host.Settings.OutputBitDepth = depth;
    host.Settings.OutputFormat = format;
    host.Settings.BitRate = bitrate;
    host.Settings.VBRPreset = preset;
    host.Settings.NormalizeAudio = normalize;
    // The effects are global engine state, so they are set before the render starts.
    if (effects) EffectsOnEveryOutput(plate);
    // The engine keeps a pointer to this local, so it is installed only after the settings are
    // complete and is cleared below before main returns.
    engine::SetEngineHost(&host);
    engine::Init_4();

    const auto start = std::chrono::steady_clock::now();
    // The second argument is true just when --wav gave a name, so test mode goes through the same
    // start without a file.
    std::unique_ptr<engine::TRender> render = engine::TRender::Start(false, !wav.empty(), false);
    // Blocks until the render is over, so the measured time covers both its start and its whole
    // run.
    if (render) render->Wait();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Has to be read before the reset below destroys the render; a null render counts as not
    // started.
    const bool started = render && render->Started();
    render.reset();
    // Detached after the render is gone, so the render has its host for as long as it exists.
    engine::SetEngineHost(nullptr);
    if (!started) {
        std::fprintf(stderr, "render: the song did not start\n");
        return 1;
    }
    for (const std::string& e : host.Errors)
        std::fprintf(stderr, "render: %s\n", e.c_str());
    // Prints the last text of both status slots on standard output, also with --quiet, while the
    // running status lines go to standard error.
    std::printf("%s\n%s\nwall %.3f s, %d worker(s)\n", host.Last(0).c_str(), host.Last(1).c_str(),
                seconds, threads);
    // An error reported during the render gives 1 even though the render started and ran to its
    // end.
    return host.Errors.empty() ? 0 : 1;
}
