// Reading an answer line through a stream, with the counts' tokens read boundedly so that no
// output, however large, is held in memory or quoted whole.
#include "checker/answer_line.h"

#include "checker/count_token.h"
#include "checker/messages.h"

namespace checker {

namespace {

static_assert(InStream::kEndOfData == endOfData, "the byte layers agree on the end of the data");

TokenPrefix readToken(InStream& stream) {
    return readTokenPrefix([&stream] { return stream.readByte(); });
}

int32_t readCount(InStream& stream, const std::string& countName) {
    stream.skipBlanks();
    if (stream.atDataEnd()) {
        stream.finish(Outcome::PresentationError, countMissingMessage(countName));
    }
    const TokenPrefix token = readToken(stream);
    const CountReading reading = classifyCount(token);
    switch (reading.kind) {
        case CountKind::Value:
            return reading.value;
        case CountKind::NotInt32:
            stream.finish(Outcome::PresentationError,
                          countNotInt32Message(countName, quoteToken(token)));
        case CountKind::NotInteger:
            break;
    }
    stream.finish(Outcome::PresentationError, countNotIntegerMessage(countName, quoteToken(token)));
}

}  // namespace

Pair readAnswerLine(InStream& stream) {
    Pair pair;
    pair.large = readCount(stream, largeCountName);
    pair.small = readCount(stream, smallCountName);
    // Only blanks may follow, up to the real end: a 0x1A or 0xFF byte here is data, not an end.
    stream.skipBlanks();
    if (!stream.atDataEnd()) {
        stream.finish(Outcome::PresentationError, extraDataMessage(quoteToken(readToken(stream))));
    }
    return pair;
}

}  // namespace checker
