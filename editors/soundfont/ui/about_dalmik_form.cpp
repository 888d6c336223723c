/*
 * Builds the About dialog from a coloured header, a version text and a Close button. Close ends it
 * with Accepted, while Escape ends it with Rejected, and only when the key is released.
 */
#include "editors/soundfont/ui/about_dalmik_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tv {

TAboutDalmikForm::TAboutDalmikForm(const std::string& version, QWidget* parent) : QDialog(parent) {
    setObjectName("AboutDalmikForm");
    setWindowTitle("About");
    auto* layout = new QVBoxLayout(this);

    auto* header = new QWidget(this);
    header->setObjectName("header");
    header->setAutoFillBackground(true);
    // The #header selector keeps the blue background to this widget, while the QLabel rule turns
    // the labels inside it white.
    header->setStyleSheet("#header { background: #1d3557; } QLabel { color: white; }");
    auto* hl = new QHBoxLayout(header);
    auto* picture = new QLabel(header);
    // The picture comes from the current Qt style, so no image file has to be loaded.
    picture->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(48, 48));
    hl->addWidget(picture);
    auto* titles = new QVBoxLayout;
    auto* name = new QLabel("Dalmik", header);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    name->setFont(big);
    titles->addWidget(name);
    titles->addWidget(new QLabel("Dalmik SoundFont editor", header));
    hl->addLayout(titles, 1);
    layout->addWidget(header);

    auto* text = new QLabel(
        QString::fromStdString("This is version " + version +
                               " of this software. Visit the home page for updates and news."),
        this);
    text->setObjectName("laVersion");
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    layout->addWidget(text);

    btnClose = new QPushButton("&Close", this);
    btnClose->setDefault(true);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutDalmikForm::keyPressEvent(QKeyEvent* event) {
    // Swallows the press, since QDialog's own handler would reject the dialog at once. Other keys
    // must still reach QDialog, which lets Enter press the default button.
    if (event->key() == Qt::Key_Escape) return event->accept();
    QDialog::keyPressEvent(event);
}

void TAboutDalmikForm::keyReleaseEvent(QKeyEvent* event) {
    // This is the half of the Escape handling that closes the dialog; without it the swallowed
    // press would leave Escape with no effect.
    if (event->key() == Qt::Key_Escape) return reject();
    QDialog::keyReleaseEvent(event);
}

} // namespace tv
