// Showing a word of the user's on one line.
#pragma once

#include <string>
#include <string_view>

// The word as one line shows it unambiguously: control bytes, DEL, blanks
// and the backslash become \xHH escapes; any other byte stays as it is.
std::string ZYNEscOneLineWord(std::string_view iWord);
