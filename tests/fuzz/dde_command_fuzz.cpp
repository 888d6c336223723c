// Any bytes as what DDE clients send: the first byte chooses where the bytes are cut into
// receives, the rest runs through the line protocol, the command parser and the commands
// against a host that records nothing. Every answer must be one of the protocol's.
#include "app/startup/dde_commands.h"
#include "core/song.h"
#include "platform/dde_protocol.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class QuietHost : public tv::DdeCommandHost {
public:
    bool StartupDone() override { return true; }
    bool Playing() override { return false; }
    std::string MidiFileName() override { return "/songs/a.mid"; }
    bool LoadMidiFile(const std::string&) override { return true; }
    void PlayRequest(unsigned wParam, const std::string&) override {
        if (wParam > 2) std::abort();
    }
    void TrackVolume1Click() override {}
    void TrackPosition1Click() override {}
    void SetTracksInfoGridRow(int track) override { CheckTrack(track); }
    bool HasMixerStrip(int track) override { return CheckTrack(track), true; }
    void ShowMixEditVol(int track) override { CheckTrack(track); }
    void ShowMixEditPan(int track) override { CheckTrack(track); }
    bool AssignPreset(int track, const std::string&, int, int) override {
        return CheckTrack(track), true;
    }

private:
    static void CheckTrack(int track) {
        if (track < 1 || track > tv::Song().NumTracks) std::abort();
    }
};

class Service : public tv::DdeService {
public:
    std::optional<std::string> Request(const std::string& item) override {
        return tv::DdeRequest(item, host);
    }
    bool Execute(const std::string& topic, const std::string& text) override {
        tv::SplitDdeItems(text);
        return tv::DdeExecute(topic, text, host);
    }
    QuietHost host;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    tv::SongGlobals& song = tv::Song();
    song.NumMidiTracks = song.NumTracks = 3;
    for (int t = 1; t <= 3; ++t)
        song.TrackInfo[t].DefMidiChnl = static_cast<int8_t>(t - 1);
    const size_t step = 1 + data[0] % 17;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    Service service;
    tv::DdeConversation conversation(service);
    std::string out;
    while (!bytes.empty()) {
        const std::string_view piece = bytes.substr(0, step);
        bytes.remove_prefix(piece.size());
        if (!conversation.Receive(piece, out)) break;
    }
    // Every answer is a known status line, a "DATA" line followed by its bytes.
    std::string_view answers = out;
    while (!answers.empty()) {
        const size_t end = answers.find('\n');
        if (end == std::string_view::npos) std::abort();
        const std::string_view status = answers.substr(0, end);
        answers.remove_prefix(end + 1);
        if (status.starts_with("DATA ")) {
            const size_t n = std::strtoul(std::string(status.substr(5)).c_str(), nullptr, 10);
            if (n > answers.size()) std::abort();
            answers.remove_prefix(n);
        } else if (status != "NODATA" && status != "FACK" && status != "NACK" && status != "TRUE" &&
                   status != "FALSE") {
            std::abort();
        }
    }
    song.NumMidiTracks = song.NumTracks = 0;
    return 0;
}
