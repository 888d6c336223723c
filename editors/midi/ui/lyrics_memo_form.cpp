/*
 * Shows a song's lyrics with chord names in a scrolling window and colours the syllables already
 * sung. Building the lyrics takes the items from the MIDI data, places them along running text and
 * sets the scroll height; during play, marking an item as sung repaints it and scrolls to its
 * line. The text is painted through an event filter on a plain child widget, which reads its
 * colours from the three colour boxes. Colours and window place come from the settings at the
 * first show; a colour is saved when chosen, the place when the window is hidden.
 */
#include "editors/midi/ui/lyrics_memo_form.h"

#include "core/common.h"
#include "core/midi_io.h"
#include "editors/midi/lyrics_settings.h"
#include "editors/midi/ui/lyrics_color_box.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tv {
namespace {

constexpr const char* kSection = "Karaoke";
constexpr int kMinWidth = 320, kMinHeight = 200;

// The file must already exist, so saving a colour or a place does not create a settings file.
bool HasSettingsFile() {
    return !Common().IniFileName.empty() && FileExists(Common().IniFileName);
}

int Scaled(int pixels) {
    // At a ScreenScale of 1.25, 320 pixels become 400.
    return int(std::nearbyint(pixels * Common().ScreenScale));
}

QFont TextFont(int pointSize) {
    QFont font;
    font.setPointSize(pointSize);
    return font;
}

LyricsColorBox* AddColorBox(QWidget* parent, QHBoxLayout* row, const char* name, const char* label,
                            const char* caption) {
    auto* text = new QLabel(label, parent);
    text->setToolTip(caption);
    row->addWidget(text);
    auto* box = new LyricsColorBox(parent);
    box->setObjectName(name);
    box->setToolTip(caption);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    text->setBuddy(box);
    row->addWidget(box);
    return box;
}

} // namespace

