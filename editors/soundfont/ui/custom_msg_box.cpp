/*
 * Shows a question with a picture, a check box and four buttons, and ends with the result code of
 * the button pressed. Callers set DlgKind and the texts before the show, as the picture is chosen
 * in showEvent. The constructor takes its captions from RestoreLabels, so the starting state and
 * the restored one are the same.
 */
#include "editors/soundfont/ui/custom_msg_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tv {
namespace {

QIcon KindIcon(DlgType kind) {
    QStyle* style = QApplication::style();
    switch (kind) {
    case DlgType::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case DlgType::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case DlgType::Information:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case DlgType::Confirmation:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case DlgType::Custom:
        break;
    }
    // A custom kind has no picture; the null icon makes showEvent clear the label.
    return {};
}

} // namespace

TCustomMsgBox1::TCustomMsgBox1(QWidget* parent) : QDialog(parent) {
    setObjectName("CustomMsgBox1");
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setFixedSize(40, 40);
    laMsg = new QLabel(this);
    laMsg->setObjectName("laMsg");
    laMsg->setWordWrap(true);
    laMsg->setMinimumWidth(280);
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(laMsg, 1);
    column->addLayout(top);
    cbKeepTuning = new QCheckBox(this);
    cbKeepTuning->setObjectName("cbKeepTuning");
    column->addWidget(cbKeepTuning);
    auto* buttons = new QHBoxLayout;
    // The button pointer comes in by reference, so the helper fills the member itself. The result
    // is captured by value because it must outlive this call.
    auto button = [&](QPushButton*& b, const char* name, int result) {
        b = new QPushButton(this);
        b->setObjectName(name);
        // Without this, Enter would press whichever button has the focus or comes next to it,
        // instead of staying with the default btnYes.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(b);
    };
    button(btnYes, "btnYes", mrYes);
    button(btnYesToAll, "btnYesToAll", mrYesToAll);
    button(btnNo, "btnNo", mrNo);
    button(btnCancel, "btnCancel", mrCancel);
    btnYes->setDefault(true);
    column->addLayout(buttons);
    RestoreLabels();
}

void TCustomMsgBox1::RestoreLabels() {
    setWindowTitle("Replace sample");
    cbKeepTuning->setText("Keep root and tuning data");
    btnYes->setText("&Yes");
    btnYesToAll->setText("Yes to &All");
    btnNo->setText("&No");
    btnCancel->setText("&Cancel");
    for (QPushButton* b : {btnYes, btnYesToAll, btnNo, btnCancel})
        b->setEnabled(true);
}

void TCustomMsgBox1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QIcon icon = KindIcon(DlgKind);
    // Setting an empty pixmap removes the picture left by an earlier show of another kind.
    Image1->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(32, 32));
}

} // namespace tv
