// The Save Audio dialog: the base file dialog in save mode with a panel for the output format,
// its sample format or coding quality, separate channel files, normalisation, the voice limit,
// karaoke lyrics, and the meta-tag and loudness windows. It writes its choices into the
// render-to-file settings; the main window reads the rest after OK (SaveAudioDialog).
#pragma once
#include "browser/audio_format_rules.h"
#include "browser/output_file_choice.h"
#include "browser/ui/format_controls.h"
#include "browser/ui/open_save_dialog.h"

#include <functional>

class QCheckBox;

namespace tv::browser {

class TfMetaTags;
class TfFileLoudness;

// What the dialog is made with.
struct SaveAudioSetup {
    AudioOutputChoice* Out = nullptr; // the settings it writes
    FormatAvailability Have;          // the encoders found
    std::string MidiPath;             // the default folder
    std::function<bool()> SongHasLyrics;
    TfMetaTags* MetaTags = nullptr;
    TfFileLoudness* Loudness = nullptr;
};

class TfSaveAudioDlg : public TfOpenSaveDialog, public SaveAudioDialog {
    Q_OBJECT
public:
    TfSaveAudioDlg(bool xpMode, SaveAudioSetup setup, QWidget* parent = nullptr);

    // SaveAudioDialog.
    std::string CurrentFolder() override { return TfOpenSaveDialog::CurrentFolder(); }
    void SelectFile(const std::string& path) override { TfOpenSaveDialog::SelectFile(path); }
    bool ShowModal() override { return exec() == 1; }
    int BitRateIndex() override;
    int VbrPresetIndex() override;
    bool NormMaxPeak() override;
    bool NoVoiceLimitBox() override;
    std::string FileName() override { return Filename; }

    // Checks the format's button and applies the format (the click of a format button).
    void changeFormat(int format);

    FormatControls Fmt; // the format buttons, the quality lists and the sample formats
    QCheckBox* cbSeparateChannels;
    QCheckBox* cbLongFileName;
    QCheckBox* cbNormMaxPeak;
    QCheckBox* cbNoVoiceLimit;
    QCheckBox* cbSaveSylt;
    QCheckBox* cbOverwrite;
    QPushButton* btnLoudnessLevel;
    QPushButton* btnMetaTags;

protected:
    void FormShow() override;
    void btnOpenSaveClick() override;
    void cbFileNameChange() override;
    void ListDblClick() override;
    bool ListKeyPress(int key) override;
    void ListSelectItem(const std::string& path) override;

private:
    QWidget* BuildQualityRow();
    QWidget* BuildChannelsRow();
    void ConnectPanel();
    void UpdateDependentControls();
    // A typed or chosen extension selects its format when it differs from the current one.
    void SelectFormatByExtension(const std::string& ext);
    void ExtensionChosen();
    // The save steps after a file was taken: the overwrite question, the settings, OK.
    void FinishSave();
    // Takes the channel and lyrics boxes into the settings and closes with OK.
    void CloseWithOk();
    void btnMetaTagsClick();

    SaveAudioSetup setup_;
    AudioOutputChoice& out_;
    QString chosenExt_; // the extension picked from the drop-down list, applied 100 ms later
    QTimer* extTimer_;
};

} // namespace tv::browser
