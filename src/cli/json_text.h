#pragma once
// JSON for the verbs' --json output: strings written with their escapes.

#include <string>
#include <string_view>

namespace pelkova {

// The text as a JSON string, quotes included.
std::string JsonString(std::string_view text);

}  // namespace pelkova
