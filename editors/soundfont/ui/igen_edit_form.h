// TIgenEditForm ("Edit Instrument Generators"): the generators of one split of the editor's
// current instrument (split 0 is the global one) on the pages "Basic", "Envelopes", "Wave data",
// "Modulators" and "Custom Features". Nothing reaches the bank before an "Apply" or an immediate
// control; every apply first pushes an undo state and writes through the editor's bank-edit gate.
#pragma once
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace tv {

class EnvelopePreview;
class GenSpinButton;
class TBrelundForm;
class TIgenModulatorPage;
class TSf2Riff;
struct RInstData;
struct RSampleData;

// The windows of other pages the generator editor reaches; an empty one does nothing and its
// buttons stay disabled.
struct IgenEditLinks {
    // Refills the splits grid and the main window's Splits tab.
    std::function<void()> SplitsUpdate;
    // Selects a split in the splits grid and the Splits tab, which load it here; without a grid
    // the split is loaded directly.
    std::function<void(int)> SelectSplit;
    // The wave editor shows the split.
    std::function<void(RInstData*, int)> ShowSplitData;
    // The assign-audio dialog: a sample of the bank chosen for the split's, null on cancel.
    std::function<RSampleData*(TSf2Riff&, RSampleData*)> ChooseSample;
    // The wave editor's relink command for the split's sample.
    std::function<void(RSampleData*)> Relink;
};

class TIgenEditForm : public QWidget {
    Q_OBJECT
public:
    explicit TIgenEditForm(TBrelundForm& editor, QWidget* parent = nullptr);

    void UpdateParameters(int split);
    void UpdatePars();
    void CommitSplitChanges();
    // The split track bar's range, set with the splits grid's refill.
    void SetSplitCount(int splits);
    const IgenEditLinks& Links() const { return links_; }
    void SetLinks(IgenEditLinks links);
    QWidget* WavePage() const { return wavePage_; }

    int splitnr = 0;
    RSampleData* SampleData = nullptr;
    RSampleData* newSampleData = nullptr;
    TSf2Riff* CurrSf2File = nullptr;
    bool Updating = false;
    bool AppliedNew = false;
    bool Ichanged = false;
    bool newValues = false;

    QTabWidget* PgCtrlSplitData = nullptr;
    QTabWidget* pcEnvelopes = nullptr;
    QSlider* tbSplit = nullptr;
    QLabel* laSplitMax = nullptr;
    QCheckBox* btnShowWaveEdit = nullptr;
    // Basic.
    QGroupBox* gbKeysVel = nullptr;
    QSpinBox* spedKeyLo = nullptr;
    QSpinBox* spedKeyHi = nullptr;
    QSpinBox* spedVelLo = nullptr;
    QSpinBox* spedVelHi = nullptr;
    QLineEdit* edKeyLo = nullptr;
    QLineEdit* edKeyHi = nullptr;
    QPushButton* btnSuggest = nullptr;
    QLineEdit* edVolume = nullptr;
    QSlider* tbVolume = nullptr;
    QSlider* tbPan = nullptr;
    QLabel* stPan = nullptr;
    QPushButton* btnCenter = nullptr;
    QPushButton* btnApplyVolPan = nullptr;
    QSpinBox* eudFilterFreq = nullptr;
    QDoubleSpinBox* eudFilterQ = nullptr;
    QPushButton* btnApplyFilter = nullptr;
    QPushButton* btnRemoveFreq = nullptr;
    QPushButton* btnRemoveQ = nullptr;
    // Envelopes and the DLS group: the spin buttons by generator (null where none).
    std::array<GenSpinButton*, 59> Spins{};
    EnvelopePreview* pbEnvelope = nullptr;
    QPushButton* btnApplyEnv = nullptr;
    QPushButton* btnCopyVol = nullptr;
    QPushButton* btnPasteVol = nullptr;
    QPushButton* btnCopyMod = nullptr;
    QPushButton* btnPasteMod = nullptr;
    // Wave data: the number fields by generator (null where none).
    std::array<QSpinBox*, 59> WaveFields{};
    QLabel* laRootKey = nullptr;
    QCheckBox* cbLoop = nullptr;
    QCheckBox* cbContinue = nullptr;
    QLineEdit* edSample = nullptr;
    QLineEdit* edLinkedSample = nullptr;
    QPushButton* btnReassign = nullptr;
    QPushButton* btnReassignLink = nullptr;
    QPushButton* btnApplySample = nullptr;
    QPushButton* btnApplyAll = nullptr;
    QPushButton* btnRemoveLoopStart = nullptr;
    QPushButton* btnRemoveLoopStop = nullptr;
    // Custom Features.
    QCheckBox* cbPlayToEnd = nullptr;
    QGroupBox* gbDLS = nullptr;
    QPushButton* btnApplyDls = nullptr;
    QPushButton* btnDlsHelp = nullptr;
    // Modulators.
    TIgenModulatorPage* ModPage = nullptr;

    // Applies (each pushes an undo state first; without one nothing changes).
    void ApplyVolPan();
    void ApplyFilter();
    void ApplyEnvelope();
    void ApplyDls();
    void ApplySample();
    void ApplyToAllSamples();
    void ApplyKeyRange();
    void ApplyVelRange();
    void SuggestClick();
    void ReassignClick();
    void ReassignLinkClick();

    // One change of the wave data page: a generator's new amount, or its removal.
    struct WaveEdit {
        int Gen;
        std::optional<int> Amount;
    };

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    QWidget* BuildBasicPage();
    QWidget* BuildEnvelopePage();
    QWidget* BuildWavePage();
    QWidget* BuildCustomPage();
    GenSpinButton* AddSpin(int gen, bool dls = false);
    void Connect();

    RInstData* CurrentInst();
    // Pushes the undo state of a split edit for an apply; false: the apply does nothing.
    bool StartApply();
    // Runs writes to the bank through the editor's gate.
    void Write(const std::function<void()>& writes);
    void WriteGen(int gen, int amount);
    std::vector<WaveEdit> CollectWaveEdits();
    void ApplyRange(int gen, int lo, int hi);
    void ResetControls();
    void LoadGenerator(int gen, int amount);
    void RefreshKeyNames();
    void RefreshLoopCaption();
    void RefreshRootKeyName();
    void VolumeMoved();
    void PanMoved();
    void WaveChanged();
    void SetLinkedSampleName();
    void DrawRegion(int lo, int hi);
    void CopyEnvelope(bool vol);
    void PasteEnvelope(bool vol);

    TBrelundForm& editor_;
    QWidget* wavePage_ = nullptr;
    IgenEditLinks links_;
    int loadedVolume_ = 0, loadedPan_ = 0;
    int loadedFc_ = 13508, loadedQ_ = 0;
    std::array<int, 59> loadedWave_{}; // remembered amounts of the wave data fields
    Qt::CheckState loadedLoop_ = Qt::PartiallyChecked;
    bool loadedContinue_ = false;
    bool sampleMissingShown_ = false;
    std::array<int, 10> envelopeStore_[2] = {}; // Copy/Paste: volume, modulation envelope
    bool envelopeStored_[2] = {false, false};
};

} // namespace tv
