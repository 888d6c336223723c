// "Select VST Program": one button per program of a plug-in, the current one preselected.
// A click closes with OK and the chosen index; a key pressed on the buttons closes with
// Cancel (Escape) or with kKeepEditorOpen (any other key).
#pragma once
#include <QDialog>

#include <string>
#include <vector>

class QButtonGroup;
class QGridLayout;

namespace tv {

class TVSTPlugin;

// The result of a key other than Escape.
inline constexpr int kKeepEditorOpen = 3;

// The plug-in's program names: indexed when the plug-in answers for program 0 (up to the
// first unanswered one), else by switching through the programs; the current program is
// selected again at the end.
std::vector<std::string> ReadProgramNames(TVSTPlugin& plugin);
// A name as a button caption: "<empty>" for none, "&" doubled.
std::string ProgramCaption(const std::string& name);

class TfVSTProgs : public QDialog {
    Q_OBJECT
public:
    explicit TfVSTProgs(QWidget* parent = nullptr);

    // Builds the buttons for the plug-in (the design's FormShow).
    void ShowPrograms(TVSTPlugin& plugin);

    TVSTPlugin* VSTEffect = nullptr;
    int ProgIx = 0;
    QButtonGroup* bgVSTProgs = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGridLayout* grid_ = nullptr;
    int buttonHeight_ = 24;
};

} // namespace tv
