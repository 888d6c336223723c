/*
 * Draws a track picker whose items carry more than a text. The popup goes through
 * EditTrackDelegate and the closed field through paintEvent, and both end in PaintItem, so the two
 * look alike. Item index and track number differ by one: row 0 is track 1. Refill takes the texts
 * from the song, while PaintItem reads the song afresh at each painting.
 */
#include "editors/midi/ui/piano_roll_track_combo.h"

#include "core/song.h"
#include "editors/midi/ui/piano_roll_look.h"
#include "player/track_colors.h"

#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace tv {

namespace {

// One item: the state mark or colour square, then the text s20 from the left.
void PaintItem(QPainter& p, const QRect& r, int track, const TrackColors* colors,
               const QColor& textColor) {
    const QString state = EditTrackCombo::StateText(track);
    const int s19 = Scaled(19), s20 = Scaled(20);
    p.save();
    if (state.isEmpty()) {
        const QColor square = colors ? FromBgr(colors->Color(track)) : QColor(Qt::gray);
        // The square is inset by one pixel on each side and fills the column that otherwise holds
        // the mark, so the texts line up at s20 either way.
        p.fillRect(QRect(r.left() + 1, r.top() + 1, s19 - 2, r.height() - 2), square);
    } else {
        p.setPen(textColor);
        p.drawText(QRect(r.left(), r.top(), s19, r.height()), Qt::AlignCenter, state);
    }
    p.setPen(textColor);
    p.drawText(r.adjusted(s20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               EditTrackCombo::ItemText(track));
    p.restore();
}

} // namespace

class EditTrackDelegate : public QStyledItemDelegate {
public:
    explicit EditTrackDelegate(EditTrackCombo& combo)
        : QStyledItemDelegate(&combo), combo_(combo) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect,
                    option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        PaintItem(*p, option.rect, index.row() + 1, combo_.colors_,
                  option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    }

private:
    EditTrackCombo& combo_;
};

EditTrackCombo::EditTrackCombo(QWidget* parent) : QComboBox(parent) {
    setObjectName("cbEditTrack");
    setItemDelegate(new EditTrackDelegate(*this));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setMinimumContentsLength(24);
}

QString EditTrackCombo::ItemText(int track) {
    const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    QString text = QString::asprintf("%d: %s", track, ti.TrName.c_str());
    if (!ti.UndoData.empty()) text += " *";
    return text;
}

QString EditTrackCombo::StateText(int track) {
    const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    if (!ti.Active) return "IA";
    return ti.Play ? QString() : QString("MU");
}

void EditTrackCombo::Refill() {
    const int index = currentIndex();
    // clear, addItem and setCurrentIndex would each report index changes to listeners; a refill is
    // to stay silent.
    const QSignalBlocker quiet(this);
    clear();
    const int tracks = std::min(Song().NumMidiTracks, 255);
    for (int t = 1; t <= tracks; ++t)
        addItem(ItemText(t));
    // An index past the new end is not restored: with index 5 and three tracks left, the combo
    // stays on the first item, which Qt selects when an empty combo gets its first entry.
    if (index >= 0 && index < count()) setCurrentIndex(index);
}

void EditTrackCombo::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws only the frame and arrow here; the text comes from PaintItem below, next to
    // its mark.
    option.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0) return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    PaintItem(p, field, currentIndex() + 1, colors_, palette().color(QPalette::ButtonText));
}

} // namespace tv
