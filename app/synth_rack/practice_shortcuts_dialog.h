// TfPontaroComs, "Commands & Shortcuts": the practice window's shortcut file as one line per
// command, a label with the command's name and a key editor with its shortcut. "&Close"
// writes every line back under its own key.
#pragma once
#include "player/practice_shortcuts.h"

#include <QDialog>
#include <QKeySequence>

#include <string>
#include <vector>

class QKeySequenceEdit;
class QLabel;

namespace tv {

// A shortcut text of the file as a key sequence; empty when it cannot be read.
QKeySequence ReadableShortcut(const std::string& text);

class TfPontaroComs : public QDialog {
    Q_OBJECT
public:
    explicit TfPontaroComs(QWidget* parent);

    std::vector<QLabel*> Labels;
    std::vector<QKeySequenceEdit*> Hotkeys;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnCloseClick();

    std::string fileName_; // empty when neither folder has the file
    std::vector<PracticeShortcutLine> lines_;
};

} // namespace tv
