// TLayersForm: the layers of the editor's current preset side by side on the "Preset" page,
// one column per layer (the first the global layer) and one row per generator; preset-level
// amounts are typed in the cells, the right button moves to a layer's instrument and
// "Edit modulators" opens the layer modulator editor.
#pragma once
#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tv {

class LayersGridView;
class TBrelundForm;
class TEditLayerForm;
struct RPresetData;

class TLayersForm : public QWidget {
    Q_OBJECT
public:
    TLayersForm(TBrelundForm& editor, QWidget* parent = nullptr);

    // Refills the grid for the current preset and selects the layer (-1: keeps the selection).
    void LayersUpdate(int layer);
    void SelectLayer(int layer);
    // The commit of a closed cell editor (column, row of the grid); false when nothing was
    // stored.
    bool SetEditChange(int column, int row, const std::string& value);
    // "Edit modulators": the layer modulator editor for the selected layer.
    void EditModulators();
    LayersGridView* Grid() const { return sgLayers; }
    // The layer modulator editor (created on first need).
    TEditLayerForm& EditLayerForm();

    int Xlayer = 0;

    QLabel* stNumLayers = nullptr;
    QLabel* stKeyInfo = nullptr;
    QCheckBox* cbPlayGlobal = nullptr;
    QCheckBox* cbPlayAllLayers = nullptr;
    QPushButton* btnModulators = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void Connect();
    void SetColumnWidths(int columns);
    void CellSelected(const QModelIndex& now, const QModelIndex& before);
    void GotoLayerInstrument();
    void DrawLayerRegion(const RPresetData& preset, int layer);
    // The editor's current preset, re-validated; null when there is none.
    RPresetData* Preset();

    TBrelundForm& editor_;
    LayersGridView* sgLayers = nullptr;
    TEditLayerForm* editLayer_ = nullptr;
    int columns_ = 0;
    bool selecting_ = false;                  // a cell selection is being handled
    const RPresetData* selectedIn_ = nullptr; // the preset whose layer Xlayer selected
};

} // namespace tv
