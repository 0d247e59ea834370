/*
 * Checks that EscapeText turns any bytes into one printable ASCII line: quotes and backslashes get
 * a backslash, newline, return and tab their letters, other control or non-ASCII bytes a lowercase
 * \x pair.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"

namespace vellicor {
namespace {

TEST(EscapeText, QuotedFileContentStaysOnePrintableLine) {
  const struct {
    std::string bytes, escaped;
  } cases[] = {
      {"position", "position"},
      {"a \"b\" c\\d", "a \\\"b\\\" c\\\\d"},
      {"cal\nty\r\t", "cal\\nty\\r\\t"},
      {std::string("sp\0in", 5), "sp\\x00in"},
      {"X\x1b[2J\x7f", "X\\x1b[2J\\x7f"},
      {"\xe7\x90\x83", "\\xe7\\x90\\x83"},  // UTF-8 too: plain ASCII out
      {"", ""},
  };
  for (const auto& c : cases) {
    // Traced by the escaped form, since the raw bytes could break the failure message's line.
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(EscapeText(c.bytes), c.escaped);
  }
}

}  // namespace
}  // namespace vellicor
