// The render-to-file settings (one copy for the program) and the choice of the audio output
// file before a render to a file: the reminder, the Save Audio dialog with a proposed name and
// folder, the encoder settings it gives, and the warnings about effects that cannot run when
// every MIDI channel goes to a file of its own.
#pragma once
#include "engine/output/encoder_tags.h"

#include <array>
#include <cstdint>
#include <string>

namespace tv {

// The render-to-file settings: the one copy the Save Audio and output-folder dialogs, the
// play requests and the meta-tag window write and the render reads when it starts.
struct AudioOutputChoice {
    int OutputFormat = 0;   // 0 WAV, 1 MP3, 2 OGG, 3 FLAC, 4 APE, 5 WMA, 6 MP4/M4A
    int OutputBitDepth = 0; // 0 16-bit integer, 1 24-bit integer, 2 32-bit float
    int32_t BitRate = 128;  // kbit/s when not using VBR
    int32_t VBRPreset = 0;  // the VBR list's index: 0 constant bit rate (M4A: a quality too)
    bool NormalizeMaxPeak = false;
    bool NoVoiceLimit = false;
    bool SeparateChannels = false; // one file per MIDI channel
    bool LongFileNames = false;    // channel files named after their sound
    bool SaveSylt = false;         // MP3: the lyrics as a SYLT frame
    engine::TXXXTags FileTags;     // the meta tags of the next files (TagISRC unused)
    bool AddISRC = false;
    std::string IsrcBase;      // the meta-tag window's base code
    std::string AudioFileName; // the output file of the next render; empty: ask
    // Play lists to a folder: where the files go (DestFolderType 0 the MIDI files' folders,
    // 1 the arrangements', 2 OutputFolder) and whether files already rendered are skipped.
    std::string OutputFolder;
    int32_t DestFolderType = 0;
    bool SkipConverted = false;
};

// The Save Audio dialog of either variant, created on first use and kept.
class SaveAudioDialog {
public:
    virtual ~SaveAudioDialog() = default;
    virtual std::string CurrentFolder() = 0; // the folder it shows now ("/" at the end)
    virtual void SelectFile(const std::string& path) = 0;
    virtual bool ShowModal() = 0; // true for OK
    // Read after OK. The dialog's own OK handler has set OutputFormat, OutputBitDepth,
    // SeparateChannels, LongFileNames and SaveSylt.
    virtual int BitRateIndex() = 0;
    virtual int VbrPresetIndex() = 0;
    virtual bool NormMaxPeak() = 0;
    virtual bool NoVoiceLimitBox() = 0;
    virtual std::string FileName() = 0;
};

// The effect chains as the warnings see them.
struct MainEffectsView {
    bool MainChainEmpty = true;
    bool BypassAll = false;
    bool MainHasSwitchedOn = false;
    int MainXUseMode = 0; // 0 both, 1 speakers only, 2 file only
    bool MainXHasSwitchedOn = false;
};

class OutputChoiceHost {
public:
    virtual ~OutputChoiceHost() = default;
    virtual bool GetPlayListToFolder() = 0;
    // The dialog of the variant when an earlier request created it, else null.
    virtual SaveAudioDialog* ExistingDialog(bool xp) = 0;
    virtual SaveAudioDialog& CreateDialog(bool xp) = 0;
    virtual bool UseDefaultAudioFolder() = 0; // setup "Use as default Audio Folder ..."
    virtual MainEffectsView MainEffects() = 0;
};

struct OutputRequest {
    uint8_t FileSource = 0;
    uint8_t PlayDestination = 2;
    std::string ArrFileName, MidiFileName;
    bool XPMode = false;
    std::string AudioFilesPath; // "/" at the end, or empty
    std::array<int32_t, 64> MidiChnlToVSTBus{};
    std::string IniFileName; // where "Ign0", "Ign1", "Ign2" live
};

// Whether a switched-on effect will run on the mixed output.
bool CheckMainVSTEffects(const MainEffectsView& fx);

// TMainForm.ChooseOutputFile: true to go on; the file (AudioFileName) and the encoder
// settings of out are set after OK.
bool ChooseOutputFile(const OutputRequest& req, OutputChoiceHost& host, AudioOutputChoice& out);

} // namespace tv
