// The main window's DDE server "Tonvale": created at the end of the settings block, removed at
// the close. Each transaction runs on the window thread while a server thread waits for its
// answer (at most kDdeExecuteDeadline); executes wait until no modal dialog is open, and their
// error boxes are answered on the socket instead of shown.
#pragma once
#include "platform/dde_server.h"

#include <memory>

namespace tv {

class TMainForm;

class MainWindowDde : public DdeService {
public:
    explicit MainWindowDde(TMainForm& form);
    ~MainWindowDde() override;

    // False when the socket cannot be had (another server holds it, no private folder).
    bool Start();
    // Answers pending transactions as refused and ends the server (window thread).
    void Stop();

    // Called on the server's thread.
    std::optional<std::string> Request(const std::string& item) override;
    bool Execute(const std::string& topic, const std::string& text) override;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    DdeServer server_;
};

// Creates the form's server; a failure shows "DdeInitialize failed" and the program runs
// without one.
void StartDdeServer(TMainForm& form);

} // namespace tv
