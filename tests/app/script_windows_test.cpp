// The script editor in the program: the Scripts menu filled at the first show, "Editor" opens
// the form, and a script run from the menu stops a playing render first and gives the main
// window back.
#include "app_fixture.h"

#include "app/main_window.h"
#include "app/windows/auxiliary_commands.h"
#include "core/song.h"
#include "options/ui/jv_macros_form.h"
#include "platform/file_util.h"
#include "tests/support/temp_files.h"
#include "tests/support/text_files.h"

#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

namespace tv::test {
namespace {

// Each test here runs against a scripts folder under HOME that already holds tools.pas. SetUp has
// to write it before StartProgram, because the Scripts menu is filled at the first show and a
// script added afterwards would not be in the entries the tests look up.
class ScriptWindows : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        QuietStart();
        scripts = std::string(std::getenv("HOME")) + "/Documents/Tonvale/";
        // Count_Up only counts a local variable to 1000 and leaves the song alone, so the render
        // test can demand an unchanged track count. The menu shows the name with a space for the
        // underscore, "Count Up", and ScriptItem must be asked for that form.
        WriteText(scripts + "tools.pas", "unit Tools;\ninterface\nprocedure Count_Up;\n"
                                         "implementation\nprocedure Count_Up;\nvar n: Integer;\n"
                                         "begin\n  n := 0;\n  while n < 1000 do Inc(n);\nend;\n"
                                         "end.\n");
    }
    // Looks one level down: first the submenu whose caption is the script's name, then the
    // procedure in it, both matched exactly. Entries without a submenu are passed over. The result
    // is nullptr if either name is absent, so callers assert on it before triggering.
    QAction* ScriptItem(TMainForm& form, const QString& script, const QString& procedure) {
        for (QAction* entry : form.MenuOf("&Scripts")->actions())
            if (entry->menu() && entry->text() == script)
                for (QAction* item : entry->menu()->actions())
                    if (item->text() == procedure) return item;
        return nullptr;
    }
    std::string scripts;
};

TEST_F(ScriptWindows, ScriptEditorMenuFilledAtFirstShowAndEditorOpens) {
    TMainForm& form = StartProgram();
    const QList<QAction*> items = form.MenuOf("&Scripts")->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[2]->text(), "DemoScript1");
    EXPECT_EQ(items[2]->statusTip().toStdString(), scripts + "DemoScript1.pas");
    EXPECT_EQ(items[2]->menu()->actions().size(), 7);
    EXPECT_EQ(items[3]->text(), "tools");
    EXPECT_TRUE(FileExists(scripts + "DemoScript1.pas"));

    auto* editor = form.findChild<QAction*>("JVEditor");
    ASSERT_TRUE(editor && editor->isEnabled());
    // The editor is modal, so trigger() below does not return until it is closed. The zero timer
    // is therefore set first: it fires inside the dialog's own event loop, checks the form there
    // and clicks Close.
    QTimer::singleShot(0, &form, [&] {
        auto* scriptForm = form.Windows.Get<TJVMacrosForm>();
        ASSERT_TRUE(scriptForm && scriptForm->isVisible());
        EXPECT_EQ(scriptForm->windowTitle(), "Edit Scripts");
        auto* close = scriptForm->findChild<QPushButton*>("btnClose");
        ASSERT_TRUE(close->isVisible() && close->isEnabled());
        close->click();
    });
    editor->trigger();
    // The form is hidden by closing, not destroyed: Windows still hands it out afterwards.
    EXPECT_FALSE(form.Windows.Get<TJVMacrosForm>()->isVisible());
}

TEST_F(ScriptWindows, ScriptEditorRunDuringARenderStopsItFirst) {
    const std::string song = MakeThreeTrackSong(TempPath("three.mid"));
    TMainForm& form = StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 3; }));
    const int tracks = Song().NumTracks;
    form.btnPlayToLine->click();
    ASSERT_TRUE(form.RenderRunning());

    QAction* item = ScriptItem(form, "tools", "Count Up");
    ASSERT_TRUE(item && item->isEnabled());
    // Starts as true so that the test also fails if the hook is never called with false.
    bool renderWhileRunning = true;
    auto* scriptForm = form.Windows.Get<TJVMacrosForm>();
    // The replaced hook samples the render at the moment the main window is disabled for the
    // script, then passes the state on. Without the setEnabled call the check that the window is
    // given back would prove nothing.
    scriptForm->hooks.SetMainEnabled = [&](bool enabled) {
        if (!enabled) renderWhileRunning = form.RenderRunning();
        form.setEnabled(enabled);
    };
    item->trigger();
    EXPECT_FALSE(renderWhileRunning);
    EXPECT_FALSE(form.RenderRunning());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(ui.Texts().back(), "Process completed");
    EXPECT_EQ(Song().NumTracks, tracks);
}

// The demo's procedure reaches the song through the script API: the bass track's program change
// becomes the piano, in its event and in the track's program entry.
TEST_F(ScriptWindows, DemoProcedureFromTheMenuEditsTheSong) {
    const std::string song = MakeThreeTrackSong(TempPath("three.mid"));
    TMainForm& form = StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 3; }));
    // Tracks are numbered from 1, so 0 can stand for "not found".
    int bass = 0;
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (Song().TrackInfo[size_t(t)].TrName == "Bass") bass = t;
    ASSERT_GT(bass, 0);
    // The starting preset must differ from the piano's 0; only then does the 0 read after the
    // script show an edit.
    ASSERT_EQ(Song().TrackInfo[size_t(bass)].Progs.at(0).DefPreset, 33);

    QAction* item = ScriptItem(form, "DemoScript1", "Set Midi Program Piano");
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    EXPECT_EQ(ui.Texts().back(), "Process completed");
    EXPECT_EQ(Song().TrackInfo[size_t(bass)].Progs.at(0).DefPreset, 0);
    EXPECT_TRUE(form.isEnabled());
}

} // namespace
} // namespace tv::test
