// The main window's mini all-notes view: the picture of every note, the play cursor and the
// draggable play-range marks above the track list; a left click while a song plays seeks to
// the beat at or after the clicked place. Also the small transport commands around it: the
// "Pianoroll" toggle, "All notes OFF", pause and the loop items of the Play menu.
#pragma once
#include <QImage>
#include <QWidget>

#include <cstdint>

class QAction;
class QPushButton;
class QTimer;

namespace tv {

class TMainForm;
class TPlayRangePanel;
class Workspace;

class TMiniAllNotes : public QWidget {
    Q_OBJECT
public:
    TMiniAllNotes(Workspace& ws, TMainForm& main, TPlayRangePanel& range, QWidget* parent);

    // Renders the picture now (the paint box's paint) and places the marks.
    void pbAllNotes1Paint();
    // Asks for a new picture at the next event round.
    void RequestPicture();
    // The play position: the cursor moves (reset or no song length: to the left edge).
    void PlayPosition(int32_t followTick, bool reset);
    void ScrollToPercent(int percent);
    // A mouse-up on the picture at x with the left button (or not): seeks a playing song.
    void imAllNotes1MouseUp(int x, bool leftButton);
    // The range marks from the Synth Rack's range.
    void PlaceMarks();
    // The "Pianoroll" button's deferred toggle (wParam 0 only).
    void DeferredToggle(int wParam);

    const QImage& Picture() const { return picture_; }
    bool PictureWanted() const { return wanted_; }

    QWidget* imAllNotes1 = nullptr;
    QWidget* shCursor1 = nullptr;
    QWidget* shStart = nullptr;
    QWidget* shStop = nullptr;
    QPushButton* btnMiniPianoroll = nullptr; // set by the installer
    bool RangeOnly = false;                  // "Show note range only"

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Scaled(int pixels) const;
    bool MarkEvent(QWidget* mark, QEvent* event);

    Workspace& ws_;
    TMainForm& main_;
    TPlayRangePanel& range_;
    QImage picture_;
    QTimer* timer1_ = nullptr;
    bool wanted_ = false;
    int grab_ = 1000; // grab offset of a dragged mark; 1000 = no drag
};

// Builds the mini view into the main window's track page with its "Pianoroll" and
// "All notes OFF" buttons and the Play menu's pause and loop items; the render's position
// moves its cursor.
TMiniAllNotes& InstallMiniAllNotes(TMainForm& main, TPlayRangePanel& range);

} // namespace tv
