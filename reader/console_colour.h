// Colour of the text on standard output. Attributes are console text attributes: 1 blue, 2 green,
// 4 red, 8 intensity; 7 is the normal colour.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

inline constexpr int kNormalColour = 7;
inline constexpr int kLightRed = 12;
inline constexpr int kLightGreen = 10;
inline constexpr int kYellow = 14;

// Sets the colour of what standard output shows next: through the console where there is one,
// through escape sequences when standard output is a terminal, and not at all when it is a file
// or a pipe (nothing is written then).
void setConsoleColour(int attribute);

// Writes `text` whole (NUL bytes included) to standard output in `attribute`, then returns to the
// normal colour.
void writeColoured(int attribute, const std::string& text);

// The same for a text made of parts, written one after another without being joined.
void writeColoured(int attribute, std::initializer_list<std::string_view> parts);

// Writing a text in parts, in the colour set last: writeText for each part, then endText before
// anything else is written to standard output. writeColoured is made of these.
void writeText(std::string_view part);
void endText();
