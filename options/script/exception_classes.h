// The standard exception classes scripts raise and catch ("on E: EConvertError do"), with
// their ancestry and the messages of the run-time faults that raise them.
#pragma once

#include <cstdint>
#include <string_view>

namespace tv::script {

enum class ExceptionClass : uint8_t {
    Exception,
    EAbort,
    EConvertError,
    EExternal,
    EIntError,
    EDivByZero,
    ERangeError,
    EIntOverflow,
    EMathError,
    EInvalidOp,
    EZeroDivide,
    EOverflow,
    EUnderflow,
    EStackOverflow,
    EInvalidCast,
    EVariantError,
    EVariantTypeCastError,
    EOutOfMemory,
    EInOutError,
    EArgumentException,
    EArgumentOutOfRangeException,
    EAssertionFailed,
};

// The class's name as scripts write it.
const char* exceptionClassName(ExceptionClass c);
// The class of that name (compared without regard to case), if it is one.
bool findExceptionClass(std::string_view name, ExceptionClass& found);
// True when c is base or derives from it.
bool inheritsFrom(ExceptionClass c, ExceptionClass base);
// Raises the run-time fault of the class with its standard message ("Division by zero").
[[noreturn]] void raiseFault(ExceptionClass c);

} // namespace tv::script
