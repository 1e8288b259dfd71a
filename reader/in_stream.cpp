// Construction of a stream and the three global streams.
#include "reader/in_stream.h"

InStream::InStream()
    : handle(nullptr),
      streamName(),
      role(StreamMode::Input),
      isOpen(false),
      onStandardHandle(false),
      strictMode(false) {}

// Defined together, so they are constructed in this order and destroyed in the reverse one.
InStream inputStream;
InStream outputStream;
InStream answerStream;
