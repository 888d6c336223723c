// The long-lived windows. Each window's subsystem registers a factory under its class's name;
// the program creates them after the main window in the design's order (a window whose
// subsystem has not registered is skipped). Windows are reached by their type: Get<TSynthForm>()
// is the window, or null while it does not exist.
#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

namespace tv {

class TMainForm;
class Workspace;

// The creation order after TMainForm (the 64-bit edition's order).
const std::vector<std::string>& LongLivedWindowOrder();

class LongLivedWindows {
public:
    template <typename W> using Factory = std::function<W*(Workspace& ws, TMainForm& main)>;

    // Registers (or replaces) the factory of the window named in the order; W is its class.
    template <typename W> void Register(const std::string& name, Factory<W> make) {
        factories_.insert_or_assign(
            name, Entry{std::type_index(typeid(W)),
                        [make = std::move(make)](Workspace& ws, TMainForm& main) -> QWidget* {
                            return make(ws, main);
                        }});
    }
    // Creates every registered window not yet created, in order; how many were created.
    int CreateAll(Workspace& ws, TMainForm& main);
    // The window of class W, or null.
    template <typename W> W* Get() const {
        auto it = created_.find(std::type_index(typeid(W)));
        return it == created_.end() ? nullptr : static_cast<W*>(it->second.data());
    }
    // Forgets the created windows (their parents free them).
    void Forget() { created_.clear(); }

private:
    struct Entry {
        std::type_index Type;
        std::function<QWidget*(Workspace&, TMainForm&)> Make;
    };
    std::map<std::string, Entry> factories_;
    std::map<std::type_index, QPointer<QWidget>> created_;
};

} // namespace tv
