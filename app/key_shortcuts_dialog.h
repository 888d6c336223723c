// TfKeyShortcuts, "Keyboard shortcuts": the program folder's "ShortKeys.txt" shown read-only,
// or "File not found".
#pragma once
#include <QDialog>

#include <string>

class QPlainTextEdit;

namespace tv {

class TfKeyShortcuts : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClose = 11; // the modal result of "Close"

    // Loads programFolder + "ShortKeys.txt" unless the program is ending.
    TfKeyShortcuts(const std::string& programFolder, bool terminating, QWidget* parent);

    QPlainTextEdit* Memo = nullptr;
};

} // namespace tv
