// What the Open/Save button does with the text typed into a file dialog's name combo: enter a
// folder, accept a file, ask before overwriting, or refuse the name. The dialog carries out the
// outcome (boxes, list moves, closing); the decision is made here without windows.
#pragma once
#include <string>

namespace tv::browser {

struct AcceptRequest {
    std::string Text;          // the name combo's text
    std::string CurrentFolder; // the list's folder, with trailing "/"
    std::string Filename;      // the dialog's Filename before the click
    std::string DefExt;        // ".mid": added to a bare name (classic variant)
    std::string Filter;        // the list's file filter: decides the good extensions
    bool SaveDlg = false;
    bool SaveAudioDlg = false;
    bool XPMode = false;
};

enum class AcceptAction {
    Nothing,          // empty text
    Invalid,          // "Invalid file name"; the combo shows the name part of Filename
    OpenFolder,       // the list goes to Folder; the combo shows the name part of Filename
    Accept,           // Filename := File, the dialog closes with OK
    AskOverwrite,     // "Overwrite existing file?": Yes accepts File, No keeps the dialog open
    SetFilename,      // save-audio mode: Filename := File and the dialog stays open
    FileDoesNotExist, // "File does not exist"; Filename := empty
};

struct AcceptOutcome {
    AcceptAction Action = AcceptAction::Nothing;
    std::string Folder;    // OpenFolder: the folder to enter
    std::string File;      // Accept, AskOverwrite, SetFilename: the full path
    std::string MovedTo;   // a typed folder part moved the list here first (with trailing "/")
    std::string ComboText; // the combo shows this name after a move (when MovedTo is set)
};

AcceptOutcome AcceptTypedName(const AcceptRequest& request);

} // namespace tv::browser
