/*
 * Writes text as a quoted JSON string, escaping quotes, backslashes and control characters.
 */
#include "cli/json_text.h"

#include <cstdio>

namespace pelkova {

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\n': json += "\\n"; break;
      case '\r': json += "\\r"; break;
      case '\t': json += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          json += escaped;
        } else {
          json += c;  // UTF-8 passes as it is
        }
    }
  }
  return json + "\"";
}

}  // namespace pelkova
