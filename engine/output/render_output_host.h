// The song render's side of its outputs: the options the outputs read besides the render
// settings (ISRC, play-list folder, speakers' device, VST instrument names), the output host
// that reaches the windows through the engine host, and the output set-up taken from the
// render settings and the track table.
#pragma once
#include "engine/output/channel_files.h"
#include "engine/output/channel_levels.h"
#include "engine/output/encoder_outputs.h"
#include "engine/output/encoder_tags.h"
#include "engine/output/output_host.h"
#include "engine/output/render_output.h"
#include "engine/render_settings.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace tv {
class TVSTPlugin;
}

namespace tv::engine {

struct RenderOutputOptions {
    TXXXTags Tags;        // the meta-tag texts handed to the encoders
    bool UseIsrc = false; // the tags dialog's ISRC switch
    std::string IsrcBase;
    // Play lists: the folder the list's destination setting chose (empty: OutputFileName)
    // and the MIDI file being played.
    std::string PlayListFolder;
    std::string MidiFileName;
    std::array<int, 64> VstBus{}; // the active VST bus (1..16) a MIDI channel feeds, 0 none
    int AudioOutPort = -1;        // the setup's audio output; negative: the system's default
    // The speakers' device; empty: RtAudio where it is built, else the real-time null device.
    std::function<std::unique_ptr<AudioDevice>()> SpeakerDevice;
    // The name the setup shows for a VST instrument (long per-channel file names).
    std::function<std::string(const TVSTPlugin*)> VstiName;
    // Where the files are written (tests stand in a disk that fills up).
    SinkFactory Sinks = OpenFileSink;
    // Where encoded files are made (the 64-bit program: the bridge); empty: in this process.
    EncoderOpener Encoders;
};

RenderOutputOptions& OutputOptions();
// The speakers' device: OutputOptions().SpeakerDevice, else RtAudio where it is built, else the
// real-time null device.
std::unique_ptr<AudioDevice> DefaultSpeakers();
// The channel level pairs of the last block (playing to speakers).
ChannelLevels& ChannelLevelPairs();

// Error boxes and notices through the engine host; the wait window through the core hooks.
class EngineOutputHost final : public OutputHost {
public:
    void ErrorBox(const std::string& text, unsigned buttons) override;
    void SpeakerBlockPlayed() override;
    void ShowWaitWindow(const std::string& name, const std::string& caption) override;
    void WaitWindowProgress(int percent) override;
    void CloseWaitWindow() override;
};

RenderOutputSettings MakeOutputSettings(const RenderSettings& settings, bool playingFromList,
                                        bool toFile, bool toSpeakers);
// The master file's name: the play list's folder and the MIDI file's name, or OutputFileName;
// ".wav" appended when it has no extension.
std::string RenderBaseName(const RenderSettings& settings, bool playingFromList);
// The tracks as the per-channel files see them.
ChannelFileSetup ChannelFilesFromSong(const RenderSettings& settings);

} // namespace tv::engine
