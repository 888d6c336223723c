#include "engine/output/part_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tv::engine {

bool PartFile::Create(const std::string& name) {
    Abandon();
    name_ = name;
    error_.clear();
    position_ = appended_ = 0;
    std::string reason;
    sink_ = factory_(PartName(), reason);
    if (!sink_) error_ = reason.empty() ? "cannot be created" : reason;
    return sink_ != nullptr;
}

bool PartFile::Write(const void* data, size_t size) {
    if (!sink_ || Failed()) return false;
    // Plain writes follow the sink's own position; anything else is written in place.
    const bool append = position_ == appended_;
    const bool ok = append ? sink_->Write(data, size) : sink_->WriteAt(position_, data, size);
    if (!ok) return Fail(sink_->Error());
    position_ += size;
    if (append) appended_ = position_;
    return true;
}

bool PartFile::Commit() {
    if (!sink_ || Failed()) {
        Abandon();
        return false;
    }
    if (!sink_->Close()) {
        Fail(sink_->Error());
        Abandon();
        return false;
    }
    sink_.reset();
    if (std::rename(PartName().c_str(), name_.c_str()) != 0) {
        error_ = std::strerror(errno);
        std::remove(PartName().c_str());
        return false;
    }
    return true;
}

void PartFile::Abandon() {
    if (!sink_) return;
    sink_->Close();
    sink_.reset();
    std::remove(PartName().c_str());
}

bool PartFile::Fail(const std::string& reason) {
    if (error_.empty()) error_ = reason.empty() ? "write failed" : reason;
    return false;
}

} // namespace tv::engine
