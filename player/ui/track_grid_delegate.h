// Paints the track grid's cells from the track table: colours, greyed silent tracks, bold
// parents of layers, the selection bitmap, and the activity bars while a render plays.
#pragma once
#include <QBrush>
#include <QStyledItemDelegate>

#include <functional>

namespace tv {

class TrackColors;
class TrackGridModel;

struct TrackGridLook {
    const TrackColors* Colors = nullptr;
    QBrush SelectionBrush;                                     // the scheme's selection bitmap
    std::function<bool()> ShowActivity = [] { return false; }; // a render or live engine runs
    std::function<bool()> FileLoading = [] { return false; };
    std::function<bool()> Terminating = [] { return false; };
    // Names that differ from the name at load time are written in red.
    std::function<bool()> MarkRenamed = [] { return false; };
};

class TrackGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TrackGridDelegate(const TrackGridModel& model, const TrackGridLook& look,
                      QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

signals:
    // A note count needs a wider column.
    void widen(int column, int width);

private:
    void PaintColour(QPainter& p, const QRect& cell, int track, int column) const;
    void PaintActivity(QPainter& p, const QRect& cell, int track, bool selected, bool bold,
                       const QColor& font) const;

    const TrackGridModel& model_;
    const TrackGridLook& look_;
};

// The default selection bitmap: a soft vertical gradient.
QBrush DefaultSelectionBrush();

} // namespace tv
