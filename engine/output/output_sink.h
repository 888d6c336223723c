// Where a render's output file goes: a file written through a ".part" name. The interface
// lets tests stand in a sink that fails (a full disk) without a full filesystem.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tv::engine {

class OutputSink {
public:
    virtual ~OutputSink() = default;
    // False on a failed or short write; Error() then says why.
    virtual bool Write(const void* data, size_t size) = 0;
    virtual bool WriteAt(uint64_t offset, const void* data, size_t size) = 0;
    virtual bool Close() = 0;
    virtual const std::string& Error() const = 0;
};

// Creates the file; nullptr with error set when it cannot.
using SinkFactory =
    std::function<std::unique_ptr<OutputSink>(const std::string& path, std::string& error)>;

// The plain file sink (create, read and write, truncated).
std::unique_ptr<OutputSink> OpenFileSink(const std::string& path, std::string& error);

} // namespace tv::engine
