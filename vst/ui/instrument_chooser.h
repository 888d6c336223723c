// TfVSTInstruments, "Select VST Instrument": one button per listed instrument, filtered by
// bitness, under a tool bar with "Manage VST Instruments" and "Remove VSTi from track". A click
// makes the entry the registry's current instrument row and opens the instance menu at the
// mouse, or with noMenu closes with OK for the caller to read InstNr. Created once and reused;
// the caller fills it with CreateList, places and shows it.
#pragma once
#include "vst/ui/chooser_layout.h"

#include <QDialog>

#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace tv {

class TPluginRegistry;

struct InstrumentChooserHooks {
    // A song render runs (the remove button is then disabled).
    std::function<bool()> RenderRunning;
    // "Manage VST Instruments": the options on the instruments page.
    std::function<void()> Manage;
    // "Remove VSTi from track": the focused track gives up its instrument.
    std::function<void()> RemoveFromTrack;
};

class TfVSTInstruments : public QDialog {
    Q_OBJECT
public:
    explicit TfVSTInstruments(TPluginRegistry& registry, QWidget* parent = nullptr);

    // Builds the buttons for the track (0: none); its instrument's button is preselected.
    void CreateList(int track);

    // The button of list entry ix, or null when it is not shown.
    QAbstractButton* ButtonOf(int ix) const;
    // The shown buttons' list indexes, in order.
    std::vector<int> ShownEntries() const;
    const ChooserLayout& Layout() const { return layout_; }
    // The instance menu as last opened.
    QMenu* InstanceMenu() const { return instanceMenu_; }

    // A press on the button of entry ix at the global position; the click that follows.
    void bgVSTisMouseDown(int ix, const QPoint& globalPos);
    void bgVSTisClick();
    void btnManageClick();
    void btnRemoveClick();

    InstrumentChooserHooks hooks;
    bool noMenu = false;
    int TrackNr = 0;
    int Instance = 0;
    int InstNr = -1;

    QButtonGroup* bgVSTis;
    QWidget* ToolBar1; // wraps its items onto as many rows as the client width needs
    QToolButton* btnManage;
    QToolButton* btnRemove;
    QCheckBox* cb32Bit;
    QCheckBox* cb64Bit;
    QCheckBox* cbVST3;

private:
    void ClearButtons();
    void PlaceButtons();
    // Lays the tool bar's items out in rows of the width; its height.
    int PlaceToolBar(int width);

    TPluginRegistry& registry_;
    QScrollArea* scroll_;
    QWidget* buttonPanel_;
    QMenu* instanceMenu_;
    ChooserLayout layout_;
};

} // namespace tv
