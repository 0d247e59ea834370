// Text that came from a file (a key of a scenario, the code of a picture
// format), made safe to quote in a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace vellicor {

// Printable ASCII stays as it is, except the backslash and the double quote,
// which get a backslash; a line feed, carriage return and tab become \n, \r
// and \t, every other byte (controls, NUL, anything above 0x7E) \xHH. The
// result is one line of plain ASCII that never drives a terminal, whatever
// the bytes were.
std::string EscapeText(std::string_view bytes);

}  // namespace vellicor
