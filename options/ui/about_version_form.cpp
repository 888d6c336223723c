/*
 * Shows a release note in a modal window and reports how the user left it. ShowNote stores the
 * file name, has FormShow load and convert the text, and enters exec only if that worked. The form
 * is reused from note to note, so ShowNote restores the hint label on each way out.
 */
#include "options/ui/about_version_form.h"

#include "options/support/https_fetch.h"
#include "options/support/rtf_to_html.h"
#include "options/ui/about_form.h"
#include "platform/file_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tv {

TAboutVersionForm::TAboutVersionForm(std::string webPage, QWidget* parent)
    : QDialog(parent), OpenUrl(OpenUrlWithDesktop), webPage_(std::move(webPage)) {
    setObjectName("AboutVersionForm");
    resize(640, 480);
    auto* column = new QVBoxLayout(this);
    RichEdit = new QTextBrowser(this);
    RichEdit->setObjectName("RichEdit");
    // With this off, a click only emits anchorClicked; otherwise the browser would try to load the
    // target itself, past the scheme check in RichEditURLClick.
    RichEdit->setOpenLinks(false);
    RichEdit->setPlainText("Missing file");
    column->addWidget(RichEdit, 1);
    Label1 = new QLabel(
        "Go to main menu \"Help\", \"About this version...\" to see this message again!", this);
    Label1->setObjectName("Label1");
    column->addWidget(Label1);
    btnOK = new QPushButton("Ok", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnDownload = new QPushButton("Visit Web page", this);
    btnDownload->setObjectName("btnDownload");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDownload);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    column->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
    connect(RichEdit, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { RichEditURLClick(url.toString().toStdString()); });
}

bool TAboutVersionForm::FormShow(const std::string& version) {
    setWindowTitle(QString::fromStdString("New in Tonvale2, version " + version));
    std::string rtf;
    std::optional<std::string> html;
    // An unreadable file, one above the size limit and one that is no rich text all leave html
    // empty and take the same exit below.
    if (ReadWholeFile(NewFile, rtf) && rtf.size() <= kReleaseNoteLimits.MaxBytes)
        html = RtfToHtml(rtf);
    if (!html) {
        close();
        return false;
    }
    RichEdit->setHtml(QString::fromStdString(*html));
    return true;
}

NoteAnswer TAboutVersionForm::ShowNote(const std::string& newFile, const std::string& version,
                                       bool forNewerVersion) {
    // A window still open from an earlier call is closed before its contents change.
    if (isVisible()) close();
    NewFile = newFile;
    // The hint is hidden for a newer version's note.
    Label1->setVisible(!forNewerVersion);
    if (!FormShow(version)) {
        Label1->setVisible(true);
        return NoteAnswer::NotShown;
    }
    const int result = exec();
    Label1->setVisible(true);
    return result == QDialog::Accepted ? NoteAnswer::Ok : NoteAnswer::VisitWebPage;
}

// reject() makes exec return something other than Accepted, which ShowNote reports as
// VisitWebPage. The page is already opened here, so the caller need not do it.
void TAboutVersionForm::btnDownloadClick() {
    OpenUrl(webPage_);
    reject();
}

// Links come from the note's text, so a scheme that IsOpenableLink doesn't accept is ignored
// without a message.
void TAboutVersionForm::RichEditURLClick(const std::string& url) {
    if (IsOpenableLink(url)) OpenUrl(url);
}

} // namespace tv
