/*
 * Puts the program's questions to the user through Qt and turns the answers into plain values:
 * strings, optionals, packed colours and mr codes. Callers reach the service through Dialogs(),
 * which prefers an installed replacement. Message boxes, input boxes and file pickers pass through
 * OnWindowThread, so a worker can ask and block until the answer is there; the save-audio and
 * output-folder calls do not, and must be made on the window thread. The larger dialogs are built
 * at first need and kept, and both render dialogs share one pair of tag and loudness windows.
 */
#include "app/hosts/dialog_service.h"

#include "browser/ui/meta_tags_window.h"
#include "browser/ui/midi_arr_runs.h"
#include "browser/ui/open_midi_arr_dialog.h"
#include "browser/ui/output_folder_form.h"
#include "browser/ui/save_audio_dialog.h"
#include "core/common.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <type_traits>
#include <utility>

namespace tv {
namespace {

AppDialogs* installed = nullptr;

// Built the first time Dialogs() finds nothing installed, then kept until the program exits.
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
// ShowMessage walks this table twice: to add the requested buttons, and to turn the clicked one
// back into its result. mbAll is absent because Qt has no matching standard button.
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
    // Parts are taken in pairs of label and patterns. A label left without patterns is dropped, so
    // "A|*.a|B" gives "A (*.a)", and an empty filter gives an empty string.
    QStringList parts = Q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out.join(";;");
}

// Runs call on the window thread; a caller on another thread waits for it there (a box asked by
// a render thread, for example).
template <typename F> auto OnWindowThread(F call) -> decltype(call()) {
    QCoreApplication* app = QCoreApplication::instance();
    // On the window thread the call must run directly: a blocking queued call to one's own thread
    // would deadlock. Without an application object there is no thread to hand over to, so it runs
    // in place too.
    if (!app || QThread::currentThread() == app->thread()) return call();
    if constexpr (std::is_void_v<decltype(call())>) {
        QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
    } else {
        // The result is default-constructed here and filled on the window thread. Capturing it by
        // reference works because this frame stays blocked until the call has returned.
        decltype(call()) result{};
        QMetaObject::invokeMethod(
            app, [&] { result = call(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares the dialog
// classes, and unique_ptr needs the complete types to delete them.
QtDialogService::QtDialogService() = default;
QtDialogService::~QtDialogService() = default;

AppDialogs& Dialogs() {
    return installed ? *installed : QtService();
}

// The pointer is kept without ownership, so the object must outlive its installation; passing
// nullptr before destroying it brings the Qt service back.
void SetAppDialogs(AppDialogs* dialogs) {
    installed = dialogs;
}

int QtDialogService::ShowMessage(const MessageRequest& request) {
    return OnWindowThread([&] {
        QMessageBox box(IconOf(request.type),
                        Q(request.caption.empty() ? "Tonvale2" : request.caption), Q(request.text),
                        QMessageBox::NoButton, QApplication::activeWindow());
        // The default is compared as a result code, not as a button bit, so each button goes
        // through ButtonResult before the test.
        const int def = DefaultAnswer(request);
        for (const ButtonMap& b : kButtons) {
            if (!(request.buttons & b.bit)) continue;
            QPushButton* button = box.addButton(b.qt);
            if (ButtonResult(b.bit) == def) box.setDefaultButton(button);
        }
        QPushButton* all = nullptr; // "All" has no standard button of its own
        if (request.buttons & mbAll) {
            all = box.addButton("All", QMessageBox::AcceptRole);
            if (def == mrAll) box.setDefaultButton(all);
        }
        box.exec();
        // Checked before the table, since standardButton() yields NoButton for this custom button
        // and no row would match it.
        if (all && box.clickedButton() == all) return static_cast<int>(mrAll);
        for (const ButtonMap& b : kButtons)
            if (box.standardButton(box.clickedButton()) == b.qt) return ButtonResult(b.bit);
        // Reached when no known button was clicked. It counts as Cancel if Cancel was offered,
        // otherwise as the default answer.
        return (request.buttons & mbCancel) ? mrCancel : def;
    });
}

void QtDialogService::SetStatusText(int panel, const std::string& text) {
    return OnWindowThread([&] {
        if (StatusSink) StatusSink(panel, text);
    });
}

void QtDialogService::ProcessMessages() {
    QCoreApplication::processEvents();
}

// Qt stacks override cursors, so each SetBusy(true) needs its own SetBusy(false); after two nested
// calls, one false still leaves the wait cursor showing.
void QtDialogService::SetBusy(bool busy) {
    return OnWindowThread([&] {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

bool QtDialogService::InputQuery(const std::string& caption, const std::string& prompt,
                                 std::string& value) {
    return OnWindowThread([&] {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), Q(caption),
                                                   Q(prompt), QLineEdit::Normal, Q(value), &ok);
        // The caller's text is replaced only on OK; after Cancel it still holds what was passed
        // in.
        if (ok) value = text.toStdString();
        return ok;
    });
}

// Cancel comes back as an empty string here, while SaveFileName and ChooseFolder turn the same
// empty result into nullopt.
std::string QtDialogService::OpenFileDialog(const std::string& title, const std::string& filter,
                                            const std::string& initialDir) {
    return OnWindowThread([&] {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), Q(title), Q(initialDir),
                                            QtFilter(filter))
            .toStdString();
    });
}

std::optional<std::string> QtDialogService::SaveFileName(const std::string& title,
                                                         const std::string& filter,
                                                         const std::string& start) {
    return OnWindowThread([&]() -> std::optional<std::string> {
        const QString file = QFileDialog::getSaveFileName(QApplication::activeWindow(), Q(title),
                                                          Q(start), QtFilter(filter));
        if (file.isEmpty()) return std::nullopt;
        return file.toStdString();
    });
}

std::optional<std::string> QtDialogService::ChooseFolder(const std::string& title,
                                                         const std::string& start) {
    return OnWindowThread([&]() -> std::optional<std::string> {
        const QString folder =
            QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(title), Q(start));
        if (folder.isEmpty()) return std::nullopt;
        return folder.toStdString();
    });
}

// XPMode and MidiPath are passed only when the dialog is made, so XPMode must be set before the
// first use. The callers enter OnWindowThread first, which keeps the widget's creation on the
// window thread.
browser::TfOpenMidiArrDlg& QtDialogService::MidiArrDialog() {
    if (!midiArrDlg_) midiArrDlg_ = std::make_unique<browser::TfOpenMidiArrDlg>(XPMode, MidiPath);
    return *midiArrDlg_;
}

std::optional<OpenSongChoice> QtDialogService::OpenSong(const std::string& caption,
                                                        const std::string& start) {
    return OnWindowThread([&]() -> std::optional<OpenSongChoice> {
        const auto choice = browser::RunOpenMidiOrArr(MidiArrDialog(), caption, start);
        if (!choice) return std::nullopt;
        return OpenSongChoice{choice->FileName, choice->ReadArr};
    });
}

std::optional<std::string> QtDialogService::ChooseArrangement(const std::string& caption,
                                                              const std::string& start,
                                                              bool deleteMode) {
    return OnWindowThread(
        [&] { return browser::RunChooseArrangement(MidiArrDialog(), caption, start, deleteMode); });
}

std::optional<std::vector<std::string>>
QtDialogService::ChooseSongFiles(const std::string& caption) {
    return OnWindowThread([&] { return browser::RunChooseSongFiles(MidiArrDialog(), caption); });
}

std::optional<uint32_t> QtDialogService::ChooseColor(uint32_t start) {
    return OnWindowThread([&]() -> std::optional<uint32_t> {
        // Red sits in the lowest byte: 0x000080FF opens as red 255, green 128, blue 0. The top
        // byte is ignored on the way in and is zero in the result.
        const QColor initial(int(start & 255), int((start >> 8) & 255), int((start >> 16) & 255));
        const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
        // Cancelling the colour dialog yields an invalid QColor, which is how it differs from
        // choosing black.
        if (!chosen.isValid()) return std::nullopt;
        return uint32_t(chosen.red()) | uint32_t(chosen.green()) << 8 |
               uint32_t(chosen.blue()) << 16;
    });
}

// The render dialogs receive bare pointers to these windows. Members are destroyed in reverse
// order of declaration, so metaTags_ and loudness_ must stay declared before saveAudio_ and
// outputFolder_ to outlive them.
void QtDialogService::MakeTagWindows() {
    if (!metaTags_) metaTags_ = std::make_unique<browser::TfMetaTags>(Common().IniFileName);
    if (!loudness_) loudness_ = std::make_unique<browser::TfFileLoudness>();
}

SaveAudioDialog* QtDialogService::ExistingSaveAudio(bool xp) {
    return saveAudio_[xp ? 1 : 0].get();
}

// A second call for the same variant destroys the earlier dialog, so pointers and references to it
// stop being valid; ask ExistingSaveAudio first. Any tag or loudness window named in setup is
// overwritten by the shared ones.
SaveAudioDialog& QtDialogService::CreateSaveAudio(bool xp, const browser::SaveAudioSetup& setup) {
    MakeTagWindows();
    browser::SaveAudioSetup withWindows = setup;
    withWindows.MetaTags = metaTags_.get();
    withWindows.Loudness = loudness_.get();
    auto& dialog = saveAudio_[xp ? 1 : 0];
    dialog = std::make_unique<browser::TfSaveAudioDlg>(xp, std::move(withWindows));
    return *dialog;
}

bool QtDialogService::ChooseOutputFolder(const browser::OutputFolderSetup& setup) {
    // setup counts only on the first call. Later calls show the kept dialog again and ignore what
    // they are given.
    if (!outputFolder_) {
        MakeTagWindows();
        browser::OutputFolderSetup withWindows = setup;
        withWindows.MetaTags = metaTags_.get();
        withWindows.Loudness = loudness_.get();
        outputFolder_ =
            std::make_unique<browser::TOutputFolderForm>(XPMode, std::move(withWindows));
    }
    return outputFolder_->exec() == QDialog::Accepted;
}

std::optional<ArrDialogResult> QtDialogService::SaveArrangement(const ArrDialogRequest& request) {
    return OnWindowThread([&]() -> std::optional<ArrDialogResult> {
        const auto choice =
            browser::RunSaveArrangement(MidiArrDialog(), request.ProposedName, request.MidiData);
        if (!choice) return std::nullopt;
        return ArrDialogResult{choice->FileName, choice->ReadArr};
    });
}

} // namespace tv
