// The track mixer beside the track grid (MixerPanel): a page control with the standard view
// (one scroll bar and value field per track) and the extended view (fields Vol, Pan, Dyn, Tra
// per track, stepped by one up-down), the function button and the quick-value buttons. Each
// track with a channel or audio has one strip, kept level with its grid row. The panel only
// shows values and reports what the user does; the main window applies them.
#pragma once
#include <QWidget>

#include <array>

class QLineEdit;
class QScrollBar;
class QTabWidget;
class QToolButton;

namespace tv {

class MixerUpDown;

// The controls of one track's strip; the standard panel holds the field and the bar.
struct MixerStrip {
    QWidget* paMixerStd = nullptr;
    QLineEdit* MixEditStd = nullptr;
    QScrollBar* TrackBar = nullptr;
    std::array<QLineEdit*, 4> MixEdit{}; // extended fields 1..4 at index 0..3
    int GridRow = 0;
};

class TrackMixer : public QWidget {
    Q_OBJECT
public:
    explicit TrackMixer(QWidget* parent = nullptr);
    ~TrackMixer() override;

    // Creates the strip of a track when it has none (tab order by track, colour given) and
    // moves its controls to the grid row; the hint names the track ("3" or "2L").
    MixerStrip& CreateMoveMixer(int track, int gridRow, const QString& hintNumber, QColor color);
    // Frees the strips of tracks that no longer have one.
    void ReleaseStrip(int track);
    MixerStrip* Strip(int track);
    // Row height of the grid (strip height and spacing) and the number of rows.
    void SetRows(int rowHeight, int rows);
    // The track (0 none) and index (0 standard, 1..4 extended, -1 none) of a field.
    int FindMixEdit(const QObject* edit, int& index) const;
    bool Extended() const;
    void SetExtended(bool extended);
    // Height of the pages' head bands, level with the grid's header: they hide strips scrolled
    // above the first visible row, and the extended one carries the column headings.
    void SetHeadHeight(int height);

    QTabWidget* MixerPageControl;
    QWidget* paTabMixerStd; // the strips of the standard view, moved with the grid
    QWidget* paTabMixerExt; // the fields of the extended view, moved with the grid
    MixerUpDown* udMixer3;
    QToolButton* btnTrackExtras1;
    QToolButton* btnMixMin;
    QToolButton* btnMix0;
    QToolButton* btnMixMax;
    QToolButton* btnMixCustomVal;

signals:
    void barScrolled(int track, int position); // the user moved a strip's bar
    void barEntered(int track);                // a bar took the focus
    void fieldEntered(int track, int index);
    void fieldCommitted(int track, int index); // Enter, or the field lost the focus
    void viewChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SpreadTabs();
    QLineEdit* NewField(QWidget* parent, int track, int index);

    std::array<QWidget*, 2> heads_{}; // standard, extended
    std::array<MixerStrip, 256> strips_{};
    int rowHeight_ = 22;
};

} // namespace tv
