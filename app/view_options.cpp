/*
 * Adds three check items to the View menu, wraps the window's content in a scroll area and hides
 * or shows the window through the notification-area icon. Installation only builds and connects;
 * an event filter applies the stored settings at the first show. User clicks arrive through
 * triggered, which setChecked does not emit, so applying the settings writes nothing back. The
 * tray transport must be installed earlier, because its icon is looked up once here to connect the
 * double click.
 */
#include "app/view_options.h"

#include "app/main_window.h"
#include "app/tray_transport.h"
#include "core/common.h"
#include "options/ui/setup_form.h"
#include "platform/ini_file.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cmath>

namespace tv {
namespace {

QAction* Item(TMainForm& main, const char* name) {
    return main.findChild<QAction*>(name);
}

// Null both when no TrayTransport exists and when the desktop has no notification area.
QSystemTrayIcon* TrayIcon(TMainForm& main) {
    auto* tray = main.findChild<TrayTransport*>();
    return tray ? tray->Icon() : nullptr;
}

QAction* AddCheckItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(true);
    return item;
}

// The scroll box's vertical range: 800 scaled pixels, or none.
void ApplyVerticalScrollbar(TMainForm& main, bool on) {
    // Null until PutIntoScrollBox has run, and then nothing changes. With a scale of 1.5 the
    // content gets a minimum height of 1200 pixels, so the box scrolls as soon as its view is
    // lower than that; 0 lifts this minimum.
    auto* box = qobject_cast<QScrollArea*>(main.centralWidget());
    if (box && box->widget())
        box->widget()->setMinimumHeight(on ? int(std::nearbyint(800 * Common().ScreenScale)) : 0);
}

// The stored options applied once the window and the options dialog exist; a minimised
// window goes to the notification area when the option says so and there is one.
class ViewOptionsFilter : public QObject {
public:
    explicit ViewOptionsFilter(TMainForm& main) : QObject(&main), main_(main) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter returns false on every path, so the window still handles all its events
        // itself.
        if (watched != &main_) return false;
        // Only the first show counts. A window coming back from the notification area is shown
        // again, and a second pass would set the scroll bar back to the start value, since its
        // click handler does not update WindowSettings.
        if (event->type() == QEvent::Show && !applied_) {
            applied_ = true;
            ApplyStartSettings();
        } else if (event->type() == QEvent::WindowStateChange && main_.isMinimized() &&
                   main_.Ws.Options.MinimizeToTray && TrayIcon(main_)) {
            // Hiding waits for the event loop, so the state change is fully handled first. With
            // the window as context, the call is dropped if the window is gone by then.
            QTimer::singleShot(0, &main_, [this] { main_.hide(); });
        }
        return false;
    }

private:
    void ApplyStartSettings() {
        const MainWindowSettings& w = main_.Ws.WindowSettings;
        // The hook is set before ShowHintsFromMenu is called below, so any caption sent during
        // that call already reaches the menu item.
        if (auto* setup = main_.Windows.Get<TSetupForm1>())
            setup->hooks.HintsMenuCaption = [this](const std::string& caption) {
                if (QAction* item = Item(main_, "ShowPopupHints1"))
                    item->setText(QString::fromStdString(caption));
            };
        if (QAction* item = Item(main_, "ShowPopupHints1")) item->setChecked(w.ShowHints);
        if (auto* setup = main_.Windows.Get<TSetupForm1>()) setup->ShowHintsFromMenu(w.ShowHints);
        if (QAction* item = Item(main_, "MinimizetoTray1"))
            item->setChecked(main_.Ws.Options.MinimizeToTray);
        if (QAction* item = Item(main_, "VerticalScrollbar1"))
            item->setChecked(w.VerticalScrollbar);
        ApplyVerticalScrollbar(main_, w.VerticalScrollbar);
    }

    TMainForm& main_;
    bool applied_ = false;
};

// The window's content scrolls in "ScrollBox1" once the window is smaller than it.
void PutIntoScrollBox(TMainForm& main) {
    // Taking the widget out hands it over undeleted; setCentralWidget alone would delete the
    // widget it replaces.
    QWidget* content = main.takeCentralWidget();
    auto* box = new QScrollArea(&main);
    box->setObjectName("ScrollBox1");
    box->setWidgetResizable(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setWidget(content);
    main.setCentralWidget(box);
}

} // namespace

void ShowPopupHintsClick(TMainForm& main, bool checked) {
    if (auto* setup = main.Windows.Get<TSetupForm1>()) setup->ShowHintsFromMenu(checked);
    DirectIniFile(Common().IniFileName).WriteBool("Options", "Show hints", checked);
}

void MinimizetoTray1Click(TMainForm& main, bool checked) {
    // Nothing is written to the settings file here; the options dialog is given the new value.
    if (auto* setup = main.Windows.Get<TSetupForm1>()) setup->MinimizeToTrayFromMenu(checked);
}

void VerticalScrollbarClick(TMainForm& main, bool checked) {
    // A settings file that cannot be written keeps the old value; the view changes anyway.
    DirectIniFile(Common().IniFileName).WriteBool("Options", "Vertical Scrollbar", checked);
    ApplyVerticalScrollbar(main, checked);
}

void JvTrayIconDblClick(TMainForm& main) {
    if (main.isVisible()) {
        main.hide();
        return;
    }
    // showNormal also ends the minimised state, which a window hidden by the filter is still in; a
    // plain show would leave it minimised.
    main.showNormal();
    main.raise();
    main.activateWindow();
}

void InstallViewOptions(TMainForm& main) {
    PutIntoScrollBox(main);
    QMenu* view = main.MenuOf("&View");
    view->addSeparator();
    QAction* hints = AddCheckItem(view, "ShowPopupHints1", "Hide popup hints");
    // A starting value only; the first show replaces it with the stored one.
    hints->setChecked(true);
    QAction* tray = AddCheckItem(view, "MinimizetoTray1", "Minimize to the Notification Area");
    QAction* scroll =
        AddCheckItem(view, "VerticalScrollbar1", "Vertical scroll bar in main window");
    QObject::connect(hints, &QAction::triggered, &main,
                     [&main](bool on) { ShowPopupHintsClick(main, on); });
    QObject::connect(tray, &QAction::triggered, &main,
                     [&main](bool on) { MinimizetoTray1Click(main, on); });
    QObject::connect(scroll, &QAction::triggered, &main,
                     [&main](bool on) { VerticalScrollbarClick(main, on); });
    main.installEventFilter(new ViewOptionsFilter(main));
    if (QSystemTrayIcon* icon = TrayIcon(main))
        QObject::connect(icon, &QSystemTrayIcon::activated, &main,
                         [&main](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::DoubleClick) JvTrayIconDblClick(main);
                         });
}

} // namespace tv
