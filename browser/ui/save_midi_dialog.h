// The save dialog for MIDI files: the base file dialog in save mode with the MIDI file types,
// the choice of the file format to write, and a mode in which it cannot be cancelled because
// the song must be written now.
#pragma once
#include "browser/ui/open_save_dialog.h"

class QGroupBox;
class QRadioButton;

namespace tv::browser {

class TfSaveMidiDialog : public TfOpenSaveDialog {
    Q_OBJECT
public:
    // midiFolder: the folder of the last MIDI file, where the dialog starts.
    TfSaveMidiDialog(bool xpMode, const std::string& midiFolder, QWidget* parent = nullptr);

    // The format to write: 0 all tracks merged into one, 1 one stream per track.
    int Format() const;
    void SetFormat(int format);

    bool MustSave = false; // Cancel and the close box are refused

    QGroupBox* rgFormat;

public slots:
    // Without OK while MustSave: "You MUST save the file now" and the dialog stays. With OK a
    // name without extension gets ".mid".
    void done(int result) override;

protected:
    void FormShow() override;
    void cbFileNameChange() override;
    void ListDblClick() override;
    void ListSelectItem(const std::string& path) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QRadioButton*, 2> formats_{};
};

struct SaveMidiRun {
    std::string FileName;
    int Format = 1;
};

// One run for the MIDI writer: the current name selected, the format preset; nothing when
// cancelled.
std::optional<SaveMidiRun> RunSaveMidi(TfSaveMidiDialog& dialog, const std::string& name,
                                       bool mustSave, int format);

} // namespace tv::browser
