/*
 * Builds the parts of a chooser window and computes their positions in pixels. ChooserColumn
 * stacks the tool bar above the scrolled panel, while the two Place functions set the geometry of
 * the items inside them without a Qt layout. They therefore have to be called again when the width
 * or the button layout changes.
 */
#include "vst/ui/chooser_buttons.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace tv {

QToolButton* ChooserToolButton(QWidget* bar, const char* name, const QString& caption,
                               QStyle::StandardPixmap picture) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setIcon(bar->style()->standardIcon(picture));
    button->setAutoRaise(true);
    return button;
}

QCheckBox* ChooserCheckBox(QWidget* bar, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, bar);
    box->setObjectName(name);
    box->setChecked(true);
    return box;
}

QScrollArea* ChooserColumn(QDialog* chooser, QWidget* bar, QWidget* panel, const char* panelName) {
    auto* scroll = new QScrollArea(chooser);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panel->setObjectName(panelName);
    // The scroll area takes ownership of the panel and, not being set to resize it, leaves it the
    // size PlaceChooserButtons gives it.
    scroll->setWidget(panel);
    auto* column = new QVBoxLayout(chooser);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(scroll, 1);
    return scroll;
}

void PlaceChooserButtons(const QList<QAbstractButton*>& buttons, const ChooserLayout& layout,
                         QWidget* panel) {
    // At least one column, since the count is a divisor below. Rows round up: 10 buttons in 4
    // columns take (10 + 3) / 4 = 3 rows.
    const int columns = std::max(layout.LayoutColumns, 1);
    const int rows = (int(buttons.size()) + columns - 1) / columns;
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry((i % columns) * layout.ButtonWidth,
                                (i / columns) * layout.ButtonHeight, layout.ButtonWidth,
                                layout.ButtonHeight);
    panel->resize(columns * layout.ButtonWidth, rows * layout.ButtonHeight);
}

int PlaceChooserToolBar(QWidget* bar, std::initializer_list<QWidget*> items, int width,
                        double scale) {
    const int gap = ScaledBy(scale, 4);
    int x = gap, y = gap, rowHeight = 0;
    for (QWidget* item : items) {
        const QSize size = item->sizeHint();
        // The first item of a row is placed even when it is too wide, so no empty row arises. With
        // gap 4, width 100 and items of 40 by 20, two fit at x 4 and 48; the third would need 92 +
        // 40 + 4 = 136 and moves to x 4, y 28, making the bar 52 high.
        if (x > gap && x + size.width() + gap > width) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        item->setGeometry(x, y, size.width(), size.height());
        x += size.width() + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    const int height = y + rowHeight + gap;
    bar->setFixedSize(width, height);
    return height;
}

int ChooserCaptionWidth(const QWidget& widget, const QString& caption) {
    const QStyle* style = widget.style();
    const int frame = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) +
                           style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    // Qt draws "&&" in a button caption as a single ampersand, so it is measured as one.
    return widget.fontMetrics().horizontalAdvance(QString(caption).replace("&&", "&")) + frame;
}

} // namespace tv
