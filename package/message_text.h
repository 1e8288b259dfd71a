// How every folder's messages show what they name: a text in double quotes, a number with a
// fixed count of decimals. Each folder's messages.h takes these, so that all speak alike.
#pragma once

#include <cstdio>
#include <string>

namespace package::messages {

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

inline std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace package::messages
