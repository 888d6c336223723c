/*
 * Supplies the event list's cells only when the view asks for them, and draws them. A request goes
 * from data to CellText, which fetches the event through the shared EventRows and formats it. If
 * the rows no longer fit the track, the cell stays empty and rowsStale asks the owner to rebuild.
 * Whoever changes the rows must then call Reload, or the view keeps working with the old count.
 * The delegate reads the same rows and the table's EditedRow to choose its colours.
 */
#include "editors/midi/ui/event_list_table.h"

#include "core/song.h"
#include "editors/midi/event_texts.h"
#include "editors/midi/midi_edit_model.h"

#include <QPainter>

namespace tv {
namespace {

constexpr int kColumns = 9;
constexpr int kCellMargin = 3; // pixels between a column's left edge and its text

} // namespace

EventTableModel::EventTableModel(MidiEditModel& model, EventRows& rows, QObject* parent)
    : QAbstractTableModel(parent), model_(model), rows_(rows) {}

// The table is flat: a valid parent is a cell, and cells have no children.
int EventTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.Count();
}

int EventTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

// A full reset also drops the view's selection and current cell, so a row must be selected after
// this call. Clearing the flag lets the next stale row be reported again.
void EventTableModel::Reload() {
    beginResetModel();
    staleReported_ = false;
    endResetModel();
}

std::string EventTableModel::CellText(int row, int column) const {
    const std::optional<TrackDataRec> ev = rows_.Event(model_, row);
    if (!ev) {
        // A row outside the list is merely empty; only a listed row without an event counts as
        // stale. The flag limits the reports: a paint of 40 stale rows with 9 columns makes 360
        // requests but sends one signal until Reload.
        if (row >= 0 && row < rows_.Count() && !staleReported_) {
            staleReported_ = true;
            // Rebuilt after this paint: the table must not change while it asks for cells.
            auto* self = const_cast<EventTableModel*>(this);
            QMetaObject::invokeMethod(
                self, [self] { emit self->rowsStale(); }, Qt::QueuedConnection);
        }
        return {};
    }
    const EventRow r = rows_.Row(row);
    // A note-off row passes -1 in place of its Index.
    const int index = r.Kind == RowKind::NoteOff ? -1 : r.Index;
    return EventCellText(rows_.Track(), *ev, index, static_cast<EventColumn>(column),
                         ChannelNumbers());
}

QVariant EventTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return QString::fromStdString(CellText(index.row(), index.column()));
}

QVariant EventTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromStdString(EventColumnCaption(static_cast<EventColumn>(section)));
}

EventRowDelegate::EventRowDelegate(const EventTableModel& table, const MidiEditModel& model,
                                   const EventRows& rows, QObject* parent)
    : QStyledItemDelegate(parent), table_(table), model_(model), rows_(rows) {}

void EventRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const int row = index.row();
    const int edited = table_.EditedRow;
    // The check for edited >= 0 keeps an EditedRow of -1 from matching a negative partner.
    const bool editedPair = edited >= 0 && (row == edited || rows_.PartnerOf(row) == edited);
    QColor text = option.palette.color(QPalette::Text);
    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, option.palette.highlight());
        text = option.palette.color(QPalette::HighlightedText);
    }
    // Painted after the selection, so silver and red win over the highlight. A surplus event
    // changes only the text colour and keeps the highlight behind it.
    if (editedPair) {
        painter->fillRect(option.rect, QColor(Qt::lightGray)); // silver
        text = Qt::red;
    } else if (const auto ev = rows_.Event(model_, row);
               ev && rows_.Row(row).Kind == RowKind::Event && IsSurplus(*ev)) {
        text = QColor(Qt::magenta); // fuchsia
    }
    const QRect cell = option.rect.adjusted(kCellMargin, 0, 0, 0);
    painter->setClipRect(option.rect);
    painter->setPen(text);
    painter->setFont(option.font);
    painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data().toString());
    // Undoes the clip, pen and font, which would otherwise carry over to the next cell.
    painter->restore();
}

} // namespace tv
