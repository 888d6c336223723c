/*
 * Lets the user edit the practice window's shortcut file in a dialog laid out by hand, with one
 * label and one key editor per line. The constructor reads the file into lines_ and fills Labels
 * and Hotkeys in the same order, so one index addresses a command in all three. Nothing reaches
 * the file until btnCloseClick copies the editors back; leaving the dialog by Esc or the title bar
 * drops the changes.
 */
#include "app/synth_rack/practice_shortcuts_dialog.h"

#include "core/common.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace tv {
namespace {

// A design size in screen pixels, rounded to the nearest whole one: at a scale of 1.25, 150 gives
// 187.5 and so 188.
int Scaled(double n) {
    return int(std::nearbyint(n * Common().ScreenScale));
}

// A font in which every name fits its label's width: our fonts run wider than the design's.
QFont FittingFont(QFont font, const std::vector<PracticeShortcutLine>& lines, int width) {
    // The reduced size carries over to the next name, so one font serves all labels. Shrinking
    // ends at 6 points even if a name is still too wide, and a font sized in pixels reports -1
    // points and stays as it is.
    for (const PracticeShortcutLine& line : lines)
        while (font.pointSizeF() > 6 &&
               QFontMetrics(font).horizontalAdvance(QString::fromStdString(line.Name)) > width)
            font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

} // namespace

QKeySequence ReadableShortcut(const std::string& text) {
    const QKeySequence keys = QKeySequence::fromString(QString::fromStdString(text).trimmed(),
                                                       QKeySequence::PortableText);
    // One unknown key discards the whole sequence, so callers need to test only for empty.
    for (int i = 0; i < keys.count(); ++i)
        if (keys[i].key() == Qt::Key_unknown) return {};
    return keys;
}

TfPontaroComs::TfPontaroComs(QWidget* parent) : QDialog(parent) {
    setObjectName("fPontaroComs");
    setWindowTitle("Commands & Shortcuts");
    fileName_ = PracticeShortcutFile(Common().DataFolder, Common().AppFolder);
    if (!fileName_.empty()) lines_ = PracticeShortcutLines(MemIniFile(fileName_));
    const QFont names = FittingFont(font(), lines_, Scaled(150) - 6);
    int row = 0;
    for (const PracticeShortcutLine& line : lines_) {
        const QString name = QString::fromStdString(line.Name);
        auto* label = new QLabel(name, this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFont(names);
        label->setGeometry(Scaled(2), Scaled(20 * row + 2), Scaled(150), Scaled(18));
        auto* keys = new QKeySequenceEdit(this);
        keys->setObjectName(QString("Hotkey%1").arg(line.Key));
        keys->setToolTip(name);
        keys->setGeometry(Scaled(155), Scaled(20 * row), Scaled(180), Scaled(20));
        keys->setKeySequence(ReadableShortcut(line.Keys));
        label->installEventFilter(this); // a click on the name edits its shortcut
        Labels.push_back(label);
        Hotkeys.push_back(keys);
        ++row;
    }
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("btnClose");
    close->setGeometry(Scaled(255), Scaled(20 * row + 8), Scaled(80), Scaled(25));
    connect(close, &QPushButton::clicked, this, &TfPontaroComs::btnCloseClick);
    setFixedSize(Scaled(342), Scaled(20 * row + 40));
}

bool TfPontaroComs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        for (size_t i = 0; i < Labels.size(); ++i)
            if (Labels[i] == watched) Hotkeys[i]->setFocus();
    return false;
}

void TfPontaroComs::btnCloseClick() {
    if (!fileName_.empty()) {
        for (size_t i = 0; i < lines_.size(); ++i)
            lines_[i].Keys =
                Hotkeys[i]->keySequence().toString(QKeySequence::PortableText).toStdString();
        MemIniFile file(fileName_);
        WritePracticeShortcuts(file, lines_);
        // A failed write is reported, yet the dialog still closes.
        if (!file.UpdateFile())
            MessageDlg("Cannot write \"" + fileName_ + "\".", DlgType::Error, mbOK);
    }
    accept();
}

} // namespace tv
