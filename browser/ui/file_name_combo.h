// The name combo of the file dialogs: an editable combo that tells when its drop-down opens
// and closes (the dialogs hide their auto-complete list and enable the Open button then).
#pragma once
#include <QComboBox>

namespace tv::browser {

class FileNameCombo : public QComboBox {
    Q_OBJECT
public:
    explicit FileNameCombo(QWidget* parent = nullptr);
    void showPopup() override;
    void hidePopup() override;

signals:
    void dropDown();
    void closeUp();
};

} // namespace tv::browser
