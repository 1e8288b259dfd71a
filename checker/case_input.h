// Reading the test input (INPUT) strictly: it must be exactly one test of the task, the bytes
// "n B T" with single spaces, then CR LF, then the real end of the data. Unlike the validator,
// the checker takes no byte 0x1A or 0xFF as an end: every byte after the line end is extra data,
// and 0x1A or 0xFF inside or after a number makes it no number. A token is read boundedly, so
// a huge one costs neither time nor memory. A fault ends the run through the stream's verdict
// as a wrong format; on the input stream that becomes a jury failure naming the input.
#pragma once

#include <cstdint>

#include "checker/pair_judge.h"
#include "reader/in_stream.h"

namespace checker {

Load readTestInput(InStream& stream);

}  // namespace checker
