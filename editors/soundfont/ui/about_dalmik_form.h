// TAboutDalmikForm ("About"): the editor's name and the program version.
#pragma once
#include <QDialog>

#include <string>

class QPushButton;

namespace tv {

class TAboutDalmikForm : public QDialog {
    Q_OBJECT
public:
    TAboutDalmikForm(const std::string& version, QWidget* parent = nullptr);

    QPushButton* btnClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

} // namespace tv
