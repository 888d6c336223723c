// TfCustomValue ("Custom Value"): the window where the user sets the custom quick value of a
// mixer kind on a scroll bar, with the box that stops it from asking again until a restart.
#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QScrollBar;

namespace tv {

class TfCustomValue : public QDialog {
    Q_OBJECT
public:
    explicit TfCustomValue(QWidget* parent = nullptr);
    // The two label lines, range, display factor and decimals, and the current value.
    void Setup(const QString& line1, const QString& line2, int min, int max, float factor,
               bool decimals, int position);
    // "(Or until I click the "%s" button with CTRL key down)" with the button's caption.
    void SetHelp(const QString& buttonCaption);

    bool floatVal = false;
    float factor = 1;
    QScrollBar* ScrollBar1;
    QLabel* Label1; // "Your custom ..."
    QLabel* Label3; // the range line
    QLabel* Label2; // the value
    QLabel* laHelp;
    QCheckBox* CheckBox1;

private:
    void ShowValue(int position);
};

} // namespace tv
