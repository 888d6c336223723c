// TfVSTEffects, "Select VST Effect": one button per registered effect, filtered by bitness,
// under a tool bar with "Manage VST Effects" and "Add default VST Effects". Its modal result
// tells the caller what to do: OK with VSTEix (the registry index of the chosen effect), Yes
// (manage the registry), Yes-to-all (read the default chains), Cancel or Abort (nothing).
// Created once and reused; each showing rebuilds the buttons. Its place is kept in the
// settings file, [VST effects menu] "Pos Size".
#pragma once
#include "vst/ui/chooser_layout.h"

#include <QDialog>

#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QScrollArea;
class QToolButton;

namespace tv {

class TPluginRegistry;

class TfVSTEffects : public QDialog {
    Q_OBJECT
public:
    TfVSTEffects(TPluginRegistry& registry, std::string iniFileName, QWidget* parent = nullptr);
    ~TfVSTEffects() override;

    // Rebuilds the buttons for the ticked bitnesses (both when neither is ticked) and sizes
    // the window.
    void FormShow();
    QAbstractButton* ButtonOf(int ix) const;
    std::vector<int> ShownEntries() const;
    const ChooserLayout& Layout() const { return layout_; }

    int VSTEix = -1;
    QButtonGroup* bgVSTFxs;
    QWidget* ToolBar1;
    QToolButton* btnManage;
    QToolButton* btnAddDefault;
    QCheckBox* cb32Bit;
    QCheckBox* cb64Bit;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ClearButtons();

    TPluginRegistry& registry_;
    std::string iniFileName_;
    QScrollArea* scroll_;
    QWidget* buttonPanel_;
    ChooserLayout layout_;
};

} // namespace tv
