/*
 * Shows a live list of plug-in records as a table and keeps the highlighted rows and the records'
 * Selected marks in step. The model holds no copy but reads the list on demand, so a change of the
 * list has to be followed by Reload. A selection made by the user runs from the selection model
 * through TakeMarks into the marks, then out as marksChanged. Reload and SelectRecord work the
 * other way, from marks to highlight, and raise showingMarks_ so that the changes they cause are
 * not taken for the user's.
 */
#include "options/ui/plugin_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <cmath>

namespace tv {
namespace {

constexpr int kColumns = 7;
const char* const kHeaders[kColumns] = {"Name (File)",   "UID",    "Version", "CPU",
                                        "Internal Name", "Vendor", "Path"};

// Cell texts stand 2 pixels right of and below the cell's corner.
class PluginCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The option is copied because initStyleOption writes the cell's own data into it. The
        // primitive then draws only the panel behind the item, so the text is left to the lines
        // below.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, view);
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // A cell 100 pixels wide leaves 97 for the text, 2 taken off the left and 1 off the right;
        // longer text ends in an ellipsis at that width.
        const QRect text = option.rect.adjusted(2, 2, -1, 0);
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignTop,
            option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }
};

// Header texts stand 1 pixel right and 4 below the section's corner.
class PluginGridHeader : public QHeaderView {
public:
    explicit PluginGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        QStyleOptionHeader option;
        initStyleOptionForIndex(&option, section);
        option.rect = rect;
        // CE_HeaderSection draws the section's background without its label, which leaves the text
        // to be placed by hand.
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        painter->save();
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(rect.adjusted(1, 4, -1, 0), Qt::AlignLeft | Qt::AlignTop, option.text);
        painter->restore();
    }
};

// Converts a size given for 96 dpi: 22 pixels at 120 dpi give 27.5, rounded to 28. Without a
// screen the size stays as it is.
int Scaled(const QWidget& widget, int pixels) {
    const QScreen* screen = widget.screen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return int(std::lround(pixels * dpi / 96.0));
}

} // namespace

// The case numbers follow the order of kHeaders, so the two change together. A UID shorter than
// four characters is shown whole, and a column outside the table gives an empty text.
QString PluginCellText(const TVstRecord& record, int column) {
    switch (column) {
    case 0:
        return QString::fromStdString(record.Name);
    case 1:
        return QString::fromStdString(record.UID.substr(0, 4));
    case 2:
        return QString::fromStdString(record.Version);
    case 3:
        return record.DLLType != T32BIT ? "64" : "32";
    case 4:
        return QString::fromStdString(record.EffName);
    case 5:
        return QString::fromStdString(record.Vendor);
    case 6:
        return QString::fromStdString(record.FilePath);
    default:
        return {};
    }
}

int PluginGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(records_.size());
}

int PluginGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant PluginGridModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the list as it stands now, since the list can shrink before the
    // view is told.
    if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= records_.size())
        return {};
    return PluginCellText(*records_[size_t(index.row())], index.column());
}

QVariant PluginGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= kColumns)
        return {};
    return kHeaders[section];
}

void PluginGridModel::Reload() {
    // The list has already changed at this point, so the pair encloses nothing; it makes attached
    // views drop their selection and current index and ask for the rows again.
    beginResetModel();
    endResetModel();
}

PluginGrid::PluginGrid(TVstRecordList& records, const char* name, const QString& hint,
                       QWidget* parent)
    : QTableView(parent), records_(records), model_(new PluginGridModel(records, this)) {
    setObjectName(name);
    setToolTip(hint);
    setModel(model_);
    setHorizontalHeader(new PluginGridHeader(this));
    setItemDelegate(new PluginCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setFixedHeight(Scaled(*this, 22));
    horizontalHeader()->setStretchLastSection(false);
    // Names, internal names and vendors are wider than the short columns.
    for (int column : {0, 4, 5})
        horizontalHeader()->resizeSection(column, Scaled(*this, 150));
    for (int column : {1, 2, 3})
        horizontalHeader()->resizeSection(column, Scaled(*this, 60));
    horizontalHeader()->resizeSection(kColumns - 1, Scaled(*this, 300));
    // The selection model exists only since setModel above. Another setModel call would create a
    // new one without this connection.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (showingMarks_) return;
        TakeMarks();
        emit marksChanged();
    });
}

void PluginGrid::TakeMarks() {
    // A row counts as selected only with its whole width highlighted, which SelectRows sees to.
    for (size_t r = 0; r < records_.size(); ++r)
        records_[r]->Selected = selectionModel()->isRowSelected(int(r), {});
}

void PluginGrid::Reload() {
    // Read before the reset, which clears the current index.
    const int current = currentIndex().row();
    model_->Reload();
    showingMarks_ = true;
    QItemSelection marked;
    for (size_t r = 0; r < records_.size(); ++r)
        if (records_[r]->Selected)
            marked.select(model_->index(int(r), 0), model_->index(int(r), kColumns - 1));
    selectionModel()->select(marked, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current row without touching the highlight just set. If row 4 was current
    // and only 3 rows remain, no row becomes current.
    if (current >= 0 && current < model_->rowCount())
        selectionModel()->setCurrentIndex(model_->index(current, 0), QItemSelectionModel::NoUpdate);
    showingMarks_ = false;
}

void PluginGrid::SelectRecord(int index) {
    if (index < 0 || size_t(index) >= records_.size()) return;
    // The marks are written here because showingMarks_ keeps the selection handler from taking
    // them.
    for (size_t r = 0; r < records_.size(); ++r)
        records_[r]->Selected = int(r) == index;
    showingMarks_ = true;
    selectionModel()->setCurrentIndex(model_->index(index, 0), QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    showingMarks_ = false;
    scrollTo(model_->index(index, 0));
}

void PluginGrid::SelectAllRecords() {
    if (records_.empty()) return;
    // showingMarks_ stays down here, so the selection handler sets the marks and emits
    // marksChanged as for a user's selection.
    selectAll();
}

int PluginGrid::CurrentRecord() const {
    const int row = currentIndex().row();
    return row >= 0 && size_t(row) < records_.size() ? row : -1;
}

} // namespace tv
