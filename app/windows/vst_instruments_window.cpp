/*
 * Lets the user pick a VST instrument for the focused track from a chooser placed beside the
 * grid's button. The chooser works on the instrument registry inside the options form, so that
 * form must be available before the chooser can be made. With no instruments registered, the click
 * leads to the options' instruments page instead.
 */
#include "app/windows/vst_instruments_window.h"

#include "app/main_window.h"
#include "app/tracks/track_instrument_commands.h"
#include "app/windows/main_window_setup.h"
#include "core/song.h"
#include "options/ui/setup_form.h"
#include "player/ui/track_list.h"
#include "vst/ui/instrument_chooser.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace tv {
namespace {

// The options dialog on its instruments page.
void ShowInstrumentsPage(TMainForm& main) {
    TSetupForm1* form = main.Windows.Get<TSetupForm1>();
    if (!form) return;
    form->PageControl1->setCurrentWidget(form->VSTInstr);
    ShowSetupForm(main);
}

TfVSTInstruments* CreateChooser(Workspace&, TMainForm& main) {
    TSetupForm1* form = main.Windows.Get<TSetupForm1>();
    // The chooser cannot exist without the form's registry, so callers must expect null.
    if (!form) return nullptr;
    auto* chooser = new TfVSTInstruments(form->VstRegistry(), &main);
    chooser->hooks.RenderRunning = [&main] { return main.RenderRunning(); };
    // Run after the chooser's own modal loop has ended.
    chooser->hooks.Manage = [&main, form] {
        // Queued on the main window, so the call is dropped if that window is destroyed first.
        QMetaObject::invokeMethod(
            &main, [form] { form->ManageVSTinstruments(); }, Qt::QueuedConnection);
    };
    chooser->hooks.RemoveFromTrack = [&main, form] {
        RemoveVSTIfromTrack(main);
        // The listeners are told after the instrument has been removed, and only if a listener is
        // set.
        if (form->VstRegistry().hooks.TracksChanged) form->VstRegistry().hooks.TracksChanged();
    };
    // Lets the registry end the chooser's modal run from outside; a hidden chooser is left alone.
    form->VstRegistry().hooks.CloseInstrumentChooser = [chooser] {
        if (chooser->isVisible()) chooser->done(QDialog::Accepted);
    };
    return chooser;
}

} // namespace

// Places the chooser below the button, or above it when the work area ends too soon, and aligns
// right edges when it would pass the right side. QRect's right and bottom are the last pixels
// inside, hence the + 1. A 40 x 20 button at (700, 500), a 300 x 400 chooser and an 800 x 600 area
// at the origin start at (700, 520); 920 > 600 gives y = 100, and 1000 > 800 gives x = 440.
QPoint ChooserPosition(const QRect& button, const QSize& chooser, const QRect& workArea) {
    QPoint at(button.left(), button.bottom() + 1);
    if (at.y() + chooser.height() > workArea.bottom() + 1) at.setY(button.top() - chooser.height());
    if (at.x() + chooser.width() > workArea.right() + 1)
        at.setX(button.right() + 1 - chooser.width());
    return at;
}

void btnAssignVSTiClick(TMainForm& main, const QRect& button) {
    const int track = main.GetFocusedTrack();
    if (track < 1 || track > Song().NumTracks) return;
    TSetupForm1* form = main.Windows.Get<TSetupForm1>();
    TfVSTInstruments* chooser = main.Windows.Get<TfVSTInstruments>();
    if (!form || !chooser) return;
    if (form->NumVSTInst() == 0) {
        // The plain assignment: the options' instruments page in assign mode.
        if (main.RenderRunning()) return;
        // Set before the page is shown, so that it opens in assign mode.
        form->VstRegistry().AssignVSTI = true;
        ShowInstrumentsPage(main);
        return;
    }
    chooser->noMenu = false;
    // The list is rebuilt for the track at each click, before the chooser's size is read for its
    // position.
    chooser->CreateList(track);
    // Null when the button's centre lies on no screen; then the primary screen is used.
    QScreen* screen = QGuiApplication::screenAt(button.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all, the huge area keeps the chooser below the button.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    chooser->move(ChooserPosition(button, chooser->frameSize(), area));
    chooser->exec();
}

void InstallVstInstrumentChooser(TMainForm& main) {
    main.Windows.Register<TfVSTInstruments>("TfVSTInstruments", CreateChooser);
    // A header without this button is accepted; the chooser is registered all the same.
    if (QToolButton* b = main.TrackInfoGrid->HeaderButton("btnAssignVSTi"))
        QObject::connect(b, &QToolButton::clicked, &main, [&main, b] {
            // The global position is worked out at the click, so it is right after the window has
            // moved.
            btnAssignVSTiClick(main, QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
        });
}

} // namespace tv
