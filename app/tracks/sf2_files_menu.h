// The track grid's "Sound File" menu: the default SoundFont with and without the override
// table, every open bank with its use count and the history of assigned files, beside the
// commands that open the file dialog, change the default SoundFont, edit the overrides, search
// with the sound-file manager and look after the history.
#pragma once
#include <QObject>

class QAction;
class QMenu;

namespace tv {

class TMainForm;

// Item tags: the default SoundFont with overrides, without them (also headings), a history
// entry, a command; 0 and up an open bank's index in the pool.
enum Sf2MenuTag { tagDefault = -1, tagHistory = -2, tagPlainDefault = -3, tagCommand = -4 };

class Sf2FilesMenu : public QObject {
public:
    explicit Sf2FilesMenu(TMainForm& main);

    // Builds the menu anew (run each time it opens).
    void pmSf2FilesPopup();
    void pmSf2FilesMenuItemClick(QAction* item);
    void ClearHistoryClick();
    void CleanUpHistoryClick();

    QMenu* pmSf2Files = nullptr;

private:
    QAction* AddCommand(const QString& caption, void (Sf2FilesMenu::*command)());
    QAction* AddFile(const QString& caption, int tag, const QString& path);

    TMainForm& main_;
};

// Connects the grid's "Sound File" header button.
void InstallSf2FilesMenu(TMainForm& main);
Sf2FilesMenu& Sf2FilesMenuOf(TMainForm& main);

} // namespace tv
