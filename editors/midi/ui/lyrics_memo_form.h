// TLyricsMemoForm, "Karaoke Lyrics": the song's lyric syllables in lines with their chords
// above, each coloured as it is sung (the follow thread names the item), its colours and its
// place kept in [Karaoke] of the settings file.
#pragma once
#include "editors/midi/lyrics_layout.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace tv {

class LyricsColorBox;
class TMidiIO;

struct LyricsMemoHooks {
    // The window was hidden: the menu item offers to show it again.
    std::function<void()> Hidden = [] {};
};

class TLyricsMemoForm : public QWidget {
    Q_OBJECT
public:
    explicit TLyricsMemoForm(QWidget* parent = nullptr);

    // Lays out the song's lyrics (after a song is read and at each render start).
    void CreateLyrics(TMidiIO& io);
    // No items; the text colours can be chosen again.
    void Clear();
    // Item CT is sung: drawn in the sung colour at once, its line 3 lines below the top.
    void ShowAsFG(int CT);
    // Every item back to not sung (a seek).
    void ResetLyrics();

    const std::vector<TLyrics>& LyricsList() const { return LyricsList_; }
    int LineHeight = 30;
    bool FirstRun = false;
    LyricsMemoHooks hooks;

    QScrollArea* ScrollBox = nullptr;
    QWidget* PaintBox1 = nullptr;
    LyricsColorBox *ColorBox1 = nullptr, *ColorBox2 = nullptr, *ColorBox3 = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintBox1Paint();
    void PlaceItems();
    int ItemsHeight() const; // the last item's line and ten more
    void ColorBoxChange(LyricsColorBox* box, const char* key);
    void ReadColors();
    void ReadPlace();
    int Dpi() const;

    std::vector<TLyrics> LyricsList_;
    std::vector<std::string> chordNames_;
    int scrollRange_ = 0;
    bool shownThisRun_ = false;
};

} // namespace tv
