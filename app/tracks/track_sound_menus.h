// The track grid's "Fx Bus" and "PSM" menus: the VST effect bus of the focused tracks'
// channels and the pitch-shift quality of the selected tracks. The bus items are also under
// the "Assign VST Fx Bus" submenu of the Tracks menu.
#pragma once
#include <QObject>

class QMenu;

namespace tv {

class TMainForm;

class TrackSoundMenus : public QObject {
public:
    explicit TrackSoundMenus(TMainForm& main);

    // bus 0 is "Default (X+M)", 1..16 "Bus n".
    void pmVSTBusClick(int bus);
    void pmPSMstandardClick(bool perfectPitch);

    QMenu* pmVSTBuses = nullptr;
    QMenu* pmPitchMethod = nullptr;

private:
    void AddBusItems(QMenu& menu);

    TMainForm& main_;
};

void InstallTrackSoundMenus(TMainForm& main);
TrackSoundMenus& TrackSoundMenusOf(TMainForm& main);

} // namespace tv
