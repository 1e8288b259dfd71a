// Every text the generator prints, in one place. Each error is one line on standard error.
#pragma once

#include <cstdint>
#include <string>

namespace haul_generator::messages {

// Words the generator's errors and help; the builders only format the values handed to them and
// decide nothing. Error texts carry neither this prefix nor a line end, because reportError in
// main.cpp adds both, so a newline inside a text would break the one-line form. The usage text has
// to stay defined above the help text, which is built from it during static initialization.
inline const std::string programPrefix = "generator: ";

// Follows every error line.
inline const std::string usage =
    "usage: generator fixed N B T | random FAMILY NMIN NMAX SEED"
    " | residue FAMILY MODULUS REMAINDER NMIN NMAX SEED | --help";

// Recognised by main only as the sole argument; in `fixed --help` it counts as an argument of the
// mode.
inline const std::string helpOption = "--help";

// `generator --help`, on standard output.
inline const std::string help =
    usage +
    "\n"
    "Writes one valid test of the task \"haul\" to standard output: n B T, then CR LF.\n"
    "  fixed N B T         exactly that test: 1 <= N <= 100000, 2 <= B <= 1000, 1 <= T < B\n"
    "  random FAMILY NMIN NMAX SEED\n"
    "                      n uniform in [NMIN, NMAX] (each from 1 to 100000), then B and T\n"
    "                      uniform among the pairs of FAMILY; SEED from 0 to\n"
    "                      18446744073709551615 decides everything\n"
    "  residue FAMILY MODULUS REMAINDER NMIN NMAX SEED\n"
    "                      as random, n restricted to n mod MODULUS = REMAINDER\n"
    "                      (1 <= MODULUS <= 100000, 0 <= REMAINDER < MODULUS)\n"
    "FAMILY, by where B / T lies: any, below12 (B < 12T), at12, above12 (12T < B <= 12.5T),\n"
    "at12half (4B = 50T), above12half (12.5T < B < 13T), at13, above13 (B > 13T).\n"
    "Numbers are decimals without sign or leading zero.\n"
    "Exit codes: 0 test written; 1 standard output could not be written; 2 bad arguments.\n";

// The list of modes is repeated in unknownMode, so a new mode means editing both.
inline const std::string noMode = "no mode given (expected fixed, random or residue)";

// Only unknownFamily inserts this list; the help text names the families itself and has to be kept
// in step.
inline const std::string familyNames =
    "any, below12, at12, above12, at12half, above12half, at13 or above13";

inline std::string unknownMode(const std::string& mode) {
    return "unknown mode \"" + mode + "\" (expected fixed, random or residue)";
}

// The mode word is not counted: `fixed --help` gives "mode fixed takes 3 arguments, got 1".
inline std::string wrongArgumentCount(const std::string& mode, std::size_t expected,
                                      std::size_t given) {
    return "mode " + mode + " takes " + std::to_string(expected) + " arguments, got " +
           std::to_string(given);
}

// Quotes the text as typed, since it may have no numeric value. The bounds are unsigned because
// the largest seed, 18446744073709551615, fits no signed 64-bit type.
inline std::string notANumber(const std::string& what, const std::string& text, std::uint64_t low,
                              std::uint64_t high) {
    return what + " is \"" + text + "\", not a whole number in [" + std::to_string(low) + ", " +
           std::to_string(high) + "]";
}

// A bound can depend on another argument: `fixed 5 10 10` reports "T is 10, outside [1, 9]", the 9
// being B - 1.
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

// A range shorter than the modulus can miss a remainder: [5, 6] holds no n with remainder 3 modulo
// 10.
inline std::string noLoadWithRemainder(int low, int high, int remainder, int modulus) {
    return "no n in [" + std::to_string(low) + ", " + std::to_string(high) + "] has remainder " +
           std::to_string(remainder) + " modulo " + std::to_string(modulus);
}

// Printed without the usage line, as the arguments were not at fault; main then exits with 1.
inline const std::string writeFailed = "cannot write the test to standard output";

}  // namespace haul_generator::messages
