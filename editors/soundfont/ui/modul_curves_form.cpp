/*
 * Lets the user pick one of 16 curves from a 4 by 4 grid in which each drawing area sits above its
 * radio button. One code, row * 4 + column, ties together the area, the button and the value
 * stored in TDP. A click on a picture and a click on a button both write TDP at once, so the
 * caller presets it, runs the dialog and reads it back. While painting, the areas take their size
 * and margin from the form.
 */
#include "editors/soundfont/ui/modul_curves_form.h"

#include "core/common.h"
#include "editors/soundfont/modulator_curves.h"
#include "editors/soundfont/ui/modulator_curve_picture.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// One drawing area: paints its curve at the form's area size, reports clicks.
class CurveArea : public QWidget {
public:
    CurveArea(TfrmModulCurves& form, int code, QWidget* parent)
        : QWidget(parent), form_(form), code_(code) {
        setFixedSize(120, 80);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        DrawCurveArea(painter, code_, form_.nw, form_.nh, form_.Margin);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Areas are numbered from 1, so code 0 is reported as 1 and AreaClicked takes the one off
        // again.
        if (event->button() == Qt::LeftButton) form_.AreaClicked(code_ + 1);
    }

private:
    TfrmModulCurves& form_;
    int code_;
};

} // namespace

TfrmModulCurves::TfrmModulCurves(QWidget* parent) : QDialog(parent) {
    setObjectName("frmModulCurves");
    setWindowTitle("Modulator curve types (Response vs Controller value)");
    Margin = ScaledPixels().a10;
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* group = new QButtonGroup(this);
    static const char* const kRows[] = {
        "Linear curves:", "\"Concave\" curves:", "\"Convex\" curves:", "Switch curves:"};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(new QLabel(kRows[row], this), row * 2, 0, 2, 1, Qt::AlignTop);
        for (int col = 0; col < 4; ++col) {
            // Row 2, column 1 gives code 9: the area is named pbCurve10, counting from 1, and the
            // button rbType9, counting from 0.
            const int code = row * 4 + col;
            Areas[size_t(code)] = new CurveArea(*this, code, this);
            Areas[size_t(code)]->setObjectName(QString("pbCurve%1").arg(code + 1));
            auto* rb = new QRadioButton(QString::fromStdString(CurveCaption(code)), this);
            rb->setObjectName(QString("rbType%1").arg(code));
            group->addButton(rb, code);
            rbType[size_t(code)] = rb;
            grid->addWidget(Areas[size_t(code)], row * 2, col + 1);
            grid->addWidget(rb, row * 2 + 1, col + 1);
            // The clicked signal comes from the user only; setChecked does not raise it, which is
            // why AreaClicked sets TDP itself.
            connect(rb, &QRadioButton::clicked, this, [this, code] { TDP = uint8_t(code); });
        }
    }
    // The areas share one fixed size, so the first stands for all; they paint later, when these
    // values are already set.
    nw = Areas[0]->width();
    nh = Areas[0]->height();
    outer->addLayout(grid);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnClose");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    outer->addLayout(buttons);
}

void TfrmModulCurves::ShowCurrent() {
    // A code of 16 or more has no button and would index past the array, so the check marks then
    // stay as they are.
    if (TDP < rbType.size()) rbType[TDP]->setChecked(true);
}

void TfrmModulCurves::AreaClicked(int n) {
    if (n < 1 || n > 16) return;
    TDP = uint8_t(n - 1);
    rbType[size_t(n - 1)]->setChecked(true);
}

void TfrmModulCurves::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowCurrent();
}

} // namespace tv
