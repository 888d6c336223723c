/*
 * Builds the floating play controls when the registered factory runs, and ties them to the
 * transport, the Synth Rack and the options dialog. The factory creates the window, connects its
 * sources, then adds the View menu item, which the other functions find again by its object name.
 * Playcontrols1Click keeps the stored option, the menu caption and the window's visibility in
 * step.
 */
#include "app/synth_rack/play_controls_window.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/synth_rack/play_controls_form.h"
#include "app/synth_rack/synth_form.h"
#include "options/ui/setup_form.h"
#include "player/ui/floating_position.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace tv {
namespace {

// Finds the item by the object name that the factory in InstallPlayControls sets, so both strings
// must match. It gives null before the item exists, hence the callers' checks.
QAction* ViewItem(TMainForm& main) {
    return main.findChild<QAction*>("Playcontrols1");
}

// The Synth Rack's position line and pause look, and the transport's play state.
void Follow(Workspace& ws, TMainForm& main, TPlayControlsForm& form) {
    SongTransport& t = ws.Transport;
    auto info = [&main, &form] {
        // The rack is looked up at each signal, not captured, so without a rack the line simply
        // keeps its text.
        if (TSynthForm* rack = main.Windows.Get<TSynthForm>())
            form.SetRenderInfo(rack->lblInfo->text());
    };
    QObject::connect(&t, &SongTransport::positionChanged, &form, info);
    QObject::connect(&t, &SongTransport::speakerBlockPlayed, &form, info);
    QObject::connect(&t, &SongTransport::playStarted, &form,
                     [&form] { form.TransportPlaying(true); });
    QObject::connect(&t, &SongTransport::playStopped, &form,
                     [&form] { form.TransportPlaying(false); });
    QObject::connect(&t, &SongTransport::playRequestEnded, &form,
                     [&form] { form.TransportPlaying(false); });
    if (TSynthForm* rack = main.Windows.Get<TSynthForm>()) {
        auto others = rack->hooks.PauseButtonChanged;
        rack->hooks.PauseButtonChanged = [&form, others](int image, const QString& hint) {
            others(image, hint);
            form.SetPauseLook(image, hint);
        };
    }
}

// The options' play-controls boxes: shown or hidden around the dialog, the menu caption,
// "Always on top" after OK.
void FollowOptions(TMainForm& main, TPlayControlsForm& form) {
    TSetupForm1* setup = main.Windows.Get<TSetupForm1>();
    if (!setup) return;
    setup->hooks.ShowPlayControls = [&form](bool shown) {
        form.setVisible(shown);
        if (shown) form.raise();
    };
    setup->hooks.PlayControlsMenuCaption = [&main](const std::string& caption) {
        if (QAction* item = ViewItem(main)) item->setText(QString::fromStdString(caption));
    };
    // The handler already set is copied before the hook is replaced, and runs first. The on-top
    // option is read when the hook fires, so it carries the value in force then.
    auto others = setup->hooks.OptionsChanged;
    setup->hooks.OptionsChanged = [&main, &form, others] {
        if (others) others();
        form.Alwaysontop1Click(false, main.Ws.Options.PlayControlsOnTop);
    };
}

// A first showing opens beside the main window, else in its lower right corner, always on its
// screen and never over its menu bar.
void PlaceBesideMainWindow(QWidget& form, const TMainForm& main) {
    PlaceFloating(form, -1, -1, -1, -1, main);
}

} // namespace

void InstallPlayControls(TMainForm& main) {
    main.Windows.Register<TPlayControlsForm>(
        "TPlayControlsForm", [](Workspace& ws, TMainForm& form) {
            auto* controls = new TPlayControlsForm(ws, form);
            // The window lives as long as the main window.
            QObject::connect(&form, &QObject::destroyed, controls, [controls] { delete controls; });
            Follow(ws, form, *controls);
            FollowOptions(form, *controls);
            QAction* item = form.MenuOf("&View")->addAction("Show Play Controls");
            item->setObjectName("Playcontrols1");
            QObject::connect(item, &QAction::triggered, &form,
                             [&form] { Playcontrols1Click(form, true); });
            return controls;
        });
}

void Playcontrols1Click(TMainForm& main, bool fromMenu) {
    ProgramOptions& options = main.Ws.Options;
    // Only a menu click inverts the option: a stored true becomes false, the caption then offers
    // to show the window, and the window hides. With fromMenu false the stored value is applied as
    // it is.
    if (fromMenu) options.ShowPlayControls = !options.ShowPlayControls;
    TPlayControlsForm* form = main.Windows.Get<TPlayControlsForm>();
    QAction* item = ViewItem(main);
    if (options.ShowPlayControls) {
        if (item) item->setText("Do not show Play Controls");
        if (form) {
            // Qt sets WA_Moved once a window has been moved, so the automatic placement applies
            // only until then and later showings keep the user's position.
            if (!form->testAttribute(Qt::WA_Moved)) PlaceBesideMainWindow(*form, main);
            form->show();
            form->raise();
        }
    } else {
        if (item) item->setText("Show Play Controls");
        if (form) form->hide();
    }
}

} // namespace tv
