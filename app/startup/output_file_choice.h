// The choice of the audio output file before a render to a file: the reminder, the Save Audio
// dialog with a proposed name and folder, the encoder settings it gives, and the warnings
// about effects that cannot run when every MIDI channel goes to a file of its own.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tv {

// What the render to a file reads (shared with the engine and the Save Audio dialogs).
struct AudioOutputChoice {
    int32_t BitRate = 128;
    int32_t VbrType = 0;
    bool NormalizeToPeak = false;
    bool NoVoiceLimit = false;
    bool SeparateChannelFiles = false;
    bool LongFileNames = false;
};

// The Save Audio dialog of either variant, created on first use and kept.
class SaveAudioDialog {
public:
    virtual ~SaveAudioDialog() = default;
    virtual std::string CurrentFolder() = 0; // the folder it shows now ("/" at the end)
    virtual void SelectFile(const std::string& path) = 0;
    virtual bool ShowModal() = 0; // true for OK
    // Read after OK. The dialog's own OK handler has set OutputFormat, SeparateChannelFiles
    // and LongFileNames.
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
    int OutputFormat = 0;
    std::string ArrFileName, MidiFileName;
    bool XPMode = false;
    std::string AudioFilesPath; // "/" at the end, or empty
    std::array<int32_t, 64> MidiChnlToVSTBus{};
    std::string IniFileName; // where "Ign0", "Ign1", "Ign2" live
};

// Whether a switched-on effect will run on the mixed output.
bool CheckMainVSTEffects(const MainEffectsView& fx);

// TMainForm.ChooseOutputFile: true to go on; outputFileName and the encoder settings of out
// are set after OK.
bool ChooseOutputFile(const OutputRequest& req, OutputChoiceHost& host, AudioOutputChoice& out,
                      std::string& outputFileName);

} // namespace tv
