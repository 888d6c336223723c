// TPlayControlsForm, the floating "Play Controls": a small tool window with the transport
// buttons, the position line and a transparency slider. It can stay on top of other programs,
// fades to semi-transparent when it loses the focus and hands the focus back to the main
// window 3 s after it was activated. Its buttons forward to the Synth Rack.
#pragma once
#include "player/ui/transport_images.h"

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;

namespace tv {

class TMainForm;
class TSynthForm;
class Workspace;

class TPlayControlsForm : public QWidget {
    Q_OBJECT
public:
    TPlayControlsForm(Workspace& ws, TMainForm& main);

    // The transport buttons for playing (true) or stopped.
    void TransportPlaying(bool playing);
    void SetPauseLook(int image, const QString& hint);
    // The transport buttons' images (the white list under dark styles).
    void SetBtnImages(const TransportImageList& images);
    void SetRenderInfo(const QString& text);
    // "Always on top": from the menu item (toggles it) or from the options (takes their value).
    void Alwaysontop1Click(bool fromMenu, bool onTop = false);
    void btnAlphaBlendClick();
    bool Collapsed() const;
    bool AlphaBlend() const { return alphaBlend_; }
    int AlphaValue() const { return alphaValue_; }
    void SetAlphaValue(int value); // TrackBar1Change

    QPushButton* btnBackward = nullptr;
    QPushButton* btnBackwardBars = nullptr;
    QPushButton* btnPlay = nullptr;
    QPushButton* btnPause = nullptr;
    QPushButton* btnForwardBars = nullptr;
    QPushButton* btnForward = nullptr;
    QPushButton* btnAddMarkerNow = nullptr;
    QPushButton* btnPlayNextSong = nullptr;
    QPushButton* btnAlphaBlend = nullptr;
    QLabel* stRenderInfo = nullptr;
    QSlider* TrackBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QAction* Alwaysontop1 = nullptr;
    QAction* Allowsemitransparency1 = nullptr;
    QAction* Alwaysopaquewhenactiveted1 = nullptr;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void BuildControls();
    void FormCreate();
    void SetAlphaBlend(bool on);
    void SetClientHeight(int designPixels);
    void Timer1Timer();
    TSynthForm* Rack() const;

    Workspace& ws_;
    TMainForm& main_;
    const TransportImageList* btnImages_ = &TransportImages(false);
    QWidget* expanded_ = nullptr; // slider and info line
    bool alphaBlend_ = false;
    int alphaValue_ = 255;
    bool closingByEscape_ = false; // the design's Tag 1
    bool askedThisRun_ = false;
};

} // namespace tv
