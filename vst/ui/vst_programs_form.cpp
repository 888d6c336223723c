/*
 * Offers a plug-in's programs as a grid of buttons and reports the choice through ProgIx and the
 * dialog result. ShowPrograms rebuilds the grid from ReadProgramNames and gives each button its
 * program index as group id, so a click can store the id directly. Nothing here switches the
 * plug-in to the clicked program.
 */
#include "vst/ui/vst_programs_form.h"

#include "core/common.h"
#include "platform/ui_host.h"
#include "vst/vst_plugin.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

#include <array>
#include <cmath>

namespace tv {

std::vector<std::string> ReadProgramNames(TVSTPlugin& plugin) {
    std::vector<std::string> names;
    const std::int32_t current = plugin.GetProgram();
    std::array<char, 300> buffer{};
    // This probe of program 0 picks the method. The indexed query needs no program change, while
    // the other branch has to select each program to read its name.
    if (plugin.GetProgramNameIndexed(-1, 0, buffer.data()) > 0) {
        for (std::int32_t p = 0; p < plugin.FnumPrograms; ++p) {
            buffer.fill(0);
            if (plugin.GetProgramNameIndexed(-1, p, buffer.data()) <= 0) break;
            // Ends a name that filled all 300 bytes, so that building the string stops inside the
            // buffer.
            buffer.back() = 0;
            names.emplace_back(buffer.data());
        }
    } else {
        for (std::int32_t p = 0; p < plugin.FnumPrograms; ++p) {
            plugin.SetProgram(p);
            plugin.EditIdle();
            names.push_back(plugin.GetProgramName());
        }
    }
    plugin.SetProgram(current);
    return names;
}

// Qt takes a single "&" in a button text as a shortcut mark, so "R&B" becomes "R&&B" and is shown
// as "R&B".
std::string ProgramCaption(const std::string& name) {
    if (name.empty()) return "<empty>";
    std::string caption;
    for (char c : name) {
        caption += c;
        if (c == '&') caption += '&';
    }
    return caption;
}

TfVSTProgs::TfVSTProgs(QWidget* parent) : QDialog(parent) {
    setObjectName("TfVSTProgs");
    setWindowTitle("Select VST Program");
    buttonHeight_ = static_cast<int>(std::lround(24 * Common().ScreenScale));
    grid_ = new QGridLayout(this);
    grid_->setSpacing(0);
    grid_->setContentsMargins(2, 2, 2, 2);
    bgVSTProgs = new QButtonGroup(this);
    connect(bgVSTProgs, &QButtonGroup::idClicked, this, [this](int id) {
        ProgIx = id;
        done(mrOk);
    });
}

void TfVSTProgs::ShowPrograms(TVSTPlugin& plugin) {
    VSTEffect = &plugin;
    // buttons() returns its own list, so the group can be changed inside the loop.
    for (QAbstractButton* button : bgVSTProgs->buttons()) {
        bgVSTProgs->removeButton(button);
        delete button;
    }
    ProgIx = plugin.GetProgram();
    std::vector<std::string> names = ReadProgramNames(plugin);
    const int rows = 20;
    for (int p = 0; p < static_cast<int>(names.size()); ++p) {
        auto* button = new QPushButton(QString::fromStdString(ProgramCaption(names[p])), this);
        button->setCheckable(true);
        button->setFixedHeight(buttonHeight_);
        button->installEventFilter(this);
        bgVSTProgs->addButton(button, p);
        // Fills column by column, 20 to a column: program 45 lands in row 5 of column 2.
        grid_->addWidget(button, p % rows, p / rows);
    }
    // No button has this id when the name list stopped before the current program or is empty.
    if (QAbstractButton* current = bgVSTProgs->button(ProgIx)) {
        current->setChecked(true);
        current->setFocus();
    }
    plugin.SetProgram(ProgIx);
}

void TfVSTProgs::keyPressEvent(QKeyEvent* event) {
    done(event->key() == Qt::Key_Escape ? mrCancel : kKeepEditorOpen);
}

// Catches keys before the focused button does; otherwise Space would click it instead of closing
// the dialog.
bool TfVSTProgs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tv
