/*
 * Builds a read-only text dialog and fills it once, in the constructor.
 */
#include "app/key_shortcuts_dialog.h"

#include "platform/file_util.h"
#include "platform/text_codec.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TfKeyShortcuts::TfKeyShortcuts(const std::string& programFolder, bool terminating, QWidget* parent)
    : QDialog(parent) {
    setObjectName("fKeyShortcuts");
    setWindowTitle("Keyboard shortcuts");
    auto* column = new QVBoxLayout(this);
    // The failure text goes in first; a skipped or failed read simply leaves it standing.
    Memo = new QPlainTextEdit("File not found", this);
    Memo->setObjectName("Memo1");
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(Memo, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton("Close", QDialogButtonBox::AcceptRole);
    close->setObjectName("btnClose");
    close->setDefault(true);
    // done() makes exec() return kClose (11) instead of the usual Accepted.
    connect(close, &QPushButton::clicked, this, [this] { done(kClose); });
    column->addWidget(buttons);
    // Sized from the memo's own font, 72 letters wide and 30 lines high.
    const QFontMetrics metrics(Memo->font());
    resize(metrics.horizontalAdvance(QString(72, 'x')), metrics.height() * 30);

    std::string bytes;
    // The name is appended as it is, so programFolder must end in a separator.
    if (!terminating && ReadWholeFile(programFolder + "ShortKeys.txt", bytes))
        Memo->setPlainText(QString::fromStdString(DecodeTextFile(bytes)));
}

} // namespace tv
