// The entry of a thread the program starts: an exception that escapes its work goes, with its
// throw-site trace and the thread's description, to the installed sink (the program hands it
// to the window thread's exception dialog) instead of ending the program.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace tv {

using ThreadExceptionSink = std::function<void(
    std::exception_ptr exception, std::vector<uintptr_t> trace, const std::string& thread)>;

// Installs the sink; while none is installed the exception escapes as it would have.
void SetThreadExceptionSink(ThreadExceptionSink sink);

// Runs work; an exception escaping it goes to the sink.
void RunGuarded(const std::string& description, const std::function<void()>& work);

} // namespace tv
