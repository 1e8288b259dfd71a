// validator: decides whether one test of the task is well formed.
//
// Input: the test on standard input, read byte for byte in strict mode: n, B and T separated by
// single spaces, then CR LF, then the end of the data (a byte 0x1A or 0xFF there ends it too).
// Limits: 1 <= n <= 100000, 1 <= B <= 1000, 1 <= T <= B - 1. Arguments are ignored.
// Output: nothing for a valid test; for an invalid one a single line "FAIL <message> (stdin)" on
// standard output, naming the first deviation.
// Exit codes: 0 valid test, 3 invalid test.
#include <cstdint>

#include "reader/in_stream.h"
#include "task/limits.h"

namespace {

constexpr int kExitValidTest = 0;  // an invalid test exits through the verdict, with code 3

}  // namespace

int main() {
    registerValidation();
    inputStream.readInt(task::minLoad, task::maxLoad, "");
    inputStream.expectSpace();
    const std::int32_t largePrice =
        inputStream.readInt(task::minSmallPrice, task::maxLargePrice, "");
    inputStream.expectSpace();
    // The small carrier must be the cheaper one: its bound comes from the large one's price.
    inputStream.readInt(task::minSmallPrice, largePrice - 1, "");
    inputStream.expectLineEnd();
    inputStream.expectFileEnd();
    return kExitValidTest;
}
