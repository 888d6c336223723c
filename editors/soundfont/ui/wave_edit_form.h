// TWaveEdit: the "Sample" page of the SoundFont editor. Shows one sample's header values, the
// values the current split applies to it and the instruments using it; header edits stay in a
// working header and wave edits in working waves until the update buttons write them into the
// bank. The wave view, player and analysis tools dock into WaveArea and are reached through
// WaveEditLinks.
#pragma once
#include "editors/soundfont/dalmik_store.h"
#include "editors/soundfont/wave_edit_rules.h"
#include "editors/soundfont/wave_edit_state.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;

namespace tv {

class TBrelundForm;
struct TSoundFontData;
struct RInstData;

// The tools docked on the page; an empty one does nothing.
struct WaveEditLinks {
    std::function<void()> StopPlay;
    std::function<void()> StartPlay; // "Auto-play when sample selected"
    // The view shows the state (loaded sample, loop points, offsets) at the current zoom.
    std::function<void(const WaveEditState&)> ShowView;
    std::function<void()> Repaint;
    std::function<void()> ZoomToOne;
    std::function<void()> SetEqualizerFlat;
    std::function<void()> CalcFFT;
    std::function<void()> RepaintSpectrum; // after a root key or correction change
    // The link check; find: "Find" was pressed. Answers the status to show (empty: none ran).
    std::function<std::string(bool find)> CheckStereoLink;
    std::function<void()> Relink; // btnRemoveLink: change or remove the loaded sample's link
    std::function<void()> TrimToLoop;
    std::function<void(int p)> SmoothLoop; // sbSmoothLoop's position
    std::function<void()> AddSilence;
    std::function<void()> DeleteSilence;
    std::function<void()> ExportWav;
};

class TWaveEdit : public QWidget {
    Q_OBJECT
public:
    explicit TWaveEdit(TBrelundForm& editor, QWidget* parent = nullptr);
    ~TWaveEdit() override;

    void SetLinks(WaveEditLinks links) { links_ = std::move(links); }
    const WaveEditLinks& Links() const { return links_; }

    void ShowSampleData(RSampleData* sd);
    void ShowSplitData();
    void CheckSaveState();
    // The sample of the focused tree node (a split sets Split_nr), its data loaded; else null.
    RSampleData* FocusedTreeSample();
    void UpdateTrimButton();
    // Loop points set in the wave view: shown in "Loop S-E", update and undo enabled.
    void LoopPointsEdited(int64_t start, int64_t end);
    // The wave tools put their result here and enable "Update Sample wave data with changes".
    void SetWorkingWaves(TWaveArr wave, TWaveArr partnerWave);
    WaveEditState State() const;

    void btnSaveClick();
    void btnSaveNewWaveClick();
    void btnUndoClick();
    void SpinRootKey(bool up);
    void SpinFineTune(bool up);
    // "Set root and correction to calculated  values": the working header takes them.
    void SetCalculatedRoot(uint8_t key, int8_t correction);

    int16_t Split_nr = 0;
    RSampleData* SampleData = nullptr;
    RSampleData* SampleDataLink = nullptr;
    RSampleDataX SampleDataX, SampleDataLinkX;
    TWaveArr WaveCopy, WaveCopyLink;
    int64_t LoopStart = 0, LoopEnd = 0;
    int64_t SplitLoopStart = 0, SplitLoopEnd = 0;
    bool HasSplitLoopOffsets = false;
    // The values of the split grid's rows kept for the wave drawing and the spectrum.
    int64_t SplitStartOffset = 0, SplitStopPosition = 0;
    std::optional<int> SplitRootKey, SplitCoarseTune, SplitFineTune;

    QLabel* paSampleName = nullptr;
    QTabWidget* pcParameters = nullptr;
    QTableWidget* sgSampleData = nullptr;
    QTableWidget* sgSampleDataCorr = nullptr;
    QCheckBox* cbShowOfsRegion = nullptr;
    QListWidget* lbUsedBy = nullptr;
    QToolButton* spbtnRootKeyUp = nullptr;
    QToolButton* spbtnRootKeyDown = nullptr;
    QToolButton* spbtnFineTuneUp = nullptr;
    QToolButton* spbtnFineTuneDown = nullptr;
    // The analysis groups' controls; they dock into AnalysisArea with their groups.
    QSpinBox* spedNewRoot = nullptr;
    QSpinBox* spedNewCorrection = nullptr;
    QLabel* laCalcRoot = nullptr;
    QPushButton* btnSetRoot = nullptr;
    QPushButton* btnApplyPitch = nullptr;
    QCheckBox* cbSpectrum = nullptr;
    QCheckBox *cbPitchLink = nullptr, *cbEqLink = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSaveNewWave = nullptr;
    QPushButton* btnUndo = nullptr;
    QPushButton* btnTrimToLoop = nullptr;
    QCheckBox *cbPlayStereo = nullptr, *cbToLink = nullptr, *cbSavePair = nullptr,
              *cbTrimLink = nullptr;
    QCheckBox* cbUpdateLinkLoop = nullptr;
    QCheckBox* cbCheckLink = nullptr;
    QCheckBox* cbAutoPlay = nullptr;
    QCheckBox* cbLoopOverlay = nullptr;
    QCheckBox* cbLooped = nullptr;
    // The "Tools" group below the wave.
    QScrollBar* sbSmoothLoop = nullptr;
    QPushButton *btnSmoothLoop = nullptr, *btnAddSilence = nullptr, *btnDeleteSilence = nullptr,
                *btnExportWav = nullptr;
    // The stereo link's status and commands.
    QLabel* paLinkStatus = nullptr;
    QPushButton *btnFindLink = nullptr, *btnRemoveLink = nullptr, *btnGotoLink = nullptr;
    // The wave view docks here.
    QWidget* WaveArea = nullptr;
    // The root-key, pitch-change and equalizer groups dock here.
    QWidget* AnalysisArea = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void BuildLayout();
    QWidget* BuildParameterPage();
    QWidget* BuildLinkBoxes();
    QWidget* BuildToolsGroup();
    QWidget* BuildLinkStatus();
    // The tools and link commands are enabled for a loaded sample once they are bound.
    void EnableWaveTools();
    void CheckLink(bool find);
    void LinkBoxClicked();
    void GotoLinkClick();
    void ShowLinkInfo(RSampleData* sd);
    void FillUsedByList();
    void UsedByDoubleClicked(QListWidgetItem* item);
    void ShowRootKey();
    void FineTuneChanged();
    void RootKeyChanged();
    void CommitCell(int row, const QString& text);
    void CellChanged(int row, int column);
    void PageChanged();
    void SetLoopToolStates(bool looped);
    void EnableTrim(const RSampleData* sample);
    void ShowLength();
    void Repaint();
    void Undo(RSampleData* record, RSampleDataX& working);
    void SetCell(int row, const QString& text);
    bool HasBank();
    void MarkChanged(TSoundFontData& slot);
    bool MiddleC3() const;

    TBrelundForm& editor_;
    DalmikStoreChoice store_; // where "Do LR Check" is kept
    WaveEditLinks links_;
    bool filling_ = false;   // the grid is filled by code
    bool romWarned_ = false; // the ROM message is shown once; the form lives as long as the program
};

} // namespace tv
