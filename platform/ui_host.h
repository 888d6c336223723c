// Message boxes, questions, status text, busy cursor and "process pending messages" for code
// without windows. The program installs its Qt host; headless runs use the default host, which
// answers with the default button and writes the text to the debug log.
#pragma once
#include <string>

namespace tv {

// Modal results, numbered as the design's dialogs return them.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

enum class DlgType { Warning, Error, Information, Confirmation, Custom };

// Button set of a box; the default button is the first of the set in this order unless the
// request names one.
enum DlgButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbNoToAll = 1u << 7,
    mbYesToAll = 1u << 8,
    mbAll = 1u << 9,
};

struct MessageRequest {
    std::string text;
    std::string caption; // empty: the program's title
    DlgType type = DlgType::Information;
    unsigned buttons = mbOK;
    int defaultResult = mrNone; // mrNone: first button of the set
};

// The modal result a button gives, and the default answer of a request.
int ButtonResult(DlgButton button);
int DefaultAnswer(const MessageRequest& request);

class UiHost {
public:
    virtual ~UiHost() = default;
    virtual int ShowMessage(const MessageRequest& request) = 0;
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    virtual void ProcessMessages() = 0;
    virtual void SetBusy(bool busy) = 0;
    // Input box: true with the text typed (value holds the starting text), false on Cancel.
    // Hosts without input boxes answer Cancel.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& value);
    // File-open dialog: the chosen path, or empty on Cancel. filter is "*.exe|*.exe" style.
    // Hosts without file dialogs answer Cancel.
    virtual std::string OpenFileDialog(const std::string& title, const std::string& filter,
                                       const std::string& initialDir);
};

// The installed host; the headless default when none is installed.
UiHost& Ui();
// Installs a host (not owned); nullptr goes back to the headless default.
void SetUiHost(UiHost* host);

// Convenience forms of the common calls.
int MessageDlg(const std::string& text, DlgType type, unsigned buttons, int defaultResult = mrNone);
void ShowMessage(const std::string& text);
void StatusText(const std::string& text, int panel = 0);

// Busy cursor for the lifetime of the object.
class BusyCursor {
public:
    BusyCursor() { Ui().SetBusy(true); }
    ~BusyCursor() { Ui().SetBusy(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace tv
