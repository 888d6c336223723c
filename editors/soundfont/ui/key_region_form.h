// TKeyRegionForm ("Edit split region"): arranges the zones of one instrument over the keyboard.
// The zone list by sample, a keyboard picture on which the left button draws a key range and
// the right one proposes a root key, the key and velocity ranges, the sample's own root key and
// the zone's overriding root key, root-key detection, range suggestions and the distribution of
// every zone over a key range. The "Arrange Instrument Splits" command opens it modally.
#pragma once
#include "editors/soundfont/detected_pitch.h"
#include "editors/soundfont/key_region_list.h"
#include "editors/soundfont/key_region_writes.h"
#include "editors/soundfont/ui/key_region_keyboard.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tv {

class TSf2Riff;
struct RInstData;
struct RSampleData;

// What the dialog reaches outside itself; the defaults do nothing.
struct KeyRegionLinks {
    // Every write into the bank goes through here (the editor's bank-write gate).
    std::function<void(const std::function<void()>&)> WriteBank =
        [](const std::function<void()>& write) { write(); };
    // The zone shown: selected in the splits grid and the main window's splits tab.
    std::function<void(int zone)> SelectSplit = [](int) {};
    // Zone ranges were written: the splits grid repaints.
    std::function<void()> RefreshGrid = [] {};
    // A sample header was written (it is not covered by the undo state of the splits).
    std::function<void()> HeaderChanged = [] {};
    // Analyses the zone's sample; empty: "Detect" stays disabled.
    std::function<std::optional<DetectedPitch>(int zone)> Detect;
    // The dialog was hidden.
    std::function<void()> Hidden = [] {};
};

class TKeyRegionForm : public QDialog {
    Q_OBJECT
public:
    explicit TKeyRegionForm(QWidget* parent = nullptr);

    void SetLinks(KeyRegionLinks links);
    // The instrument whose zones are listed and the list lines (each with its zone number).
    void Fill(RInstData& inst, std::vector<KeyRegionItem> items);
    void SetMiddleC(bool c3) { view_.MiddleC3 = c3; }
    const KeyRegionView& View() const { return view_; }
    int ShownZone() const { return P; }

    TSf2Riff* CurrSf2File = nullptr;

    // Handlers of the buttons.
    void ComboBox1Change();
    void btnPrevClick();
    void btnNextClick();
    void btnSortClick();
    void btnDetectClick();
    void btnSuggestClick();
    void btnDistributeClick();
    void btnSaveClick();
    void btnCloseClick();

    QComboBox* ComboBox1 = nullptr;
    KeyRegionKeyboard* pbKeyboard = nullptr;
    QSpinBox* edKeyLo = nullptr;
    QSpinBox* edKeyHi = nullptr;
    QCheckBox* cbSingleKey = nullptr;
    QSpinBox* edVelLo = nullptr;
    QSpinBox* edVelHi = nullptr;
    QSpinBox* edOrigRoot = nullptr;
    QLabel* laOrigRoot = nullptr;
    QSpinBox* edSplitRoot = nullptr;
    QLabel* laSplitRoot = nullptr;
    QPushButton* btnSuggest = nullptr;
    QPushButton* btnDetect = nullptr;
    QPushButton* btnPrev = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnSort = nullptr;
    QPushButton* btnDistribute = nullptr;
    QCheckBox* cbBasedOnRoot = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* stVirtualKey = nullptr;
    QLabel* laInstructions = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildLayout();
    void Connect();
    void ConnectKeyboard();
    // Loads the chosen zone; false when none is chosen or it has no sample.
    bool LoadZone();
    RangeSave SaveRanges();
    void SaveRootKey();
    void AskSaveChanges();
    bool Choose(int index);
    void SetField(QSpinBox* field, int value);
    void SetRootKeyLabel();
    void OwnRootEdited(int key);
    void SplitRootEdited(int key);
    void KeyLoEdited();
    void KeyHiEdited();
    void ShowKey(int key);
    void Repaint();
    std::string KeyName(int key) const;

    KeyRegionLinks links_;
    RInstData* inst_ = nullptr;
    int P = 0;                 // the zone shown
    RSampleData* SD = nullptr; // its sample
    KeyRegionView view_;
    int mouseIsDown_ = 0;      // 0 none, 1 left button drawing, 2 right button
    int loadedSplitRoot_ = -1; // the zone root key as loaded (or as last written)
    bool setting_ = false;     // fields set by code, not typed by the user
};

} // namespace tv
