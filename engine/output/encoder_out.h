// What every output file of a render offers: Prepare (per format, with its own arguments)
// opens the file and the encoder on a block buffer; DoOutput writes one block of it; Done
// finishes the file. A failure is kept in Error() as the text the render shows; a failed
// output writes nothing more and leaves no file behind, nor does one dropped before Done.
#pragma once
#include <cstdint>
#include <string>

namespace tv::engine {

class TEncoderOut {
public:
    virtual ~TEncoderOut() = default;
    // Encodes len of the block buffer: bytes, or stereo frames for AAC/M4A.
    virtual void DoOutput(uint32_t len) = 0;
    // Flushes the encoder, completes the file and closes it; true when the file is in place.
    virtual bool Done() = 0;

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

protected:
    // Keeps the first failure: the whole text, or the reason a file could not be created or
    // written.
    void Fail(const std::string& text) {
        if (error_.empty()) error_ = text;
    }
    void FailCreate(const std::string& name, const std::string& reason) {
        Fail("Could not create audio file " + name + ": " + reason);
    }
    void FailWrite(const std::string& name, const std::string& reason) {
        Fail("Could not write audio file " + name + ": " + reason);
    }

private:
    std::string error_;
};

} // namespace tv::engine
