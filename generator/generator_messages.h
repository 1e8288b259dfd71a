// Every text the generator prints, in one place. Each error is one line on standard error.
#pragma once

#include <cstdint>
#include <string>

namespace haul_generator::messages {

inline const std::string programPrefix = "generator: ";

inline const std::string usage =
    "usage: generator fixed N B T | random FAMILY NMIN NMAX SEED"
    " | residue FAMILY MODULUS REMAINDER NMIN NMAX SEED";

inline const std::string familyNames =
    "any, below12, at12, above12, at12half, above12half, at13 or above13";

inline std::string unknownMode(const std::string& mode) {
    return "unknown mode \"" + mode + "\" (expected fixed, random or residue)";
}

inline std::string wrongArgumentCount(const std::string& mode, std::size_t expected,
                                      std::size_t given) {
    return "mode " + mode + " takes " + std::to_string(expected) + " arguments, got " +
           std::to_string(given);
}

inline std::string notANumber(const std::string& what, const std::string& text) {
    return what + " is \"" + text + "\", not a decimal number from 0 to 18446744073709551615";
}

inline std::string outsideRange(const std::string& what, std::uint64_t value, long long low,
                                long long high) {
    return what + " is " + std::to_string(value) + ", outside [" + std::to_string(low) + ", " +
           std::to_string(high) + "]";
}

inline std::string unknownFamily(const std::string& name) {
    return "unknown price family \"" + name + "\" (expected " + familyNames + ")";
}

inline std::string emptyLoadRange(int low, int high) {
    return "NMIN " + std::to_string(low) + " exceeds NMAX " + std::to_string(high);
}

inline std::string noLoadWithRemainder(int low, int high, int remainder, int modulus) {
    return "no n in [" + std::to_string(low) + ", " + std::to_string(high) + "] has remainder " +
           std::to_string(remainder) + " modulo " + std::to_string(modulus);
}

inline const std::string writeFailed = "cannot write the test to standard output";

}  // namespace haul_generator::messages
