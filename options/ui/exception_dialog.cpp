/*
 * Shows an error report in a window that opens collapsed, and hands the report's text to a
 * callback when the user sends it. The constructor puts the whole report into the details box at
 * once; opening and closing the details only shows or hides that box and moves the window's height
 * limits. CanSend is asked at the first show and not during construction, so both callbacks can be
 * set between creating the dialog and showing it.
 */
#include "options/ui/exception_dialog.h"

#include "platform/ui_host.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace tv {

TExceptionDialog::TExceptionDialog(const std::string& applicationTitle,
                                   const std::vector<std::string>& report, QWidget* parent)
    : QDialog(parent) {
    setObjectName("ExceptionDialog");
    setWindowTitle(QString::fromStdString(applicationTitle + " - application error"));
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    TextMemo = new QLabel("There was an error during the execution of this program.\n"
                          "Please send this report to Tonvale's author for analysis.\n\n"
                          "It is recommended that you save your work now.",
                          this);
    TextMemo->setObjectName("TextMemo");
    TextMemo->setWordWrap(true);
    top->addWidget(TextMemo, 1);
    auto* buttons = new QVBoxLayout;
    btnSend = new QPushButton("&Send error report", this);
    btnSend->setObjectName("btnSend");
    btnSend->setToolTip("Save bug report");
    btnSend->setDefault(true);
    DetailsBtn = new QPushButton("Show &Details", this);
    DetailsBtn->setObjectName("DetailsBtn");
    DetailsBtn->setToolTip("Show or hide additional information");
    buttons->addWidget(btnSend);
    buttons->addWidget(DetailsBtn);
    buttons->addStretch();
    top->addLayout(buttons);
    column->addLayout(top);
    BevelDetails = new QFrame(this);
    BevelDetails->setFrameShape(QFrame::HLine);
    BevelDetails->setFrameShadow(QFrame::Sunken);
    column->addWidget(BevelDetails);
    DetailsMemo = new QPlainTextEdit(this);
    DetailsMemo->setObjectName("DetailsMemo");
    DetailsMemo->setReadOnly(true);
    DetailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    DetailsMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (const std::string& line : report)
        DetailsMemo->appendPlainText(QString::fromStdString(line));
    // Appending leaves the view at the end of the text; this makes the report open on its first
    // line.
    DetailsMemo->moveCursor(QTextCursor::Start);
    column->addWidget(DetailsMemo, 1);
    resize(560, 420);

    connect(btnSend, &QPushButton::clicked, this, [this] { btnSendClick(); });
    connect(DetailsBtn, &QPushButton::clicked, this, [this] { DetailsBtnClick(); });
    DetailsBtn->setEnabled(true);
    // Has to come last, because it measures the finished layout. detailsVisible_ is still false
    // here, so the 420 set above is not remembered as the height for open details.
    SetDetailsVisible(false);
}

void TExceptionDialog::showEvent(QShowEvent* event) {
    // Qt sends a show event each time the window is shown again; the flag limits FormShow to the
    // first.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TExceptionDialog::FormShow() {
    canSend_ = CanSend();
    btnSend->setEnabled(canSend_);
}

void TExceptionDialog::btnSendClick() {
    // Disabled before Send runs, so a second click cannot start another sending meanwhile. The
    // inner block ends the busy cursor before the message appears.
    btnSend->setEnabled(false);
    {
        BusyCursor busy;
        Send(DetailsMemo->toPlainText().toStdString());
    }
    btnSend->setEnabled(canSend_);
    ShowMessage("Thanks for your cooperation!");
    accept();
}

void TExceptionDialog::DetailsBtnClick() {
    SetDetailsVisible(!detailsVisible_);
}

void TExceptionDialog::SetDetailsVisible(bool visible) {
    // Strips the arrows of the former state, so they do not pile up: "Show &Details >>" becomes
    // "Show &Details" and then "<< Show &Details".
    QString caption = DetailsBtn->text().remove("<<").remove(">>").trimmed();
    if (visible) {
        DetailsBtn->setText("<< " + caption);
        DetailsMemo->setVisible(true);
        DetailsMemo->setEnabled(true);
        const int screen = QGuiApplication::primaryScreen()
                               ? QGuiApplication::primaryScreen()->availableGeometry().height()
                               : 2000;
        // The limits are widened before resize, which is held within them. With a collapsed height
        // of 150 the first opening gives max(0, 450) = 450; if the user drags that to 600 and
        // collapses, the next opening gives 600.
        setMinimumHeight(collapsedHeight_ + 100);
        setMaximumHeight(screen);
        resize(width(), std::max(fullHeight_, collapsedHeight_ + 300));
    } else {
        if (detailsVisible_) fullHeight_ = height();
        DetailsBtn->setText(caption + " >>");
        DetailsMemo->setVisible(false);
        DetailsMemo->setEnabled(false);
        // Recomputes the layout without the hidden box, so that the minimum height read next no
        // longer counts it. Equal minimum and maximum then fix the height and leave the width
        // free.
        layout()->activate();
        collapsedHeight_ = layout()->minimumSize().height();
        setMinimumHeight(collapsedHeight_);
        setMaximumHeight(collapsedHeight_);
        resize(width(), collapsedHeight_);
    }
    detailsVisible_ = visible;
}

} // namespace tv
