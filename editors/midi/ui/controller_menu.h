// The controller menu (pmControllers): 128 radio items named after the controllers, a new
// column at every 32, each tagged with its number. Its Tag says whose field a choice fills
// (0 the search panel, 1 the edit panel, 2 the replace dialog).
#pragma once
#include <QMenu>

class QAbstractButton;
class QButtonGroup;

namespace tv {

class ControllerMenu : public QMenu {
    Q_OBJECT
public:
    explicit ControllerMenu(QWidget* parent);

    // Checks the item of the controller (no choice is reported).
    void Check(int controller);
    // The checked controller, -1 for none.
    int Checked() const;
    QAbstractButton* Item(int controller) const;

    int Tag = 0;

signals:
    // The user chose a controller: its number and its caption.
    void chosen(int tag, int controller, const QString& caption);

private:
    QButtonGroup* items_;
};

} // namespace tv
