// Outside text (a command-line argument, a file name) as it may appear
// inside one line of a message.
#pragma once

#include <string>

// `text` with control bytes and the backslash written as escapes, so that no
// argument or file name can break the line or pass for another.
std::string printable(const std::string& text);
