// "Key Map": which degree of an imported SCALA scale each of the eleven notes above the key
// note plays, picked per note from the scale's degrees or read from a SCALA ".kbm" file.
#pragma once
#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tv::engine {

class ScaleTuning;

class TScaleTuneKeyMapForm : public QDialog {
    Q_OBJECT
public:
    explicit TScaleTuneKeyMapForm(ScaleTuning& tuning, QWidget* parent = nullptr);

    // The value cell of a row (0 = the key note) and its text.
    QString CellText(int row) const;
    void SetCellText(int row, const QString& text);

    QLabel* laHelp;
    QTableWidget* ValueListEditor1;
    QPushButton *btnOK, *btnCancel, *btnOpenMap;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void btnOKClick();
    void btnCancelClick();
    void btnOpenMapClick();
    void CellPicked(int row, const QString& text);

    ScaleTuning& tuning_;
    std::string KMap; // the last .kbm file
    std::vector<std::string> Selection;
    std::array<std::string, 12> saved_;
};

} // namespace tv::engine
