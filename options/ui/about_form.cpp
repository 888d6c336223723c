/*
 * Builds the About box and turns its buttons into calls of two replaceable functions,
 * CheckForUpdate and OpenUrl. The constructor creates the widgets and connects them, and each
 * showing refreshes the version line through FormShow. The form itself does no network work and
 * knows nothing of the update's outcome.
 */
#include "options/ui/about_form.h"

#include "core/common.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tv {

void OpenUrlWithDesktop(const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

// OpenUrl starts out as the desktop's handler, while CheckForUpdate does nothing until the program
// sets it. The widgets get this form as parent, so Qt deletes them with it.
TAboutForm::TAboutForm(std::string webPage, std::string mailAddress, QWidget* parent)
    : QDialog(parent), OpenUrl(OpenUrlWithDesktop), webPage_(std::move(webPage)),
      mailAddress_(std::move(mailAddress)) {
    setObjectName("AboutForm");
    setWindowTitle("About Tonvale2");
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);

    auto* banner = new QLabel("Tonvale2", this);
    banner->setObjectName("Image1");
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(72);
    banner->setStyleSheet("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                          "stop:0 #1d3557, stop:1 #457b9d); color: white; font-size: 28pt; "
                          "font-weight: bold; }");
    column->addWidget(banner);

    laVersion = new QLabel(this);
    laVersion->setObjectName("laVersion");
    laVersion->setAlignment(Qt::AlignCenter);
    column->addWidget(laVersion);
    auto* vst =
        new QLabel("VST PlugIn Interface Technology by Steinberg Media Technologies GmbH ", this);
    vst->setAlignment(Qt::AlignCenter);
    column->addWidget(vst);
    auto* more = new QLabel("For more information about Tonvale and other products visit", this);
    more->setAlignment(Qt::AlignCenter);
    column->addWidget(more);

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    btnGetVersion = button("btnGetVersion", "Check for new version");
    Button1 = button("Button1", "Visit Web page");
    Button2 = button("Button2", "Send email");
    btnClose = button("btnClose", "&Close");
    // Enter closes the box instead of starting an update check.
    btnClose->setDefault(true);
    auto* contact = new QHBoxLayout;
    contact->addStretch();
    contact->addWidget(Button1);
    contact->addWidget(new QLabel("OR", this));
    contact->addWidget(Button2);
    contact->addStretch();
    column->addLayout(contact);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnGetVersion);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    column->addSpacing(8);
    column->addLayout(bottom);

    // The handlers look up CheckForUpdate and OpenUrl at the time of the click, so the program can
    // replace either one after construction without connecting again.
    connect(btnGetVersion, &QPushButton::clicked, this, [this] { btnGetVersionClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// The label is filled before the base class handles the event, so the version is in place when the
// box appears.
void TAboutForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TAboutForm::FormShow() {
    // Read at each showing, not in the constructor, so the form may be created before
    // ProgramVersion is set.
    laVersion->setText(QString::fromStdString("Version " + Common().ProgramVersion + " (64 bit)"));
}

void TAboutForm::btnGetVersionClick() {
    CheckForUpdate(true);
}

void TAboutForm::Button1Click() {
    OpenUrl(webPage_);
}

void TAboutForm::Button2Click() {
    // The subject travels as the query part of the mailto link, so page and mail both go through
    // the one OpenUrl function.
    OpenUrl("mailto:" + mailAddress_ + "?subject=Question");
}

} // namespace tv
