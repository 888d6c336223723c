// An output file written through a part file of a unique name in its folder: renamed to the
// name when it is complete, removed when it fails or is dropped, so that a good older file is
// never replaced by half a file. Writes go to the current position, which a seek may move back
// (headers patched at the end).
#pragma once
#include "engine/output/output_sink.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tv::engine {

// Where an output is written: the file it ends as (a linked name is followed to the file it
// names) and the empty part file made for it in that file's folder, "tonvale-XXXXXX.part",
// whose name never clashes and never depends on the output's length.
struct PartPlace {
    std::string target;
    std::string part;
};

// Makes the part file: 0, or the errno value saying why the output may not be made (the folder
// is missing or cannot be written, or the file exists and may not be written).
int ReservePart(const std::string& name, PartPlace& place);

class PartFile {
public:
    explicit PartFile(SinkFactory factory = OpenFileSink) : factory_(std::move(factory)) {}
    ~PartFile() { Abandon(); }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Creates the part file; false with Error() = the reason.
    bool Create(const std::string& name);
    // False once a write failed (Error() says why); later writes do nothing.
    bool Write(const void* data, size_t size);
    void Seek(uint64_t position) { position_ = position; }
    uint64_t Tell() const { return position_; }
    // Closes and renames the file to its name; false (file removed) on failure.
    bool Commit();
    // Removes the part file.
    void Abandon();

    bool IsOpen() const { return sink_ != nullptr; }
    bool Failed() const { return !error_.empty(); }
    const std::string& Name() const { return name_; }
    const std::string& PartName() const { return place_.part; }
    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& reason);

    SinkFactory factory_;
    std::unique_ptr<OutputSink> sink_;
    std::string name_;
    PartPlace place_;
    std::string error_;
    uint64_t position_ = 0;
    uint64_t appended_ = 0; // where the sink's own position is
};

} // namespace tv::engine