TLyricsMemoForm::TLyricsMemoForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("LyricsMemoForm");
    setWindowTitle("Karaoke Lyrics");
    setMinimumSize(Scaled(kMinWidth), Scaled(kMinHeight));
    resize(Scaled(560), Scaled(420));
    auto* column = new QVBoxLayout(this);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox1");
    // The paint widget follows the width of the view, while its minimum height, set in
    // CreateLyrics, gives the scroll range.
    ScrollBox->setWidgetResizable(true);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PaintBox1 = new QWidget;
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->installEventFilter(this);
    ScrollBox->setWidget(PaintBox1);
    column->addWidget(ScrollBox, 1);

    auto* row = new QHBoxLayout;
    ColorBox1 = AddColorBox(this, row, "ColorBox1", "Sung:", "Color for foreground text");
    ColorBox2 = AddColorBox(this, row, "ColorBox2", "Not sung:", "Color for background text");
    ColorBox3 = AddColorBox(this, row, "ColorBox3", "Window:", "Color for window background");
    // The same three defaults as in ReadColors: red, black and silver. They hold until the first
    // show reads the settings.
    ColorBox1->SetValue(255);
    ColorBox2->SetValue(0);
    ColorBox3->SetValue(12632256);
    row->addStretch(1);
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    row->addWidget(btnClose);
    column->addLayout(row);

    connect(ColorBox1, &LyricsColorBox::chosen, this,
            [this] { ColorBoxChange(ColorBox1, "FG color"); });
    connect(ColorBox2, &LyricsColorBox::chosen, this,
            [this] { ColorBoxChange(ColorBox2, "BG color"); });
    connect(ColorBox3, &LyricsColorBox::chosen, this,
            [this] { ColorBoxChange(ColorBox3, "Window color"); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

int TLyricsMemoForm::Dpi() const {
    return int(std::nearbyint(96 * Common().ScreenScale));
}

void TLyricsMemoForm::Clear() {
    LyricsList_.clear();
    chordNames_.clear();
    ColorBox1->setEnabled(true);
    ColorBox2->setEnabled(true);
    PaintBox1->update();
}

// Rebuilds the list for a song. The line height has to be known first, as both the layout and
// PlaceItems use it.
void TLyricsMemoForm::CreateLyrics(TMidiIO& io) {
    Clear();
    LineHeight = LyricsLineHeight(!io.Chords.empty(), Dpi());
    LyricsLayout layout;
    try {
        // The qualifier is needed because the member of the same name hides the free function.
        layout = tv::CreateLyrics(io, LineHeight, Dpi());
        for (const TChord& chord : io.Chords)
            chordNames_.push_back(chord.name);
    } catch (const std::exception& e) {
        // After an exception in the layout both lists are empty, and the window shows just its
        // background.
        ods("LyricsMemo exception: %s", e.what());
    }
    LyricsList_ = std::move(layout.Items);
    FirstRun = true;
    // The places the first paint takes, known now so that the range holds every line.
    PlaceItems();
    // The larger of the layout's height and the height measured with the real font, so that
    // neither cuts off the end.
    scrollRange_ = std::max(layout.TotalHeight, ItemsHeight());
    PaintBox1->setMinimumHeight(scrollRange_);
    PaintBox1->update();
}

void TLyricsMemoForm::ResetLyrics() {
    for (TLyrics& item : LyricsList_)
        item.fg = false;
    PaintBox1->update();
}

void TLyricsMemoForm::ShowAsFG(int CT) {
    // An index outside the list is ignored, so a caller may pass -1 for no item.
    if (CT < 0 || size_t(CT) >= LyricsList_.size()) return;
    TLyrics& item = LyricsList_[size_t(CT)];
    item.fg = true;
    // Paints at once instead of queueing an update, so the syllable changes colour without waiting
    // for the event loop.
    PaintBox1->repaint();
    // Keeps three lines of context above the item: with a line height of 30, an item at y 305
    // scrolls to 215. The scroll bar clamps a negative value for the first lines to 0.
    ScrollBox->verticalScrollBar()->setValue(item.y - 3 * LineHeight);
}

// Positions follow the running text: an item with a new line goes to the left, a line lower.
void TLyricsMemoForm::PlaceItems() {
    const QFontMetrics metrics(TextFont(16));
    // With chords the first line leaves room for its chord names.
    int x = 5, y = 5 + (chordNames_.empty() ? 0 : QFontMetrics(TextFont(10)).height());
    for (TLyrics& item : LyricsList_) {
        // The break comes before the item's own text, so a first item with nl already starts one
        // line down.
        if (item.nl) {
            x = 5;
            y += LineHeight;
        }
        item.x = x;
        item.y = y;
        // The next item starts where this text ends: a text 30 pixels wide at x 5 puts its
        // follower at 35.
        x += metrics.horizontalAdvance(QString::fromStdString(item.text));
    }
}

int TLyricsMemoForm::ItemsHeight() const {
    // The ten extra lines let the end of the song scroll up as well. ShowAsFG can bring the last
    // line to its place, three lines down, in a view up to 13 lines high.
    return LyricsList_.empty() ? 0 : LyricsList_.back().y + 10 * LineHeight;
}

void TLyricsMemoForm::PaintBox1Paint() {
    QPainter p(PaintBox1);
    p.fillRect(PaintBox1->rect(), FromColorValue(ColorBox3->Value()));
    // Kept in a local, because the flag is cleared further down while the whole pass needs its old
    // value. The first pass draws every item as not sung.
    const bool first = FirstRun;
    if (first) PlaceItems();
    const QColor sung = FromColorValue(ColorBox1->Value());
    const QColor unsung = FromColorValue(ColorBox2->Value());
    const QFont text = TextFont(16), chord = TextFont(10);
    const QFontMetrics textMetrics(text);
    const int ascent = textMetrics.ascent();
    // A chord name stands just above the tallest letters of its syllable.
    const int chordBaseline = ascent - textMetrics.capHeight() - QFontMetrics(chord).descent() - 2;
    for (TLyrics& item : LyricsList_) {
        const QColor colour = !first && item.fg ? sung : unsung;
        p.setPen(colour);
        p.setFont(text);
        p.drawText(item.x, item.y + ascent, QString::fromStdString(item.text));
        if (item.chrd < 0) continue;
        if (size_t(item.chrd) >= chordNames_.size()) {
            // A chord number without a name is cleared, so later paints skip it at the first test.
            item.chrd = -1;
            continue;
        }
        p.setFont(chord);
        p.drawText(item.x, item.y + chordBaseline,
                   QString::fromStdString(chordNames_[size_t(item.chrd)]));
    }
    if (!first) return;
    FirstRun = false;
    const int needed = ItemsHeight();
    // Put off until the paint is over, since a new minimum height changes the layout of the widget
    // being painted. With the form as context the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this, needed] {
        if (needed > scrollRange_) {
            scrollRange_ = needed;
            PaintBox1->setMinimumHeight(scrollRange_);
        }
        ScrollBox->verticalScrollBar()->setValue(0);
    });
}

