// A script error as the interpreter reports it: message, unit and line.
#pragma once

#include <string>

namespace tv::script {

struct Error {
    std::string message;
    std::string unit;
    int line = 0; // 0 when the error belongs to no line (e.g. an unknown procedure name)
};

} // namespace tv::script
