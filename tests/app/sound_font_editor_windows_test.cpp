// The SoundFont editor reached from "SF2-&Tools": it opens modally on the focused track's bank,
// the bank pool learns that the editor holds the bank, its two keyboards sit in their pages,
// and the close query frees its slots.
#include "app_fixture.h"

#include "app/main_window_lifecycle.h"
#include "app/song_files/reload_commands.h"
#include "app/windows/sound_font_editor_windows.h"
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "core/song.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/ui/brelund_form.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace tv::test {
namespace {

class SoundFontEditorWindows : public ThreeTrackSongTest {};

TEST_F(SoundFontEditorWindows, Sf2ToolsOpensTheEditorOnTheFocusedTracksBank) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    main->SetTracksInfoGridRow(3);
    const TrackInfoRec& track = Song().TrackInfo[3];
    TSf2Riff* bank = track.Progs.at(size_t(track.currProg)).Sf2;
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(SoundFontEditor(*main), nullptr);

    // Looks at the modal editor once it shows, then hides it as its "Hide" button does.
    bool seen = false, heldWhileShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* editor = qobject_cast<TBrelundForm*>(QApplication::activeModalWidget());
        if (!editor) return;
        seen = true;
        heldWhileShown = editor->Slots()[0].Sf2File == bank && Sf2Pool().Host().EditorInUse(bank);
        editor->ActionNamed("btnHide")->trigger();
    });
    watch.start(20);
    QAction* item = ReloadCommandsOf(*main).mnuDalmik;
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    watch.stop();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(heldWhileShown);
    ASSERT_NE(SoundFontEditor(*main), nullptr);
    EXPECT_TRUE(SoundFontEditorInUse(*main, bank));
    // The preset page's keyboard plays presets, the instrument page's instruments.
    const TBrelundForm& editor = *SoundFontEditor(*main);
    ASSERT_NE(editor.LayersKeyboard, nullptr);
    ASSERT_NE(editor.SplitsKeyboard, nullptr);
    EXPECT_EQ(editor.LayersKeyboard->parentWidget(), editor.LayersKeyboardPanel());
    EXPECT_EQ(editor.SplitsKeyboard->parentWidget(), editor.SplitsKeyboardPanel());
    EXPECT_TRUE(editor.LayersKeyboard->AsPreset);
    EXPECT_FALSE(editor.SplitsKeyboard->AsPreset);

    EXPECT_TRUE(MainWindowLifecycleHooks().FreeSoundFonts());
    EXPECT_FALSE(SoundFontEditorInUse(*main, bank));
    EXPECT_EQ(Song().TrackInfo[3].Progs.at(size_t(track.currProg)).Sf2, bank); // the tracks keep it
}

} // namespace
} // namespace tv::test
