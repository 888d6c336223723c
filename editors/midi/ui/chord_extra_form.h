// TfChordExtra, the floating panel beside the piano roll's chord holder: "Apply (Ins)",
// "Cancel (Del)" and the chord's note names. Its keys go on to the roll.
#pragma once
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tv {

class TfChordExtra : public QWidget {
    Q_OBJECT
public:
    explicit TfChordExtra(QWidget* parent = nullptr);

    // The chord's note names ("C, C, E, G").
    void SetNotes(const QString& names);

    std::function<void()> Apply = [] {};
    std::function<void()> Cancel = [] {};
    // A key pressed while the panel has the focus, for the roll's chord keys.
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> KeyDown =
        [](int, Qt::KeyboardModifiers) {};

    QPushButton* btnApply = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* paNotes = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tv
