// The file browser page as the user drives it: the filter button's deferred toggle, opening
// songs, folders and sound files, preview play and the song that comes back, folder runs, the
// "Arrangement" column and the setup kept between runs.
#include "browser/explorer_rules.h"
#include "browser/ui/explorer_arr_column.h"
#include "browser/ui/explorer_form.h"
#include "core/core_options.h"
#include "platform/ini_file.h"
#include "tests/browser_ui/dialog_fixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <memory>

namespace tv::test {
namespace {

using browser::TExplorerForm;

// What the browser asked of the main window and the play list, in order.
struct Calls {
    // The second part is quiet or boxes. It tells a preview, which must not show message boxes,
    // from a normal opening.
    std::vector<std::string> opened; // "path|noMessages"
    std::string midiFile = "/songs/current.mid";
    int trackPage = 0, previews = 0, autoplays = 0, runs = 0;
    std::vector<std::string> assigned, added, runList;
    bool autoplayEnabled = true, autoplay = false, keepVisible = false;
    int order = browser::kFirstToLast;
};

// Builds the browser form over callbacks that record into calls, and supplies helpers that wait
// for the file list, which is filled and filtered with some delay. The callbacks hold a pointer to
// the fixture, so a form must not outlive its test.
class FileBrowserForm : public FileDialogTest {
protected:
    void SetUp() override {
        FileDialogTest::SetUp();
        bank = tree.File("songs/bank.sf2");
    }
    // Sets each callback these tests need except AssignSoundFile. Left empty, it keeps the open
    // button disabled for sound files; the one test that needs it adds its own.
    browser::ExplorerHost Host() {
        browser::ExplorerHost host;
        host.MidiFileName = [this] { return calls.midiFile; };
        // Only song.mid has an arrangement; an empty string stands for none.
        host.FindArrFile = [this](const std::string& midi) {
            return midi == song ? arr : std::string();
        };
        host.OpenSong = [this](const std::string& path, bool noMessages) {
            calls.opened.push_back(path + (noMessages ? "|quiet" : "|boxes"));
            // An opened song becomes the current one, as in the program, so the form reads it back
            // through MidiFileName from then on.
            calls.midiFile = path;
            return 0;
        };
        host.ShowTrackPage = [this] { ++calls.trackPage; };
        host.PlayPreview = [this] { ++calls.previews; };
        host.PlayAutoplay = [this] { ++calls.autoplays; };
        // These getters read calls at the time the form asks, so a test can change a flag after
        // the form is built and see the effect at the next action.
        host.AutoplayEnabled = [this] { return calls.autoplayEnabled; };
        host.Autoplay = [this] { return calls.autoplay; };
        host.KeepVisible = [this] { return calls.keepVisible; };
        host.PlayOrder = [this] { return calls.order; };
        host.AddToPlayList = [this](const std::vector<std::string>& entries) {
            calls.added = entries;
        };
        host.StartRun = [this](std::vector<std::string>& list) {
            ++calls.runs;
            calls.runList = list;
        };
        return host;
    }
    std::unique_ptr<TExplorerForm> Show(bool xp = false) {
        std::unique_ptr<TExplorerForm> form(xp ? new browser::TExplorerXPForm(Host())
                                               : new TExplorerForm(Host()));
        form->resize(900, 500);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Checked with EXPECT because this helper returns a value, and the ASSERT macros work only
        // in functions returning void.
        EXPECT_TRUE(form->GoToFolder(tree.Root() + "songs"));
        WaitLoaded(*form);
        return form;
    }
    static void WaitLoaded(const TExplorerForm& form) {
        // Gives up after about 5 seconds and does not fail by itself; the checks of the calling
        // test then show what is missing.
        for (int i = 0; i < 500 && !form.ListLoaded(); ++i)
            QTest::qWait(10);
        QTest::qWait(30);
    }
    // The list names, folders included.
    static std::vector<std::string> Names(const TExplorerForm& form) {
        std::vector<std::string> names;
        for (const std::string& path : form.ListedPaths())
            names.push_back(path.substr(path.rfind('/') + 1));
        // Sorted by name, so the comparisons do not depend on the list's own order or on where it
        // puts folders.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The list's names once they are these (the model filters a moment later), else as they are.
    static std::vector<std::string> NamesOnce(const TExplorerForm& form,
                                              const std::vector<std::string>& expected) {
        // Polls for up to about 2 seconds. On a timeout the names as they stand are returned, so
        // the caller's comparison prints the difference.
        for (int i = 0; i < 200 && Names(form) != expected; ++i)
            QTest::qWait(10);
        return Names(form);
    }
    static void Click(QToolButton* button) {
        ASSERT_TRUE(button->isVisible() && button->isEnabled())
            << button->objectName().toStdString();
        // The button's own part, left of its drop-down arrow.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        // The form changes the checked state through a posted event, so a test that looked
        // straight after the click would still see the old state.
        QTest::qWait(20); // the posted toggle
    }
    static void ClickItem(TExplorerForm& form, const std::string& path, bool doubleClick = false) {
        // A folder just shown or filtered again lists its items a moment later.
        bool selected = form.SelectFile(path);
        // Tries again for up to about 3 seconds, since the file may not be in the model yet.
        // SelectFile also makes the item current, which gives the click below its place.
        for (int i = 0; i < 300 && !selected; ++i) {
            QTest::qWait(10);
            selected = form.SelectFile(path);
        }
        ASSERT_TRUE(selected) << path;
        QAbstractItemView* view = form.ListView();
        const QRect rect = view->visualRect(view->currentIndex());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        // The double click follows a single one, as from a real mouse, so the form handles the
        // selection, and in preview mode the preview, before the opening.
        if (doubleClick) QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::qWait(20);
    }

    Calls calls;
    std::string bank;
};

TEST_F(FileBrowserForm, FilterButtonTogglesLaterAndKeepsAllFilesUntilATypeIsChosen) {
    auto form = Show();
    // notes.txt and bank.sf2 are in the folder but filtered out; the folder sub is listed under
    // each filter.
    const std::vector<std::string> songs = {"lone.mid", "song.mid", "song.t2arr", "sub"};
    EXPECT_EQ(Names(*form), songs);
    EXPECT_TRUE(form->btnFilesFilter->isChecked());

    Click(form->btnFilesFilter);
    EXPECT_FALSE(form->btnFilesFilter->isChecked());
    // Releasing the button shows all files at once. Pressing it again below changes its look but
    // not the filter, so button and list can differ until a type is chosen from the menu.
    EXPECT_EQ(form->ListFilter(), "*.*");
    WaitLoaded(*form);
    const std::vector<std::string> all = {"bank.sf2", "lone.mid",   "notes.txt",
                                          "song.mid", "song.t2arr", "sub"};
    EXPECT_EQ(NamesOnce(*form, all), all);

    Click(form->btnFilesFilter);
    EXPECT_TRUE(form->btnFilesFilter->isChecked());
    EXPECT_EQ(form->ListFilter(), "*.*"); // kept until a type is chosen
    EXPECT_EQ(Names(*form), all);

    form->FileTypesMenu->findChild<QAction*>("SoundFontsWAVS")->trigger();
    EXPECT_EQ(form->FileTypes(), 2);
    // The favourites belong to the kind of file: sound files have their own menu, and choosing
    // MIDI files below brings the MIDI one back.
    EXPECT_EQ(form->btnFavFolders->menu(), form->Sf2FavsMenu);
    const std::vector<std::string> sounds = {"bank.sf2", "sub"};
    EXPECT_EQ(NamesOnce(*form, sounds), sounds);

    // Choosing all files releases the filter button, while a specific type presses it again.
    form->FileTypesMenu->findChild<QAction*>("Allknownfiles1")->trigger();
    EXPECT_FALSE(form->btnFilesFilter->isChecked());
    EXPECT_EQ(form->ListFilter(), "*.*");
    form->FileTypesMenu->findChild<QAction*>("MIDIFiles")->trigger();
    EXPECT_TRUE(form->btnFilesFilter->isChecked());
    EXPECT_EQ(form->ListFilter(), browser::ExplorerTypeFilter(1));
    EXPECT_EQ(form->btnFavFolders->menu(), form->MidiFavsMenu);
}

TEST_F(FileBrowserForm, OpeningSongsFoldersAndSoundFiles) {
    auto form = Show();
    EXPECT_FALSE(form->btnOpenFile->isEnabled()); // nothing selected yet
    calls.autoplay = true;
    ClickItem(*form, song, true);
    // One entry although the helper clicks first: outside preview mode a single click opens
    // nothing.
    EXPECT_EQ(calls.opened, (std::vector<std::string>{song + "|boxes"}));
    EXPECT_EQ(calls.trackPage, 1);
    EXPECT_EQ(calls.autoplays, 1);

    // An arrangement through the button, with the page kept and no autoplay.
    calls.autoplay = false;
    // With the page kept, opening must not switch to the track page, so that counter stays at 1.
    // The autoplay counter stays too, as autoplay was turned off.
    calls.keepVisible = true;
    ClickItem(*form, arr);
    Click(form->btnOpenFile);
    EXPECT_EQ(calls.opened.back(), arr + "|boxes");
    EXPECT_EQ(calls.trackPage, 1);
    EXPECT_EQ(calls.autoplays, 1);

    // A play-list run is pending: double clicks open nothing.
    calls.autoplayEnabled = false;
    ClickItem(*form, lone, true);
    EXPECT_EQ(calls.opened.size(), 2u);
    calls.autoplayEnabled = true;

    // A sound file cannot be opened until the assign command exists.
    form->ChooseFileTypes(0);
    const std::vector<std::string> all = {"bank.sf2", "lone.mid",   "notes.txt",
                                          "song.mid", "song.t2arr", "sub"};
    EXPECT_EQ(NamesOnce(*form, all), all);
    ClickItem(*form, bank);
    EXPECT_FALSE(form->btnOpenFile->isEnabled());
    EXPECT_FALSE(form->btnAddToPlaylist->isEnabled());

    // A folder is entered.
    ClickItem(*form, sub.substr(0, sub.size() - 1), true);
    // CurrentFolder has no closing slash while the fixture's folder paths do, hence the added or
    // cut character in these tests.
    EXPECT_EQ(form->CurrentFolder() + "/", sub);
    EXPECT_TRUE(form->btnPrevFolder->isEnabled());
    EXPECT_FALSE(form->btnForwFolder->isEnabled());
    // Going back enables the forward button, so the folder just left stays in the history.
    Click(form->btnPrevFolder);
    EXPECT_EQ(form->CurrentFolder(), tree.Root() + "songs");
    EXPECT_TRUE(form->btnForwFolder->isEnabled());
    // Still the two songs from above: entering a folder and going back must not count as opening.
    EXPECT_EQ(calls.opened.size(), 2u);
}

TEST_F(FileBrowserForm, FocusSelectsTheFirstItemWhenNoneIs) {
    auto form = Show();
    QAbstractItemView* list = form->ListView();
    // Makes sure the test starts from the state it is about; with something already selected the
    // next check would prove nothing.
    ASSERT_FALSE(list->selectionModel()->hasSelection());
    list->setFocus();
    QTest::qWait(20);
    ASSERT_TRUE(list->selectionModel()->hasSelection());
    EXPECT_EQ(list->currentIndex().row(), 0);
    // The user's own selection stays when the list gets the focus again.
    ASSERT_TRUE(form->SelectFile(song));
    // Moves the focus to a button first, because setFocus on a widget that already has it sends no
    // focus event.
    form->btnUpFolder->setFocus();
    list->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(form->SelectedPaths(), std::vector<std::string>{song});
}

TEST_F(FileBrowserForm, FavouriteFoldersCycleAndAGoneOneIsDisabled) {
    // The folder exists while the form is built and is removed afterwards, so the form can find
    // out only when the button reaches this favourite.
    const std::string gone = tree.Folder("gone");
    {
        MemIniFile ini(Common().IniFileName);
        // Must be stored before Show, as the form loads its favourites when it is created. The
        // paths are kept without a closing slash.
        ini.WriteString("FolderHistory MIDI", "0", tree.Root() + "songs");
        ini.WriteString("FolderHistory MIDI", "1", gone.substr(0, gone.size() - 1));
        ini.UpdateFile();
    }
    auto form = Show();
    // Starts in a folder that is no favourite, so the first click has to go to favourite 0 and the
    // second to the one that is gone.
    ASSERT_TRUE(form->GoToFolder(sub));
    std::filesystem::remove(gone);
    Click(form->btnFavFolders);
    EXPECT_EQ(form->CurrentFolder(), tree.Root() + "songs");
    Click(form->btnFavFolders); // the gone folder: the list stays, its item is disabled
    EXPECT_EQ(form->CurrentFolder(), tree.Root() + "songs");
    QMenu* menu = form->MidiFavsMenu;
    QAction* goneItem = nullptr;
    // Found by its text, since the menu also holds the command for adding a folder.
    for (QAction* item : menu->actions())
        if (item->text().toStdString() == gone.substr(0, gone.size() - 1)) goneItem = item;
    ASSERT_NE(goneItem, nullptr);
    EXPECT_FALSE(goneItem->isEnabled());
    // The menu shows the list's folder checked and cannot add it again.
    emit menu->aboutToShow();
    EXPECT_FALSE(menu->actions().front()->isEnabled());
    EXPECT_EQ(menu->actions().front()->text(), "<Add current folder to list>");
    ASSERT_TRUE(form->GoToFolder(sub));
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions().front()->isEnabled());
}

TEST_F(FileBrowserForm, FavouritesButtonDoesNothingWithoutFavourites) {
    auto form = Show();
    Click(form->btnFavFolders);
    EXPECT_EQ(form->CurrentFolder(), tree.Root() + "songs");
}

TEST_F(FileBrowserForm, LocateShowsTheOpenSongInItsFolder) {
    calls.midiFile = lone;
    auto form = Show();
    // Leaves the song's folder first, so the button has to change the folder as well as select the
    // file.
    ASSERT_TRUE(form->GoToFolder(sub));
    WaitLoaded(*form);
    Click(form->btnLocateMidifile);
    // The selection stays while the list settles.
    QTest::qWait(200);
    EXPECT_EQ(form->CurrentFolder(), tree.Root() + "songs");
    EXPECT_EQ(form->SelectedPaths(), std::vector<std::string>{lone});
}

TEST_F(FileBrowserForm, SoundFileGoesToTheAssignCommand) {
    std::vector<std::string> assigned;
    browser::ExplorerHost host = Host();
    // Set before the form is built, because the form is given the host in its constructor. Having
    // this callback is what enables the open button for a sound file.
    host.AssignSoundFile = [&assigned](const std::string& path) { assigned.push_back(path); };
    TExplorerForm form(host);
    form.show();
    ASSERT_TRUE(form.GoToFolder(tree.Root() + "songs"));
    form.ChooseFileTypes(2);
    WaitLoaded(form);
    ClickItem(form, bank);
    EXPECT_TRUE(form.btnOpenFile->isEnabled());
    EXPECT_FALSE(form.btnAddToPlaylist->isEnabled());
    Click(form.btnOpenFile);
    EXPECT_EQ(assigned, std::vector<std::string>{bank});
    // Assigning a sound file leads to the track page just as opening a song does, but nothing goes
    // through OpenSong.
    EXPECT_EQ(calls.trackPage, 1);
    EXPECT_TRUE(calls.opened.empty());
}

TEST_F(FileBrowserForm, PreviewPlaysTheClickedSongAndBringsTheOriginalBack) {
    auto form = Show();
    // Entering preview mode plays nothing yet. The form notes the song open at this point so that
    // it can bring it back later.
    Click(form->btnPreviewPlay);
    ASSERT_TRUE(form->PreviewMode());
    EXPECT_TRUE(form->btnPreviewPlay->isChecked());

    // A folder is never previewed.
    ClickItem(*form, sub.substr(0, sub.size() - 1));
    EXPECT_TRUE(form->PreviewFile().empty());
    EXPECT_TRUE(calls.opened.empty());

    ClickItem(*form, song);
    EXPECT_EQ(form->PreviewFile(), song);
    // A single click is enough in preview mode, and the song is opened quietly and once.
    EXPECT_EQ(calls.opened, std::vector<std::string>{song + "|quiet"});
    EXPECT_EQ(calls.previews, 1);
    EXPECT_TRUE(form->PreviewPlaying(song));
    EXPECT_FALSE(form->PreviewPlaying(lone));
    // The list must be usable again after the preview has started, or the next song could not be
    // clicked.
    EXPECT_TRUE(form->ListView()->isEnabled());

    Click(form->btnPreviewPlay);
    EXPECT_FALSE(form->PreviewMode());
    EXPECT_FALSE(form->PreviewPlaying(song));
    // Leaving preview mode opens the song that was current when the mode began, again without
    // message boxes.
    EXPECT_EQ(calls.opened.back(), "/songs/current.mid|quiet");

    // Opening while previewing ends the preview first, then opens with its boxes.
    Click(form->btnPreviewPlay);
    calls.midiFile = "/songs/current.mid";
    // The first click of the helper comes while previewing and the double click then ends the
    // preview, so several calls are recorded. Only the last one, with boxes, is checked.
    ClickItem(*form, lone, true);
    EXPECT_FALSE(form->PreviewMode());
    EXPECT_EQ(calls.opened.back(), lone + "|boxes");
}

TEST_F(FileBrowserForm, PercussionChoiceIsStoredAtOnce) {
    auto form = Show();
    form->IsPercussionTrack->trigger();
    EXPECT_TRUE(Options().IsPercussionTrack);
    // The default passed is the opposite of the expected value, so a key that was never written
    // fails the check.
    EXPECT_TRUE(
        MemIniFile(Common().IniFileName).ReadBool("Files", "Preview single percussion", false));
    // The second trigger also puts the global option back for the tests that follow.
    form->IsPercussionTrack->trigger();
    EXPECT_FALSE(Options().IsPercussionTrack);
}

TEST_F(FileBrowserForm, AutoStartMirrorsAutoplayAndIsStored) {
    // Set before Show, because the button takes its state from the host when the form comes up.
    calls.autoplay = true;
    auto form = Show();
    EXPECT_TRUE(form->btnAutoStart->isChecked());
    Click(form->btnAutoStart);
    EXPECT_FALSE(form->btnAutoStart->isChecked());
    // Read with true as the default, so a missing key cannot pass for the stored false.
    EXPECT_FALSE(MemIniFile(Common().IniFileName).ReadBool("Files", "Playlist autoplay", true));
}

TEST_F(FileBrowserForm, AddToPlayListGivesFullPathsAndFolderEntries) {
    auto form = Show();
    ASSERT_TRUE(form->SelectFile(song));
    // Extends the selection by one row, from song.mid to song.t2arr, which sorts right after it.
    QTest::keyClick(form->ListView(), Qt::Key_Down, Qt::ShiftModifier);
    const std::vector<std::string> selected = form->SelectedPaths();
    ASSERT_EQ(selected.size(), 2u);
    Click(form->btnAddToPlaylist);
    ASSERT_EQ(calls.added.size(), 2u);
    EXPECT_EQ(calls.added[0], song);
    EXPECT_EQ(calls.added[1], arr);
    // A folder entry ends in "/*".
    ASSERT_TRUE(form->SelectFile(sub.substr(0, sub.size() - 1)));
    Click(form->btnAddToPlaylist);
    // The folder path already ends in a slash, so adding the star gives the expected ending. The
    // fake replaces its list at each call, so nothing of the two files is left.
    EXPECT_EQ(calls.added, std::vector<std::string>{sub + "*"});
}

TEST_F(FileBrowserForm, FolderRunDisablesTheToolBarAndAnEmptyOneStartsNothing) {
    auto form = Show();
    EXPECT_TRUE(form->BuildPlayList());
    EXPECT_EQ(calls.runs, 1);
    // The run takes the files in the order shown and leaves out the folder sub.
    EXPECT_EQ(calls.runList, (std::vector<std::string>{lone, song, arr}));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Found 3 files to play"});
    EXPECT_FALSE(form->ToolBar1->isEnabled());
    // A run keeps the tool bar disabled until it is released from outside, which the test does
    // here to stand for the end of the run.
    form->EnableToolBar(true);

    // "Selected to last" from the selected song.
    calls.order = browser::kSelectedToLast;
    ASSERT_TRUE(form->SelectFile(song));
    EXPECT_TRUE(form->BuildPlayList());
    // Starting at the selected song drops lone.mid, which comes before it.
    EXPECT_EQ(calls.runList, (std::vector<std::string>{song, arr}));

    // Nothing while previewing; a folder without songs: GoodList says no.
    form->EnableToolBar(true);
    Click(form->btnPreviewPlay);
    // In preview mode the run is refused before StartRun is reached, so the counter stays at 2.
    EXPECT_FALSE(form->BuildPlayList());
    Click(form->btnPreviewPlay);
    calls.order = browser::kFirstToLast;
    const std::string texts = tree.Folder("songs/texts");
    tree.File("songs/texts/a.txt");
    form->ChooseFileTypes(0);
    ASSERT_TRUE(form->GoToFolder(texts));
    WaitLoaded(*form);
    // The text file has to be listed, so that the refusal below comes from the file types and not
    // from an empty list.
    ASSERT_EQ(form->ListedPaths().size(), 1u);
    EXPECT_FALSE(form->BuildPlayList());
    // Neither refused attempt started a run, and a refusal must leave the tool bar usable.
    EXPECT_EQ(calls.runs, 2);
    EXPECT_TRUE(form->ToolBar1->isEnabled());
}

TEST_F(FileBrowserForm, ArrangementColumnReadsEachItemOnce) {
    // Written before the form shows the list, because the column reads each item once and would
    // keep the text of the earlier, empty file.
    std::ofstream(arr) << "[File]\nHas midi data=1\n";
    auto form = Show();
    browser::ArrColumnProxy* column = form->ArrColumn();
    ASSERT_NE(column, nullptr);
    // Selects the file and reads the arrangement cell of its row. A file that is not listed gives
    // a text of its own, so it is not mistaken for an empty cell.
    const auto text = [&](const std::string& path) -> std::string {
        if (!form->SelectFile(path)) return "not listed";
        const QModelIndex index = form->ListView()->currentIndex();
        return column->index(index.row(), column->ArrColumn(), index.parent())
            .data()
            .toString()
            .toStdString();
    };
    EXPECT_EQ(text(song), "song.t2arr@");
    EXPECT_EQ(text(lone), "");
    EXPECT_EQ(text(arr), "-");
    // Neither asking for a cell again nor repainting the list may raise this count, which shows
    // that the texts come from the cache and the files are not read again.
    const int lookups = column->Lookups();
    EXPECT_EQ(text(song), "song.t2arr@");
    form->ListView()->viewport()->repaint();
    EXPECT_EQ(column->Lookups(), lookups);
    EXPECT_EQ(column->headerData(column->ArrColumn(), Qt::Horizontal).toString(), "Arrangement");
}

TEST_F(FileBrowserForm, ColumnWidthComesBackAtAnyScale) {
    // The settings file is kept between the rounds, so the second and third start from the width
    // saved at another scale. It must stay 300 in the file, without rounding errors adding up.
    for (const float scale : {1.0f, 1.25f, 2.0f}) {
        Common().ScreenScale = scale;
        {
            auto form = Show();
            // The form sets the width from a timer after it is shown; read earlier, the header
            // would still have its default size.
            QTest::qWait(150); // the column timer
            QHeaderView* header = form->findChild<QTreeView*>("JamShellList1")->header();
            EXPECT_EQ(header->sectionSize(0), browser::ScaledColumnWidth(300, scale));
            form->SaveSetup();
        }
        const MemIniFile ini(Common().IniFileName);
        EXPECT_EQ(ini.ReadInteger("Files", "Explorer column width", 0), 300) << scale;
        EXPECT_EQ(ini.ReadString("Files", "Explorer", ""), tree.Root() + "songs");
    }
    // The scale is global, so it has to go back to 1 for later tests.
    Common().ScreenScale = 1.0f;
}

TEST_F(FileBrowserForm, SavedFolderComesBackAndAGoneOneKeepsTheDefault) {
    {
        TExplorerForm form(Host());
        form.GetSavedFolder(sub);
        EXPECT_EQ(form.CurrentFolder() + "/", sub); // nothing stored: the data folder given
        // Replaces the stored folder with one that does not exist. The second call must then fall
        // back to its argument, just as it did with nothing stored.
        DirectIniFile(Common().IniFileName).WriteString("Files", "Explorer", tree.Root() + "gone");
        form.GetSavedFolder(sub);
        EXPECT_EQ(form.CurrentFolder() + "/", sub);
        // Not shown: the width is not written.
        form.SaveSetup();
    }
    // Saving a form that was never shown must not store a column width, since its timer never
    // applied a real one and a stray value would come back at the next start.
    EXPECT_FALSE(MemIniFile(Common().IniFileName).ValueExists("Files", "Explorer column width"));
}

TEST_F(FileBrowserForm, XpVariantHasPathBarAndArrangementPanel) {
    auto form = Show(true);
    EXPECT_FALSE(form->btnPrevFolder->isEnabled());
    EXPECT_FALSE(form->btnForwFolder->isEnabled());
    EXPECT_FALSE(form->btnPreviewPlay->isEnabled());
    // This variant has no arrangement column and shows the arrangement of the selected file in a
    // panel instead.
    EXPECT_EQ(form->ArrColumn(), nullptr);
    EXPECT_EQ(form->ListFilter(), browser::ExplorerTypeFilter(1));
    // The buttons of the path bar appear a moment after the form, so the test waits before it
    // looks for the first one.
    QTest::qWait(150);
    EXPECT_TRUE(form->tbBut[0]->isVisible());
    // Two dashes mean that nothing is selected yet. A selected song shows the full path of its
    // arrangement, or the words below when the host finds none.
    EXPECT_EQ(form->paArrFile->text(), "--");
    ClickItem(*form, song);
    EXPECT_EQ(form->paArrFile->text().toStdString(), arr);
    ClickItem(*form, lone);
    EXPECT_EQ(form->paArrFile->text(), "No arrangement");
    ClickItem(*form, lone, true);
    // Opening a song in this variant also stores its path in the settings, which is checked here
    // without closing the form.
    EXPECT_EQ(MemIniFile(Common().IniFileName).ReadString("Files", "Last 2", ""), lone);
}

} // namespace
} // namespace tv::test