bool TLyricsMemoForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PaintBox1 && event->type() == QEvent::Paint) {
        PaintBox1Paint();
        // The widget has been painted in full, so its own paint handling is skipped.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TLyricsMemoForm::ColorBoxChange(LyricsColorBox* box, const char* key) {
    if (HasSettingsFile())
        DirectIniFile(Common().IniFileName).WriteInteger(kSection, key, box->Value());
    PaintBox1->update();
}

// The saved colours, made readable again where they clash; each correction is saved.
void TLyricsMemoForm::ReadColors() {
    const DirectIniFile ini(Common().IniFileName);
    const KaraokeColors c =
        CorrectKaraokeColors(uint32_t(ini.ReadInteger(kSection, "FG color", 255)),
                             uint32_t(ini.ReadInteger(kSection, "BG color", 0)),
                             uint32_t(ini.ReadInteger(kSection, "Window color", 12632256)));
    // The boxes take the corrected colours even without a settings file; the writes below need one
    // and touch just the keys that were corrected.
    ColorBox1->SetValue(c.Fg);
    ColorBox2->SetValue(c.Bg);
    ColorBox3->SetValue(c.Window);
    if (!HasSettingsFile()) return;
    DirectIniFile out(Common().IniFileName);
    if (c.FgFixed) out.WriteInteger(kSection, "FG color", c.Fg);
    if (c.BgFixed) out.WriteInteger(kSection, "BG color", c.Bg);
    if (c.WindowFixed) out.WriteInteger(kSection, "Window color", c.Window);
}

void TLyricsMemoForm::ReadPlace() {
    // Holding Shift while the window opens ignores the saved place and puts a window of minimum
    // size near the top left corner.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        move(5, 5);
        resize(minimumSize());
        return;
    }
    // A saved pair that cannot be read leaves the window at its minimum size.
    const DirectIniFile ini(Common().IniFileName);
    const std::string position = ini.ReadString(kSection, "Window Position");
    const std::string size = ini.ReadString(kSection, "Window Size");
    const auto place = ParseNumberPair(position);
    const auto wh = ParseNumberPair(size);
    // Negative coordinates are raised to 0: a saved -40, 20 opens at 0, 20.
    if (place) move(std::max(0, place->first), std::max(0, place->second));
    // Each side is raised to its minimum by itself: at scale 1, a saved 100 x 500 becomes 320 x
    // 500.
    if (wh) resize(QSize(wh->first, wh->second).expandedTo(minimumSize()));
    // An absent entry reads as an empty string and is no error, so it leaves the size alone.
    if ((!position.empty() && !place) || (!size.empty() && !wh)) resize(minimumSize());
}

void TLyricsMemoForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A later show keeps the colours and the place the window already has.
    if (shownThisRun_) return;
    shownThisRun_ = true;
    ReadColors();
    ReadPlace();
}

void TLyricsMemoForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimizing. The lyrics are
    // then still in use, so nothing is reported or saved.
    if (event->spontaneous()) return;
    hooks.Hidden();
    // The move comes before the save, so with Shift held the corner position is the one written.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) move(Scaled(5), Scaled(5));
    if (!HasSettingsFile()) return;
    DirectIniFile ini(Common().IniFileName);
    ini.WriteString(kSection, "Window Position", NumberPairText(x(), y()));
    ini.WriteString(kSection, "Window Size", NumberPairText(width(), height()));
}

} // namespace tv
