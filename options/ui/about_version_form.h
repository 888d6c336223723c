// TAboutVersionForm: what is new in a version, from its release note (rich text). Shown for a
// newer version the update check found, and for this version from "About this version...".
#pragma once
#include "options/support/update_check.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace tv {

class TAboutVersionForm : public QDialog {
public:
    explicit TAboutVersionForm(std::string webPage, QWidget* parent = nullptr);

    // Loads NewFile into the window captioned with version; false (and the window closed)
    // when the file is missing or no release note.
    bool FormShow(const std::string& version);
    // Shows newFile modally for version; Label1 hidden for a newer version's note.
    NoteAnswer ShowNote(const std::string& newFile, const std::string& version,
                        bool forNewerVersion);
    void btnDownloadClick(); // "Visit Web page": opens the page, result Cancel
    void RichEditURLClick(const std::string& url);

    std::function<void(const std::string& url)> OpenUrl;
    std::string NewFile;

    QTextBrowser* RichEdit = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton *btnOK = nullptr, *btnDownload = nullptr;

private:
    std::string webPage_;
};

} // namespace tv
