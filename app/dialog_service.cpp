/*
 * Shows the program's message boxes and file dialogs through Qt, unless another AppDialogs has
 * been installed to answer in its place. Callers go through Dialogs(), which picks the installed
 * service or the built-in Qt one at each call. Requests come in the program's own terms, such as
 * button bits, result codes and filter strings, and are translated to Qt and back here. A
 * cancelled file dialog comes back as an empty string or nullopt.
 */
#include "app/dialog_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace tv {
namespace {

// Not owned: nothing here deletes it, so the installer must keep the object alive until it is
// replaced or reset with nullptr.
AppDialogs* installed = nullptr;

QtDialogService& QtService() {
    static QtDialogService service;
    return service;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

struct ButtonMap {
    DlgButton bit;
    QMessageBox::StandardButton qt;
};
// Read in both directions: ShowMessage turns request bits into Qt buttons with it and afterwards
// turns the clicked button back into a bit. A button bit without a row here is not shown.
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbAbort, QMessageBox::Abort},
    {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
    {mbNoToAll, QMessageBox::NoToAll},
    {mbYesToAll, QMessageBox::YesToAll},
};

QMessageBox::Icon IconOf(DlgType type) {
    switch (type) {
    case DlgType::Warning:
        return QMessageBox::Warning;
    case DlgType::Error:
        return QMessageBox::Critical;
    case DlgType::Information:
        return QMessageBox::Information;
    case DlgType::Confirmation:
        return QMessageBox::Question;
    case DlgType::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}

// "MIDI files|*.mid;*.midi|All|*" -> "MIDI files (*.mid *.midi);;All (*)"
QString QtFilter(const std::string& filter) {
    QStringList parts = Q(filter).split('|');
    QStringList out;
    // Takes captions and patterns in pairs. The i + 1 test drops a last piece that has no partner,
    // so "A|*.a|B" gives just "A (*.a)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out.join(";;");
}

} // namespace

AppDialogs& Dialogs() {
    return installed ? *installed : QtService();
}

// Passing nullptr brings the Qt service back.
void SetAppDialogs(AppDialogs* dialogs) {
    installed = dialogs;
}

// Builds the box from the request, waits for the answer and returns it as a result code. An empty
// caption falls back to the program name, and the active window becomes the parent.
int QtDialogService::ShowMessage(const MessageRequest& request) {
    QMessageBox box(IconOf(request.type), Q(request.caption.empty() ? "Tonvale2" : request.caption),
                    Q(request.text), QMessageBox::NoButton, QApplication::activeWindow());
    const int def = DefaultAnswer(request);
    for (const ButtonMap& b : kButtons) {
        if (!(request.buttons & b.bit)) continue;
        QPushButton* button = box.addButton(b.qt);
        // The default is compared as a result code, not as a button bit, because DefaultAnswer
        // returns the same kind of value as ButtonResult.
        if (ButtonResult(b.bit) == def) box.setDefaultButton(button);
    }
    box.exec();
    for (const ButtonMap& b : kButtons)
        if (box.standardButton(box.clickedButton()) == b.qt) return ButtonResult(b.bit);
    // Reached when the click matches no row of the table: the answer is Cancel if that button was
    // offered, otherwise the default.
    return (request.buttons & mbCancel) ? mrCancel : def;
}

void QtDialogService::SetStatusText(int panel, const std::string& text) {
    if (StatusSink) StatusSink(panel, text);
}

void QtDialogService::ProcessMessages() {
    QCoreApplication::processEvents();
}

void QtDialogService::SetBusy(bool busy) {
    // Qt keeps override cursors on a stack, so each call with true needs its own call with false
    // before the normal cursor returns.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool QtDialogService::InputQuery(const std::string& caption, const std::string& prompt,
                                 std::string& value) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), Q(caption), Q(prompt),
                                               QLineEdit::Normal, Q(value), &ok);
    // Cancel leaves the caller's value as it was. An accepted empty text does replace it and still
    // returns true.
    if (ok) value = text.toStdString();
    return ok;
}

std::string QtDialogService::OpenFileDialog(const std::string& title, const std::string& filter,
                                            const std::string& initialDir) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), Q(title), Q(initialDir),
                                        QtFilter(filter))
        .toStdString();
}

std::optional<OpenSongChoice> QtDialogService::OpenSong(const std::string& caption,
                                                        const std::string& start) {
    QFileDialog dialog(QApplication::activeWindow(), Q(caption));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {"Midi or Arrangement (*.mid *.midi *.rmi *.kar *.t2arr *.tvarr)", "All files (*)"});
    // The check box below is added to the dialog's own Qt layout, which a native dialog would not
    // show.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(Q(start));
    auto* readArr = new QCheckBox("Open Arrangement file", &dialog);
    readArr->setChecked(true);
    if (auto* grid = dialog.layout()) grid->addWidget(readArr);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The check box state travels with the path, so the caller learns whether to read the
    // arrangement too.
    return OpenSongChoice{dialog.selectedFiles().front().toStdString(), readArr->isChecked()};
}

std::optional<SaveAudioChoice> QtDialogService::SaveAudio(const SaveAudioRequest& request) {
    const QString file =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), "Save Audio", Q(request.Path));
    if (file.isEmpty()) return std::nullopt;
    SaveAudioChoice choice;
    choice.FileName = file.toStdString();
    return choice;
}

std::optional<ArrDialogResult> QtDialogService::SaveArrangement(const ArrDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), "Save arrangement");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter("Arrangements (V2) (*.t2arr)");
    // A name typed without an extension gets this one, so "song" becomes "song.t2arr".
    dialog.setDefaultSuffix("t2arr");
    dialog.setLabelText(QFileDialog::Accept, "Save");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(Q(request.ProposedName));
    auto* midiData = new QCheckBox("MIDI data", &dialog);
    midiData->setChecked(request.MidiData);
    if (auto* grid = dialog.layout()) grid->addWidget(midiData);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // Both widgets are read while the dialog is still alive; the check box is its child and goes
    // with it on return.
    return ArrDialogResult{dialog.selectedFiles().front().toStdString(), midiData->isChecked()};
}

} // namespace tv
