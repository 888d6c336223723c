// TSplitsForm: every split of the editor's current instrument side by side on the "Instrument"
// page, one column per split and one row per generator, with typed values, the move buttons,
// the playing options of the instrument keyboard, a controller slider and the split tools.
#pragma once
#include "editors/soundfont/split_tools_rules.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QToolButton;

namespace tv {

class SplitsGridView;
class TBrelundForm;
class TIgenEditForm;
struct RInstData;

// What the split tools reach outside the grid; empty ones do nothing.
struct SplitsFormLinks {
    // The editor's "Arrange Instrument Splits" command.
    std::function<void()> ArrangeSplits;
};

class TSplitsForm : public QWidget {
    Q_OBJECT
public:
    TSplitsForm(TBrelundForm& editor, TIgenEditForm& generators, QWidget* parent = nullptr);

    void SplitsUpdate();
    void SelectSplit(int split);
    void SetLinks(SplitsFormLinks links) { links_ = std::move(links); }
    SplitsGridView* Grid() const { return sgSplits; }

    // The commit of a closed cell editor (column, row of the grid).
    void CommitCellText(int column, int row, const std::string& text);
    void Move(SplitMove move);

    // The split tools.
    void AutosortSplits();
    void ReplaceSamples();
    void MoveToGlobal();
    void RemoveDefaultValues();
    void RemoveAllValues();
    void SetRootKeys();
    void CopyPasteSplit();
    void EraseValue();
    void ShowWaveData();

    int Xsplit = 0;

    QLabel* laSplits = nullptr;
    QLabel* stKeyInfo = nullptr;
    QPushButton* btnMoveToFirst = nullptr;
    QPushButton* btnMoveLeft = nullptr;
    QPushButton* btnMoveRight = nullptr;
    QPushButton* btbMoveToEnd = nullptr;
    QCheckBox* cbPlayAllSplits = nullptr;
    QCheckBox* cbPlayGlobal = nullptr;
    QCheckBox* cbKeyboardSelect = nullptr;
    QCheckBox* cbKeepPlaying = nullptr;
    QCheckBox* cbShowDefaults = nullptr;
    QComboBox* cbController = nullptr;
    QSlider* tbController = nullptr;
    QToolButton* btnMore = nullptr;
    QMenu* pmMore = nullptr;
    QMenu* pmGrid = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    QWidget* BuildTopPanel();
    QWidget* BuildPlayPanel();
    void BuildMenus();
    void Connect();
    void ReadSettings();
    void SetColumnWidths(int columns);
    void SetButtonStates(int split, int splits);
    void CellSelected(const QModelIndex& now, const QModelIndex& before);
    void DrawKeyRegion(RInstData& inst, int split, int fallbackRoot);
    // The editor's current instrument, re-validated; null when there is none.
    RInstData* Inst();
    // Marks the instrument and its bank changed and tells the editor.
    void Changed(RInstData& inst);
    void Refill(RInstData& inst, int select);

    TBrelundForm& editor_;
    TIgenEditForm& generators_;
    SplitsGridView* sgSplits = nullptr;
    SplitsFormLinks links_;
    int columns_ = 0;
    bool moveYesToAll_ = false;     // "Move values to the global split" not asked again
    bool autosortYesToAll_ = false; // "Sort splits after key range" not asked again
};

} // namespace tv
