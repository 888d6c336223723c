// TMainForm.ChooseOutputFile for one song: the reminder ([Options] "Ign2"), then the Save
// Audio dialog proposing the song's name with the output format's extension.
#include "app/app_globals.h"
#include "app/dialog_service.h"
#include "app/main_window.h"
#include "core/common.h"
#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

namespace tv {
namespace {

const char* const kExtensions[] = {".wav", ".mp3", ".ogg", ".flac", ".ape", ".wma", ".m4a"};
constexpr int kBitRates[] = {64, 96, 128, 192, 256, 320};

std::string BaseName(const std::string& path) {
    const std::string name = ExtractFileName(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

bool TMainForm::ChooseOutputFile() {
    AppGlobals& app = App();
    if (app.FileSource != 0) {
        // Play lists choose their folder on their own page.
        app.SeparateChannelFiles = false;
        app.LongFileNames = false;
        return false;
    }
    DirectIniFile ini(Common().IniFileName);
    if (!ini.ReadBool("Options", "Ign2", false)) {
        std::string text =
            app.PlayDestination == 3 ? "NOTE: \"Play to File\" only would be faster!" : "";
        text += "Be sure to set the Start and Stop markers at the correct positions and to "
                "activate the VST Effects you want. ";
        text += "Press [Cancel} now if you want to change something. Press [Yes to All} to never "
                "see this message again.";
        const int answer = MessageDlg(text, DlgType::Information, mbYes | mbCancel | mbYesToAll);
        if (answer == mrCancel) return false;
        ini.WriteBool("Options", "Ign2", answer == mrYesToAll);
    }
    const int format = app.OutputFormat >= 0 && app.OutputFormat <= 6 ? app.OutputFormat : 0;
    const std::string& source = Doc.ArrFileName.empty() ? Doc.MidiFileName : Doc.ArrFileName;
    const std::string name = BaseName(source) + kExtensions[format];
    std::string path = ExtractFilePath(source) + name;
    if (saveAudioDialogCreated_)
        path = saveAudioFolder_ + name;
    else if (app.UseDefaultAudioFolder && !app.AudioFilesPath.empty())
        path = app.AudioFilesPath + name;
    saveAudioDialogCreated_ = true;
    saveAudioFolder_ = ExtractFilePath(path);
    const std::optional<SaveAudioChoice> choice = Dialogs().SaveAudio({path, format});
    if (!choice) return false;
    saveAudioFolder_ = ExtractFilePath(choice->FileName);
    app.BitRate =
        kBitRates[choice->BitRateIndex >= 0 && choice->BitRateIndex < 6 ? choice->BitRateIndex : 2];
    app.VbrType = choice->VbrPreset;
    app.NormalizeToPeak = choice->NormMaxPeak;
    app.NoVoiceLimit = choice->NoVoiceLimit;
    app.SeparateChannelFiles = choice->SeparateChannels;
    app.LongFileNames = choice->LongFileNames;
    app.OutputFileName = choice->FileName;
    return true;
}

} // namespace tv
