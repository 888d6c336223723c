// The sound-source dialog: the base file dialog with the eleven sound-bank file types, the
// presets of the chosen bank in the right-hand column ("Sort by name"), and the program's
// on-screen keyboard docked under the file types to play the selected preset. Callers set the
// caption, SelectFile, SelectPreset (either order), exec() (1 = OK, 2 = cancelled) and read
// Filename, Bank and Preset. One instance per variant lives for the run.
#pragma once
#include "banks/sf2_riff.h"
#include "browser/ui/open_save_dialog.h"
#include "browser/ui/sound_source_host.h"

#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;

namespace tv::browser {

class TfOpenSf2Dlg : public TfOpenSaveDialog {
    Q_OBJECT
public:
    // host: the pool, renders and keyboard (null: the program's pool, nothing else).
    explicit TfOpenSf2Dlg(bool xpMode, std::unique_ptr<SoundSourceHost> host = nullptr,
                          QWidget* parent = nullptr);
    ~TfOpenSf2Dlg() override;

    // Asks for bank:program; the list selects it now and after every refill.
    void SelectPreset(uint8_t Bnk, uint8_t Program);

    TSf2Riff* FselSf2File = nullptr; // the bank listed; the pool's or the dialog's own
    uint8_t Bank = 0, Preset = 0;    // the selected preset: what callers read
    uint8_t Bank0 = 0, Preset0 = 0;  // what SelectPreset asked for
    RPresetData* Prst = nullptr;     // the selected preset; the docked keyboard plays it
    bool HasKeyboard = false;        // the keyboard sits in paKeyboard in this showing
    bool DefaultSf2 = false;         // the caller is choosing the default SoundFont

    QListWidget* ListBox;
    QCheckBox* cbSortByName;
    QCheckBox* cbShowPresets;
    QWidget* paKeyboard;
    QLabel* lbNoKeyboard; // the panel's caption while no keyboard is docked

    // Rows of the preset list, each with its preset.
    const TPresetList& Rows() const { return rows_; }

protected:
    void FormShow() override;
    void btnOpenSaveClick() override;
    void cbFileNameChange() override;
    void ListSelectItem(const std::string& path) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildPresetColumn();
    void LoadSoundFile(const std::string& path);
    void FillPresetList();
    int SelectPresetInList();
    void ListBoxClick();
    // Frees the dialog's own bank once the live engine can no longer sound it.
    void DropBank();
    // Releases the live notes, waits for them to end (bounded), drops the engine's presets.
    void QuietLiveEngine();
    void ShowKeyboardCaption(bool shown);

    std::unique_ptr<SoundSourceHost> host_;
    TPresetList rows_;
};

} // namespace tv::browser
