// Every text that the reading library puts into a verdict line, in one place.
#pragma once

namespace messages {

// Line structure and the end of the file.
inline constexpr char kExpectedLineEnd[] = "Expected EOLN";
inline constexpr char kExpectedFileEnd[] = "Expected EOF";

// A byte other than the expected one. A CR or LF is shown by its code ("#13"), any other byte as
// itself between quotes.
inline constexpr char kUnexpectedCharacter[] = "Unexpected character ";
inline constexpr char kUnexpectedCharacterQuoted[] = "Unexpected character '";
inline constexpr char kByteCodeMark[] = "#";
inline constexpr char kButQuote[] = ", but '";
inline constexpr char kQuoteButQuote[] = "', but '";
inline constexpr char kQuoteExpected[] = "' expected";

// Tokens.
inline constexpr char kTokenExpectedAtEnd[] = "Unexpected end of file - token expected";
inline constexpr char kTokenExpectedAtBlank[] = "Unexpected white-space - token expected";
inline constexpr char kTokenTooLargeForMemory[] = "Not enough memory to hold the token";

// Integers: the rejected token is quoted whole between the prefix and kFoundSuffix.
inline constexpr char kExpectedInteger[] = "Expected integer, but \"";
inline constexpr char kExpectedInt64[] = "Expected int64, but \"";
inline constexpr char kExpectedInt32[] = "Expected int32, but \"";
inline constexpr char kFoundSuffix[] = "\" found";

// Range checks, unnamed and named.
inline constexpr char kRangeInteger[] = "Integer ";
inline constexpr char kRangeViolates[] = " violates the range [";
inline constexpr char kRangeNamedInteger[] = "Integer parameter [name=";
inline constexpr char kRangeEqualsTo[] = "] equals to ";
inline constexpr char kRangeNamedViolates[] = ", violates the range [";
inline constexpr char kRangeSeparator[] = ", ";
inline constexpr char kRangeClose[] = "]";

// Binding a stream to a named file.
inline constexpr char kCannotOpenFile[] = "Cannot open file \"";
inline constexpr char kCannotOpenFileSuffix[] = "\"";

// The name of a stream, appended when a failure on a non-output stream becomes FAIL.
inline constexpr char kStreamNameOpen[] = " (";
inline constexpr char kStreamNameClose[] = ")";
inline constexpr char kStandardInputName[] = "stdin";

// Outcome words, each with its trailing blank.
inline constexpr char kWordOk[] = "OK ";
inline constexpr char kWordWrongAnswer[] = "WA ";
inline constexpr char kWordPresentationError[] = "PE ";
inline constexpr char kWordFail[] = "FAIL ";

}  // namespace messages
