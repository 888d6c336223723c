// The "Pan spread" command: runs the pan-spread dialog for the focused track and gives its
// choice to the selected tracks (or all), repainting their pan cells. The dialog is a
// long-lived window; it rereads its defaults whenever a song is opened.
#pragma once
#include <QObject>

namespace tv {

class TMainForm;
class TPanSpreadDefaultsForm;

class PanSpreadCommand : public QObject {
public:
    explicit PanSpreadCommand(TMainForm& main);

    void btnPanSpread1Click();
    void SongOpened();
    // Repaints the track's pan cell in the grid.
    void ShowPanSpreadStatus(int track);

private:
    TPanSpreadDefaultsForm* Form() const;
    TMainForm& main_;
};

// Registers the dialog, puts the command into the "&Tracks" menu and into the mixer's pan
// command for tracks with a spread.
void InstallPanSpread(TMainForm& main);
PanSpreadCommand& PanSpreadCommandOf(TMainForm& main);

} // namespace tv
