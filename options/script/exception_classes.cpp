/*
 * Ties each exception class to its name, its parent and the message of its run-time fault through
 * one constant table. Lookups by class index the table directly, which works because a
 * compile-time check holds the rows to the order of the enum. Lookup by name scans the rows, and
 * ancestry is found by following parents up to Exception.
 */
#include "options/script/exception_classes.h"

#include <iterator>

#include "options/script/value.h"

namespace tv::script {

namespace {

struct ClassEntry {
    ExceptionClass id;
    const char* name;
    ExceptionClass parent; // Exception is its own parent
    const char* message;   // of the run-time fault
};

using C = ExceptionClass;
constexpr ClassEntry kClasses[] = {
    {C::Exception, "Exception", C::Exception, "Exception"},
    {C::EAbort, "EAbort", C::Exception, "Operation aborted"},
    {C::EConvertError, "EConvertError", C::Exception, "Conversion error"},
    {C::EExternal, "EExternal", C::Exception, "External exception"},
    {C::EIntError, "EIntError", C::EExternal, "Integer error"},
    {C::EDivByZero, "EDivByZero", C::EIntError, "Division by zero"},
    {C::ERangeError, "ERangeError", C::EIntError, "Range check error"},
    {C::EIntOverflow, "EIntOverflow", C::EIntError, "Integer overflow"},
    {C::EMathError, "EMathError", C::EExternal, "Floating point error"},
    {C::EInvalidOp, "EInvalidOp", C::EMathError, "Invalid floating point operation"},
    {C::EZeroDivide, "EZeroDivide", C::EMathError, "Floating point division by zero"},
    {C::EOverflow, "EOverflow", C::EMathError, "Floating point overflow"},
    {C::EUnderflow, "EUnderflow", C::EMathError, "Floating point underflow"},
    {C::EStackOverflow, "EStackOverflow", C::EExternal, "Stack overflow"},
    {C::EInvalidCast, "EInvalidCast", C::Exception, "Invalid type cast"},
    {C::EVariantError, "EVariantError", C::Exception, "Invalid variant operation"},
    {C::EVariantTypeCastError, "EVariantTypeCastError", C::EVariantError,
     "Invalid variant type cast"},
    {C::EOutOfMemory, "EOutOfMemory", C::Exception, "Out of memory"},
    {C::EInOutError, "EInOutError", C::Exception, "I/O error"},
    {C::EArgumentException, "EArgumentException", C::Exception, "Invalid argument"},
    {C::EArgumentOutOfRangeException, "EArgumentOutOfRangeException", C::EArgumentException,
     "Argument out of range"},
    {C::EAssertionFailed, "EAssertionFailed", C::Exception, "Assertion failed"},
};

constexpr bool listedInOrder() {
    for (size_t i = 0; i < std::size(kClasses); ++i)
        if (static_cast<size_t>(kClasses[i].id) != i) return false;
    // The loop alone would accept a table whose last rows are missing, so the count is compared
    // with the last enumerator. A class added after EAssertionFailed must take its place here.
    return std::size(kClasses) == size_t(ExceptionClass::EAssertionFailed) + 1;
}
static_assert(listedInOrder(), "the table is indexed by ExceptionClass");

const ClassEntry& entry(ExceptionClass c) {
    return kClasses[static_cast<size_t>(c)];
}

} // namespace

const char* exceptionClassName(ExceptionClass c) {
    return entry(c).name;
}

// found is written only on success; otherwise it keeps the caller's value.
bool findExceptionClass(std::string_view name, ExceptionClass& found) {
    for (const ClassEntry& e : kClasses) {
        if (sameText(name, e.name)) {
            found = e.id;
            return true;
        }
    }
    return false;
}

void raiseFault(ExceptionClass c) {
    throw ScriptFault(entry(c).message, c);
}

// Climbs from c towards the root. EDivByZero against EExternal passes EIntError and then matches;
// against EMathError it climbs on to Exception and fails.
bool inheritsFrom(ExceptionClass c, ExceptionClass base) {
    while (true) {
        if (c == base) return true;
        // Exception is its own parent, so without this stop the loop would not end. It comes after
        // the comparison so that Exception still matches itself.
        if (c == ExceptionClass::Exception) return false;
        c = entry(c).parent;
    }
}

} // namespace tv::script
