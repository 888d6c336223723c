/*
 * Maps numeric handles to receivers in one table shared by the whole process. Posting and sending
 * look the handle up under the table's mutex, then call the receiver with the mutex released.
 */
#include "platform/message_sink.h"

#include <map>
#include <mutex>

namespace tv {
namespace {

struct SinkTable {
    std::mutex lock;
    std::map<MsgHandle, MessageSink*> sinks;
    MsgHandle next = 1;
};

SinkTable& Table() {
    static SinkTable table;
    return table;
}

// Takes the non-recursive table lock itself, so it must not be called by code that already holds
// it.
MessageSink* Find(MsgHandle handle) {
    SinkTable& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.sinks.find(handle);
    return it == table.sinks.end() ? nullptr : it->second;
}

} // namespace

MsgHandle RegisterSink(MessageSink& sink) {
    SinkTable& table = Table();
    std::lock_guard guard(table.lock);
    // Counting up from 1 keeps 0 free as "no receiver", and an erased handle is not given out
    // again. Registering the same receiver twice gives two independent handles.
    MsgHandle handle = table.next++;
    table.sinks[handle] = &sink;
    return handle;
}

void UnregisterSink(MsgHandle handle) {
    SinkTable& table = Table();
    std::lock_guard guard(table.lock);
    table.sinks.erase(handle);
}

bool IsSink(MsgHandle handle) {
    return Find(handle) != nullptr;
}

// The receiver is called outside the table lock, so it may send or register in turn.
bool PostMsg(MsgHandle handle, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    MessageSink* sink = Find(handle);
    if (!sink) return false;
    sink->Post(msg, wParam, lParam);
    return true;
}

// A receiver may also answer 0, so the result alone does not tell whether one was there; IsSink
// does.
std::intptr_t SendMsg(MsgHandle handle, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    MessageSink* sink = Find(handle);
    return sink ? sink->Send(msg, wParam, lParam) : 0;
}

} // namespace tv
