// TChangeParamAllForm ("Change parameter for all Instruments"): one generator, a value or
// "Erase", and "Apply", which may be pressed again and again until "Close".
#pragma once
#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace tv {

class TChangeParamAllForm : public QDialog {
    Q_OBJECT
public:
    explicit TChangeParamAllForm(QWidget* parent = nullptr);

    // The generator of the selected row.
    int Generator() const;

    // Called by "Apply" with the generator, the value and the "Erase" mark.
    std::function<void(int gen, int16_t value, bool erase)> OnApply;

    QComboBox* cbGenerator;
    QSpinBox* seValue;
    QCheckBox* cbErase;
    QPushButton* btnApply;
    QPushButton* btnClose;
};

} // namespace tv
