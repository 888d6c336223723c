/*
 * Builds a small dialog around a scroll bar and shows the bar's position as formatted text while
 * it moves. Setup supplies the captions, range and number format, and SetHelp fills the hint line.
 * Each change of the bar then runs through ShowValue, which formats the position with the stored
 * factor and decimals flag. Nothing here saves the choice: the position and the check box stay in
 * their public widgets for the caller to read.
 */
#include "player/ui/custom_value_form.h"

#include "player/mixer_values.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tv {

TfCustomValue::TfCustomValue(QWidget* parent) : QDialog(parent) {
    setObjectName("fCustomValue");
    setWindowTitle("Custom Value");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* column = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label3 = new QLabel(this);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setMinimumWidth(220);
    laHelp = new QLabel(this);
    laHelp->setObjectName("laHelp");
    laHelp->setWordWrap(true);
    CheckBox1 = new QCheckBox("Don't display this dialog again until a restart of Tonvale2", this);
    CheckBox1->setObjectName("CheckBox1");
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label3, Label2, ScrollBar1, CheckBox1,
                                                      laHelp, buttons})
        column->addWidget(w);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int v) { ShowValue(v); });
}

void TfCustomValue::Setup(const QString& line1, const QString& line2, int min, int max,
                          float displayFactor, bool decimals, int position) {
    // The format is stored before the bar is touched, because setRange and setValue can emit
    // valueChanged, which runs ShowValue at once with these two fields.
    floatVal = decimals;
    factor = displayFactor;
    Label1->setText(line1);
    // The range text doubles "&" as a caption would; a label shows it once.
    Label3->setText(QString(line2).replace("&&", "&"));
    // Range before value: a new bar spans 0 to 99, so a position of 120 set first would be cut to
    // 99.
    ScrollBar1->setRange(min, max);
    ScrollBar1->setValue(position);
    // An unchanged value emits no signal, so the text is refreshed here too. Reading the bar back
    // shows the position after clamping.
    ShowValue(ScrollBar1->value());
}

void TfCustomValue::SetHelp(const QString& buttonCaption) {
    laHelp->setText(
        QString("(Or until I click the \"%1\" button with CTRL key down)").arg(buttonCaption));
}

void TfCustomValue::ShowValue(int position) {
    Label2->setText(QString::fromStdString(CustomValueText(position, factor, floatVal)));
}

} // namespace tv
