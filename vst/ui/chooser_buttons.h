// The plug-in choosers' shared window parts: the buttons laid out in rows of the layout's
// columns on a scrolled panel, and a tool bar whose items wrap onto as many rows as its
// width needs.
#pragma once
#include "vst/ui/chooser_layout.h"

#include <QList>
#include <QStyle>

#include <initializer_list>

class QAbstractButton;
class QCheckBox;
class QDialog;
class QScrollArea;
class QToolButton;
class QWidget;

namespace tv {

// A picture button of the tool bar with its caption as hint, so that the bar fits a narrow
// chooser.
QToolButton* ChooserToolButton(QWidget* bar, const char* name, const QString& caption,
                               QStyle::StandardPixmap picture);
// A ticked check box of the tool bar.
QCheckBox* ChooserCheckBox(QWidget* bar, const char* name, const QString& caption);
// The chooser's column: the tool bar over a scroll area (no horizontal bar) holding the
// button panel, which gets panelName.
QScrollArea* ChooserColumn(QDialog* chooser, QWidget* bar, QWidget* panel, const char* panelName);

// Places the buttons row by row; the panel takes the size of all rows (the ones beyond the
// client height scroll into view).
void PlaceChooserButtons(const QList<QAbstractButton*>& buttons, const ChooserLayout& layout,
                         QWidget* panel);
// Lays the items out in rows of width on bar (fixed to that width); its height.
int PlaceChooserToolBar(QWidget* bar, std::initializer_list<QWidget*> items, int width,
                        double scale);
// The width a caption takes on a push button of widget's style and font.
int ChooserCaptionWidth(const QWidget& widget, const QString& caption);

} // namespace tv
