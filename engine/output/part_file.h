// An output file written through "<name>.part": renamed to the name when it is complete,
// removed when it fails or is dropped, so that a good older file is never replaced by half a
// file. Writes go to the current position, which a seek may move back (headers patched at the
// end).
#pragma once
#include "engine/output/output_sink.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tv::engine {

class PartFile {
public:
    explicit PartFile(SinkFactory factory = OpenFileSink) : factory_(std::move(factory)) {}
    ~PartFile() { Abandon(); }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Creates "<name>.part"; false with Error() = the reason.
    bool Create(const std::string& name);
    // False once a write failed (Error() says why); later writes do nothing.
    bool Write(const void* data, size_t size);
    void Seek(uint64_t position) { position_ = position; }
    uint64_t Tell() const { return position_; }
    // Closes and renames the file to its name; false (file removed) on failure.
    bool Commit();
    // Removes the ".part" file.
    void Abandon();

    bool IsOpen() const { return sink_ != nullptr; }
    bool Failed() const { return !error_.empty(); }
    const std::string& Name() const { return name_; }
    std::string PartName() const { return name_ + ".part"; }
    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& reason);

    SinkFactory factory_;
    std::unique_ptr<OutputSink> sink_;
    std::string name_;
    std::string error_;
    uint64_t position_ = 0;
    uint64_t appended_ = 0; // where the sink's own position is
};

} // namespace tv::engine
