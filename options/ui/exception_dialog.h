// TExceptionDialog: an exception's report, shown collapsed with "Show Details", and the offer
// to send it to the maker. The program gives it the report and what sending does.
#pragma once
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace tv {

class TExceptionDialog : public QDialog {
public:
    TExceptionDialog(const std::string& applicationTitle, const std::vector<std::string>& report,
                     QWidget* parent = nullptr);

    // FormShow: whether the mail settings could be had decides "&Send error report".
    std::function<bool()> CanSend = [] { return false; };
    // btnSendClick's sending; failures are the sender's to swallow.
    std::function<void(const std::string& details)> Send = [](const std::string&) {};

    void FormShow();
    void btnSendClick();
    void DetailsBtnClick();
    void SetDetailsVisible(bool visible);
    bool DetailsVisible() const { return detailsVisible_; }

    QLabel* TextMemo = nullptr;
    QPushButton *btnSend = nullptr, *DetailsBtn = nullptr;
    QPlainTextEdit* DetailsMemo = nullptr;
    QFrame* BevelDetails = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool canSend_ = false;
    bool detailsVisible_ = false;
    bool shown_ = false;
    int collapsedHeight_ = 0;
    int fullHeight_ = 0;
};

} // namespace tv
