/*
 * Leads the user from a render request to an output file name and encoder settings.
 * ChooseOutputFile shows a reminder, proposes a path, runs the Save Audio dialog and copies its
 * values to out; with separate channels it may then warn about effects. The dialogs come from the
 * host, and the "Ign" keys in the settings file remember which messages to leave out. A false
 * result from the reminder or the dialog means that the user cancelled.
 */
#include "browser/output_file_choice.h"

#include "browser/audio_format_rules.h"
#include "browser/output_format.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

namespace tv {

namespace {

constexpr const char* kMainEffectsWarning =
    "When rendering midi channels to separate files the Main VST effects cannot\nbe processed "
    "for the channels, as audio signals cannot be split after prosessing.\nThe Main VST will be "
    "used for the speaker output, though.\n\nIf you want to use VST effects, create busses and "
    "assign these to the channels.";
constexpr const char* kSharedBusWarning =
    "When rendering midi channels to separate files each channel would preferebly\nhave it's own "
    "VST Bus, but now two or more channels share the same bus(es).\nThese channels will be "
    "combined and saved into separate bus ([BUSzz]) files.\nNOTE, that only limited editing "
    "features are enabled in this mode.";

std::string NameWithoutExtension(const std::string& path) {
    std::string name = ExtractFileName(path);
    // The last dot counts: "my.song.mid" gives "my.song", and a name without a dot stays whole.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string WithSlash(std::string folder) {
    // An empty folder stays empty, since adding a slash would turn it into the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool SharedBus(const std::array<int32_t, 64>& buses) {
    // Values of 0 or less never count as shared: two channels on bus 2 give true, two on 0 do not.
    for (size_t i = 0; i < buses.size(); ++i)
        for (size_t j = 0; j < buses.size(); ++j)
            if (i != j && buses[i] > 0 && buses[j] == buses[i]) return true;
    return false;
}

// Writes are allowed to fail: the answer still counts for this request.
void WriteIgnore(const std::string& iniFile, const char* key, bool value) {
    if (!iniFile.empty()) DirectIniFile(iniFile).WriteBool("Options", key, value);
}

} // namespace

bool CheckMainVSTEffects(const MainEffectsView& fx) {
    // An empty or bypassed main chain settles the answer before the MainX fields are looked at.
    if (fx.MainChainEmpty || fx.BypassAll) return false;
    bool found = fx.MainHasSwitchedOn;
    // Use mode 1 is speakers only, so its effects do not reach the file and do not count.
    if ((fx.MainXUseMode == 0 || fx.MainXUseMode == 2) && fx.MainXHasSwitchedOn) found = true;
    return found;
}

bool ChooseOutputFile(const OutputRequest& req, OutputChoiceHost& host, AudioOutputChoice& out) {
    // A play list has no single output file to ask for, so the host's folder choice decides the
    // result and the per-channel options are switched off.
    if (req.FileSource != 0) {
        out.SeparateChannels = false;
        out.LongFileNames = false;
        return host.GetPlayListToFolder();
    }
    const DirectIniFile ini(req.IniFileName);
    if (!ini.ReadBool("Options", "Ign2", false)) {
        std::string text;
        if (req.PlayDestination == 3) text += "NOTE: \"Play to File\" only would be faster!";
        text += "Be sure to set the Start and Stop markers at the correct positions and to "
                "activate the VST Effects you want. ";
        text += "Press [Cancel} now if you want to change something. Press [Yes to All} to never "
                "see this message again.";
        const int answer = MessageDlg(text, DlgType::Information, mbYes | mbCancel | mbYesToAll);
        if (answer == mrCancel) return false;
        // A plain Yes stores false, so the reminder comes again at the next request.
        WriteIgnore(req.IniFileName, "Ign2", answer == mrYesToAll);
    }

    // The arrangement gives the proposed name and folder when there is one, otherwise the MIDI
    // file does.
    const std::string source = !req.ArrFileName.empty() ? req.ArrFileName : req.MidiFileName;
    const std::string name =
        NameWithoutExtension(source) + browser::FormatInfo(out.OutputFormat).Ext;
    std::string path = ExtractFilePath(source) + name;

    SaveAudioDialog* dialog = host.ExistingDialog(req.XPMode);
    // A dialog used before keeps the folder the user last had in it. A new one starts in the
    // default audio folder if that is enabled and set, else beside the source file.
    if (dialog) {
        path = WithSlash(dialog->CurrentFolder()) + name;
    } else {
        dialog = &host.CreateDialog(req.XPMode);
        if (host.UseDefaultAudioFolder() && !req.AudioFilesPath.empty())
            path = WithSlash(req.AudioFilesPath) + name;
    }
    dialog->SelectFile(path);
    if (!dialog->ShowModal()) return false;

    out.BitRate = browser::BitRateKbps(dialog->BitRateIndex());
    out.VBRPreset = dialog->VbrPresetIndex();
    out.NormalizeMaxPeak = dialog->NormMaxPeak();
    out.NoVoiceLimit = dialog->NoVoiceLimitBox();
    out.AudioFileName = dialog->FileName();

    // The dialog's OK handler sets SeparateChannels, so this must be tested after ShowModal, not
    // before.
    if (out.SeparateChannels) {
        const bool ign0 = ini.ReadBool("Options", "Ign0", false);
        const bool ign1 = ini.ReadBool("Options", "Ign1", false);
        if (CheckMainVSTEffects(host.MainEffects())) {
            if (!ign0) {
                // There is no Cancel button here: the message informs, and the request goes on
                // with either answer.
                const int answer =
                    MessageDlg(kMainEffectsWarning, DlgType::Information, mbYes | mbYesToAll);
                WriteIgnore(req.IniFileName, "Ign0", answer == mrYesToAll);
            }
            if (!ign1 && SharedBus(req.MidiChnlToVSTBus)) {
                const int answer =
                    MessageDlg(kSharedBusWarning, DlgType::Information, mbYes | mbYesToAll);
                WriteIgnore(req.IniFileName, "Ign1", answer == mrYesToAll);
            }
        }
    }
    return true;
}

} // namespace tv
