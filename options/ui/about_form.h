// TAboutForm, the About box: the version, the maker's page and address, and "Check for new
// version". It lives for the whole run and holds the folder downloads go to.
#pragma once
#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace tv {

// Opens a web page or a new mail with the desktop's handler.
void OpenUrlWithDesktop(const std::string& url);

class TAboutForm : public QDialog {
public:
    // webPage and mailAddress are the maker's (from the support settings).
    TAboutForm(std::string webPage, std::string mailAddress, QWidget* parent = nullptr);

    void FormShow();
    void btnGetVersionClick(); // the update check with a sender
    void Button1Click();       // "Visit Web page"
    void Button2Click();       // "Send email": a new message with the subject "Question"

    // Set by the program: the update check (withSender false for the daily one) and how a
    // page or mail link is opened.
    std::function<void(bool withSender)> CheckForUpdate = [](bool) {};
    std::function<void(const std::string& url)> OpenUrl;

    std::string DownloadFolder;

    QLabel* laVersion = nullptr;
    QPushButton *btnGetVersion = nullptr, *Button1 = nullptr, *Button2 = nullptr,
                *btnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string webPage_, mailAddress_;
};

} // namespace tv
