#include "app/program.h"

#include "app/hosts/dialog_service.h"
#include "app/looks/color_scheme_commands.h"
#include "app/main_window.h"
#include "app/startup/instance_handover.h"
#include "app/startup/system_probes.h"
#include "app/terminate_signal.h"
#include "app/windows/exception_windows.h"
#include "banks/sf2_file_write.h"
#include "banks/sfark.h"
#include "core/common.h"
#include "platform/allocator_policy.h"
#include "platform/file_util.h"

#include <QApplication>
#include <QLabel>

#include <cstdlib>
#include <memory>

namespace tv {

int ProgramMain(int argc, char** argv) {
    KeepFreedHeapInProcess();
    // The song named on the command line, from the root: the running program and the stored
    // last file must not depend on the folder this start was made in.
    const std::string firstArgument = argc > 1 ? AbsoluteFileName(argv[1]) : std::string();
    if (HandOverToRunningInstance(firstArgument)) return 0;
    // Plug-in editors are X11 windows embedded in ours (XWayland under Wayland).
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    // The exception dialog's handler comes before any window.
    GetVersionInfo();
    ExceptionReporter reporter;
    reporter.Initialize(Common().ProgramVersion, CPU_Count());
    reporter.WriteError = LastSf2WriteError;
    GuardedApplication application(argc, argv, reporter);
    QApplication::setApplicationName("Tonvale2");
    SetDefStyle();
    QtDialogService dialogs;
    SetUiHost(&dialogs);
    SetAppDialogs(&dialogs);
    int result = 0;
    int exitCode = 0;
    {
        Workspace ws;
        for (int i = 1; i < argc; ++i)
            ws.Program.Arguments.emplace_back(i == 1 ? firstArgument : argv[i]);
        auto main = std::make_unique<TMainForm>(ws);
        dialogs.StatusSink = [&main](int panel, const std::string& text) {
            (panel == 0 ? main->StatusPanel0 : main->StatusPanel1)
                ->setText(QString::fromStdString(text));
        };
        // An sfArk archive opened later (the default bank among them) finds its decoding
        // child started.
        KeepSfArkChildReady(true);
        main->FormCreate();
        dialogs.XPMode = ws.Program.XPMode;
        dialogs.MidiPath = ws.Program.MidiPath;
        if (!ws.Program.Terminating) {
            main->Windows.CreateAll(ws, *main);
            CloseOnTerminateSignal(*main, [form = main.get()] { form->CloseUnasked(); });
            main->show();
            result = QApplication::exec();
        }
        dialogs.StatusSink = {};
        main.reset();
        KeepSfArkChildReady(false);
        exitCode = ws.Program.ExitCode;
    }
    SetAppDialogs(nullptr);
    SetUiHost(nullptr);
    return exitCode != 0 ? exitCode : result;
}

} // namespace tv
