// TfUseGigaDims ("Use GIGA-dimensions"): the modal check list in which the user decides which
// optional GigaSampler dimensions of the selected preset playback evaluates (its useGigaDims
// bits, saved in the arrangement).
#pragma once
#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace tv {

struct UseGigaDimsHooks {
    std::function<void()> ArrHasChanged = [] {};
};

class TfUseGigaDims : public QDialog {
    Q_OBJECT
public:
    explicit TfUseGigaDims(QWidget* parent = nullptr);

    // Lists the dimensions of Selection().SelectedPreset and shows the window modally when it
    // has optional ones; changed bits are written back. showAlways: a preset without them
    // gets the information box. True when the window was shown.
    bool ListItems(bool showAlways);

    QListWidget* clbDims = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    UseGigaDimsHooks hooks;

private:
    void CreateItem(int Kind, bool Enabled, bool Checked);
};

} // namespace tv
