// TGetNumberForm: the small number dialog of the controller lane (a bank select's value).
#pragma once
#include <QDialog>

#include <optional>

class QSpinBox;

namespace tv {

class TGetNumberForm : public QDialog {
    Q_OBJECT
public:
    TGetNumberForm(QWidget* parent, const QString& caption);
    QSpinBox* edNumber;

    // Opens at the global point with the field at 0: the value 0..127, none on Cancel.
    static std::optional<int> Ask(QWidget* parent, const QString& caption, QPoint at);
};

} // namespace tv
