// TSKeyboardForm, the player piano "Now Playing ...": a 128-key keyboard lit by the follow
// thread's key arrays for the tracks ticked in its list, the key colour choice with its hint,
// and the Synth Rack's transport buttons.
#pragma once
#include "player/player_piano_keys.h"
#include "player/ui/transport_images.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QActionGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace tv {

class PianoKeyboard;
class TMessageHint;

// The transport buttons forward to these; a button without a call stays disabled.
struct PlayerPianoHooks {
    std::function<void()> Play, Pause, Backward, BackwardBars, Forward, AddMarkerNow, PlayNextSong;
    std::function<void(bool tenBars)> ForwardBars;
    // The colour of a track's notes (the piano roll's track colour).
    std::function<QColor(int track)> TrackColor = [](int track) {
        return QColor::fromHsv((track * 47) % 360, 200, 230);
    };
    std::function<bool()> FileLoading = [] { return false; };
    std::function<void()> RepaintGrid = [] {};
};

class TSKeyboardForm : public QWidget {
    Q_OBJECT
public:
    enum NoteColour { ncTrack, ncRed, ncBlue, ncGreen };
    static constexpr int kLessHeight = 70, kMoreHeight = 182;

    explicit TSKeyboardForm(QWidget* parent = nullptr);

    // Rebuilds the track list after a file was opened.
    void CreateTrackList();
    void AllKeysUp();
    // The follow thread's refresh: allUp releases every key, else the changed keys are
    // redrawn. Safe from any thread; the window handles it in its own.
    void PostKeysRefresh(bool allUp);
    void KeysRefresh(bool allUp);
    // "Always play all" from the track list's creation.
    void SetAlwaysPlayAll(bool on);
    void NoteClrClick(int item);
    // The seven transport buttons' images (the white list under dark styles).
    void SetBtnImages(const TransportImageList& images);
    bool ShowsMore() const;
    int Columns() const { return columns_; }
    // The keys the last refresh redrew.
    const std::vector<int>& RedrawnKeys() const { return redrawn_; }
    QColor KeyColor(int track) const;

    PlayerPianoHooks hooks;
    PlayerPianoKeys Keys;
    std::array<uint8_t, 128> LiveNotes{};
    int NoteColor = ncTrack;

    PianoKeyboard* pbKeyboard = nullptr;
    QPushButton *btnBackward = nullptr, *btnBackwardBars = nullptr, *btnPlay = nullptr,
                *btnPause = nullptr, *btnForwardBars = nullptr, *btnForward = nullptr,
                *btnAddMarkerNow = nullptr, *btnPlayNextSong = nullptr;
    QLabel* stRenderInfo = nullptr;
    QPushButton* btnMoreOrLess = nullptr;
    QPushButton* btnNoteClr = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QActionGroup* noteColours = nullptr;
    QWidget* paOptions = nullptr;
    QListWidget* clbTracks = nullptr;
    QPushButton *btnCheckAll = nullptr, *btnClearAll = nullptr;
    QCheckBox *cbSelectAll = nullptr, *cbKeepOnTop = nullptr;
    TMessageHint* Hint = nullptr;
    QTimer Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildTransport(QWidget* row);
    void clbTracksClickCheck();
    void btnCheckAllClick(bool check);
    void btnSelectAllClick(bool byUser);
    void btnMoreOrLessClick();
    void btnKeepOnTopClick(bool checked);
    void ShowColourHint();
    void ReleaseKey(int key);
    void LayOutColumns();
    void SetMore(bool more);

    int columns_ = 1;
    bool settingUp_ = false;
    QWidget* rememberedParent_ = nullptr;
    std::vector<int> redrawn_;
};

} // namespace tv
