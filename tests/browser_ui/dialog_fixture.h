// The file dialogs under test: the application object, the settings file and a tree of songs
// in the test's own folder, and helpers that wait for the list and drive modal runs.
#pragma once
#include "browser/ui/file_name_combo.h"
#include "browser/ui/open_midi_arr_dialog.h"
#include "core/common.h"
#include "tests/browser/file_tree.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_application.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tv::test {

class FileDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication("browser_ui_tests"); }
    void SetUp() override {
        Common().IniFileName = TempPath("Tonvale.ini");
        Common().DataFolder = tree.Folder("data");
        song = tree.File("songs/song.mid");
        arr = tree.File("songs/song.t2arr");
        lone = tree.File("songs/lone.mid");
        tree.File("songs/notes.txt");
        sub = tree.Folder("songs/sub");
        tree.File("songs/sub/inner.kar");
    }
    // Waits until the dialog's list has read its folder.
    static void WaitForList(const browser::TfOpenSaveDialog& dialog) {
        for (int i = 0; i < 500 && !dialog.ListLoaded(); ++i)
            QTest::qWait(10);
        QTest::qWait(20);
    }
    // The widget that takes the user's keys after a click into the file-name field: the combo
    // box, which is the line edit's focus proxy.
    static QWidget* FileNameKeys(browser::TfOpenSaveDialog& dialog) {
        dialog.cbFileName->lineEdit()->setFocus();
        return dialog.focusWidget();
    }
    // Runs the dialog modally; act runs inside the modal loop and must end it.
    static int RunModal(QDialog& dialog, std::function<void()> act) {
        QTimer::singleShot(0, &dialog, [&dialog, act = std::move(act)] {
            act();
            if (dialog.isVisible()) dialog.done(99); // act did not end it: fail loudly
        });
        return dialog.exec();
    }

    FileTree tree;
    ScriptedUi ui;
    std::string song, arr, lone, sub;
};

} // namespace tv::test
