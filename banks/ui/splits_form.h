// TSplitsForm2: the "Instruments" page, a read-only grid of the splits of the selected
// instrument (Selection().SelectedInstrument) with their generator values; for GigaSampler
// banks the selected split's dimensions show in the dimension grid.
#pragma once
#include "banks/ui/generator_grid_view.h"

#include <QWidget>

namespace tv {

class TfGigaDims;

class TSplitsForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TSplitsForm2(QWidget* parent = nullptr);

    // Rebuilds the grid for the selected instrument.
    void SplitsUpdate();
    // Selects split SplitNr's column (1 = the first split after the global one).
    void SelectSplit(int SplitNr);
    // Shows the selected split's dimensions for an instrument of a GigaSampler bank.
    void ShowGigaDims();
    void SetGigaDims(TfGigaDims* dims) { gigaDims_ = dims; }

    GeneratorGridView* sgSplits = nullptr;
    int split = 0; // selected split; 0 = the global one

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SplitSelected(int column);
    TfGigaDims* gigaDims_ = nullptr;
};

} // namespace tv
