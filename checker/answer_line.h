// Reading an answer line, the jury's or the contestant's: the large count, the small count, and
// nothing after them but blanks (tab, LF, CR, space) up to the real end of the data. Blanks may
// surround and separate the counts in any number. A fault ends the run through the stream's
// verdict as a wrong output format; on the jury's answer stream that becomes a jury failure.
#pragma once

#include "checker/pair_judge.h"
#include "reader/in_stream.h"

namespace checker {

Pair readAnswerLine(InStream& stream);

}  // namespace checker
