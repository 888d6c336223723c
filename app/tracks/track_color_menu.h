// The track colours menu of the track grid's "Color" column button: "Create random colors"
// (a new set on each use) and "Pick from standard colors" (the colour dialog for the focused
// track). Mixer strips show their track's colour, layer tracks their parent's. A change is
// remembered, so that the close asks whether to keep the set.
#pragma once
#include <QObject>

#include <cstdint>
#include <vector>

class QMenu;

namespace tv {

class TMainForm;

class TrackColorMenu : public QObject {
public:
    explicit TrackColorMenu(TMainForm& main);

    void btnTrackColorMouseDown();
    void miCreateRandomColorsClick();
    void miPickStandardColorsClick();

    // The colours were changed since start.
    bool NewColors() const { return newColors_; }
    // The colours of tracks 1..255, as the close stores them.
    std::vector<uint32_t> Colors() const;

    QMenu* pmColors = nullptr;

private:
    // Every existing mixer strip takes its track's shown colour; the views repaint.
    void ShowColors();

    TMainForm& main_;
    bool newColors_ = false;
    uint32_t lastSeed_ = 0;
};

void InstallTrackColorMenu(TMainForm& main);
TrackColorMenu& TrackColorMenuOf(TMainForm& main);

} // namespace tv
