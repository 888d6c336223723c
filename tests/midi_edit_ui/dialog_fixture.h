// The track dialogs under test: a song of 480 ticks a beat in the track table, the edit model
// on it, and pictures written when TONVALE_SCREENSHOT_DIR names a folder.
#pragma once
#include "tests/midi_edit/edit_fixture.h"
#include "tests/midi_edit_ui/window_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace tv::test {

class DialogTest : public MidiEditTest {
protected:
    void SetUp() override {
        EnsureEditorWindowApp();
        MidiEditTest::SetUp();
        Io().PPQN = 480;
    }
    static void Click(QWidget* widget) {
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
        // A radio button or check box takes clicks on its mark and text only, at its left.
        const bool marked = qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {},
                          marked ? QPoint(8, widget->height() / 2) : widget->rect().center());
    }
    static void Picture(QWidget& window, const char* name) {
        const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
        if (!folder) return;
        QTest::qWait(50);
        EXPECT_TRUE(window.grab().save(QString(folder) + "/" + name + ".png"));
    }
};

} // namespace tv::test
