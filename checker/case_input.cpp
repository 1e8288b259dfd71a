// Strict reading of the test input, byte by byte through the stream.
#include "checker/case_input.h"

#include "checker/count_token.h"
#include "checker/messages.h"
#include "task/limits.h"

namespace checker {

namespace {

constexpr int carriageReturn = 13;
constexpr int lineFeed = 10;
constexpr int space = 32;

struct Value {
    int32_t value;
    int terminator;  // the blank that ended it (consumed), or endOfData
};

// One value of the test: it must begin right here and be a canonical integer within its bounds.
Value readValue(InStream& stream, const char* name, int32_t lowest, int32_t highest) {
    const int first = stream.readByte();
    if (first == endOfData) {
        stream.finish(Outcome::PresentationError, inputValueMissingMessage(name));
    }
    if (isBlank(first)) {
        stream.finish(Outcome::PresentationError, inputBlankInsteadOfValueMessage(name, first));
    }
    stream.pushBack(first);
    int last = endOfData;
    const TokenPrefix token = readTokenPrefix([&stream, &last] {
        last = stream.readByte();
        return last;
    });
    // A truncated token is no 32-bit integer, so `last` is a terminator whenever the value
    // passes.
    const CountReading reading = classifyCount(token);
    switch (reading.kind) {
        case CountKind::Value:
            break;
        case CountKind::NotInteger:
            stream.finish(Outcome::PresentationError,
                          inputNotIntegerMessage(name, quoteToken(token)));
        case CountKind::NotInt32:
            stream.finish(Outcome::PresentationError,
                          inputNotInt32Message(name, quoteToken(token)));
    }
    if (reading.value < lowest || reading.value > highest) {
        stream.finish(Outcome::PresentationError,
                      inputRangeMessage(name, reading.value, lowest, highest));
    }
    return {reading.value, last};
}

// The values of a test are separated by one single space.
void expectSeparator(InStream& stream, const char* name, int terminator) {
    if (terminator != space) {
        stream.finish(Outcome::PresentationError, inputSeparatorMessage(name, terminator));
    }
}

}  // namespace

Load readTestInput(InStream& stream) {
    Load load;
    const Value n = readValue(stream, unitsName, task::minLoad, task::maxLoad);
    expectSeparator(stream, unitsName, n.terminator);
    const Value large = readValue(stream, largePriceName, task::minSmallPrice, task::maxLargePrice);
    expectSeparator(stream, largePriceName, large.terminator);
    const Value small = readValue(stream, smallPriceName, task::minSmallPrice, large.value - 1);
    load.units = n.value;
    load.largePrice = large.value;
    load.smallPrice = small.value;

    // The line ends with CR LF exactly: no LF alone, no blank before it.
    if (small.terminator != carriageReturn || stream.readByte() != lineFeed) {
        stream.finish(Outcome::PresentationError, inputLineEndMessage());
    }
    // Then the real end of the data: whatever follows is shown, blanks included.
    const int after = stream.readByte();
    if (after != endOfData) {
        TokenPrefix extra;
        int byte = after;
        while (byte != endOfData && extra.bytes.size() < keptTokenBytes) {
            extra.bytes.push_back(char(byte));
            byte = stream.readByte();
        }
        extra.truncated = byte != endOfData;
        stream.finish(Outcome::PresentationError, inputExtraDataMessage(quoteToken(extra)));
    }
    return load;
}

}  // namespace checker
