/*
 * Registers the factories of the About box and the version note and connects them to the Help
 * menu, the update check and the deferred start. Making the About box also puts up the loading
 * splash, which stays until CloseLoadingSplash. The update check needs both windows to exist. The
 * deferred-start and auxiliary hooks are global but capture the main window, so they are reset
 * when it is destroyed.
 */
#include "app/windows/about_windows.h"

#include "app/main_window.h"
#include "app/startup/start_deferred.h"
#include "app/windows/auxiliary_commands.h"
#include "core/common.h"
#include "options/support/download_folder.h"
#include "options/support/update_check.h"
#include "options/ui/about_form.h"
#include "options/ui/about_version_form.h"
#include "platform/folders.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>

namespace tv {
namespace {

// The label deletes itself on closing, and the pointer then turns null, so nobody else has to free
// it.
QPointer<QLabel>& Splash() {
    static QPointer<QLabel> splash;
    return splash;
}

// TfLoading: a small frameless window while the other windows are made.
void ShowLoadingSplash() {
    auto* splash = new QLabel("Loading ... please wait");
    splash->setObjectName("fLoading");
    splash->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setAlignment(Qt::AlignCenter);
    splash->setMargin(24);
    splash->setStyleSheet("QLabel { background: #1d3557; color: white; font-size: 14pt; }");
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        splash->move(screen->availableGeometry().center() - splash->rect().center());
    splash->show();
    Splash() = splash;
    // Paints the splash at once, without waiting for the next return to the event loop.
    QApplication::processEvents();
}

TAboutForm* MakeAboutForm(TMainForm& main) {
    // When the program is already ending, null makes CreateAll go on without this window, and no
    // splash appears.
    if (main.Ws.Program.Terminating) return nullptr;
    ShowLoadingSplash();
    auto* form = new TAboutForm(Support().WebPage, Support().MailAddress, &main);
    form->DownloadFolder =
        ChooseDownloadFolder(Common().TempFolder, SystemTempFolder(), Common().DataFolder);
    form->CheckForUpdate = [&main](bool withSender) { RunUpdateCheck(main, withSender); };
    return form;
}

} // namespace

void CloseLoadingSplash() {
    if (Splash()) Splash()->close();
}

void RunUpdateCheck(TMainForm& main, bool withSender) {
    auto* about = main.Windows.Get<TAboutForm>();
    auto* note = main.Windows.Get<TAboutVersionForm>();
    // The About box supplies the download folder and the link opener, the other window the
    // question to the user, so without either one no check is made.
    if (!about || !note) return;
    UpdateCheckHost host;
    host.ShowNote = [note](const std::string& file, const std::string& version) {
        return note->ShowNote(file, version, true);
    };
    host.OpenUrl = about->OpenUrl;
    host.Quit = [&main] {
        // Set before the close, so code that runs during it already sees that the program is
        // ending.
        main.Ws.Program.Terminating = true;
        main.CloseUnasked();
    };
    CheckForUpdate(withSender, {about->DownloadFolder, main.Ws.Program.DocFolder}, Support(), host);
}

void About1Click(TMainForm& main) {
    if (auto* about = main.Windows.Get<TAboutForm>()) about->exec();
}

void InstallAboutWindows(TMainForm& main) {
    main.Windows.Register<TAboutForm>("TAboutForm",
                                      [](Workspace&, TMainForm& m) { return MakeAboutForm(m); });
    main.Windows.Register<TAboutVersionForm>("TAboutVersionForm", [](Workspace&, TMainForm& m) {
        return new TAboutVersionForm(Support().WebPage, &m);
    });
    QAction* about = main.MenuOf("&Help")->addAction("About");
    about->setObjectName("About1");
    QObject::connect(about, &QAction::triggered, &main, [&main] { About1Click(main); });

    AuxiliaryWindows().ShowAboutVersion = [&main](const std::string& file) {
        if (auto* note = main.Windows.Get<TAboutVersionForm>())
            note->ShowNote(file, Common().ProgramVersion, false);
    };
    // A check or notice installed before the program started (a test's) keeps its place.
    DeferredStartHost& deferred = DeferredStartHooks();
    // Two std::function objects cannot be compared, but target_type tells which callable each
    // holds. Every lambda has a type of its own, so equal types mean the hook still has its
    // default.
    const DeferredStartHost defaults;
    if (deferred.CheckForUpdate.target_type() == defaults.CheckForUpdate.target_type())
        deferred.CheckForUpdate = [&main] { RunUpdateCheck(main, false); };
    if (deferred.AboutThisVersion.target_type() == defaults.AboutThisVersion.target_type())
        deferred.AboutThisVersion = [&main] { AboutThisVersionClick(main); };
    // The handler has no context object and touches only the global hooks, because the window is
    // already being torn down when it runs.
    QObject::connect(&main, &QObject::destroyed, [] {
        const DeferredStartHost defaults;
        DeferredStartHooks().CheckForUpdate = defaults.CheckForUpdate;
        DeferredStartHooks().AboutThisVersion = defaults.AboutThisVersion;
        AuxiliaryWindows().ShowAboutVersion = {};
    });
}

} // namespace tv
