/*
 * Turns an error code into the report the user sees. FormatError fetches the wording through
 * ErrorText, which searches a constant table, and adds the source line for the codes that have
 * one.
 */
#include "messages/msgcomp/compiler_errors.h"

#include <array>
#include <utility>

namespace pelkova::msgcomp {
namespace {

// Codes from here on get the line number and a line end; a new code that concerns no source line
// has to stay below it.
constexpr int kFirstSourceError = 10;

constexpr std::array<std::pair<int, std::string_view>, 18> kErrorTexts = {{
    {kNoSourceName, "no source filename specified"},
    {kSourceNotFound, "source file not found"},
    {kDestinationNotCreated, "error opening destination file"},
    {kIllegalFileName, "illegal filename specified"},
    {kSameFile, "source and destination same file"},
    {kInputLineTooLong, "Input line too long"},
    {kMessageTooLong, "Message line too long"},
    {kNoMessageNumber, "No message number specified"},
    {kWrongNumberCharacter, "Wrong character found in message number"},
    {kNumberTooLarge, "Message number too large"},
    {kNumberUnfinished, "Unexpected end of message number"},
    {kNoHypertextIndex, "No hypertext index specified"},
    {kWrongDigit, "Number specified contains wrong characters"},
    {kHypertextIndexTooLarge, "Hypertext index too large"},
    {kNoControlCharacter, "No control character specified"},
    {kControlCharacterTooLarge, "Control character value too large"},
    {kSymbolsMixedUp, "Control symbols mixed up"},
    {kNumberAlreadyUsed, "Message number already used"},
}};

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run. A code without an
// entry, kNoError among them, gives an empty text.
std::string_view ErrorText(int code) {
  for (const auto& [known, text] : kErrorTexts) {
    if (known == code) return text;
  }
  return "";
}

std::string FormatError(int code, uint32_t line) {
  std::string report = "Error [" + std::to_string(code) + "]: ";
  report += ErrorText(code);
  if (code >= kFirstSourceError) report += " (Line#" + std::to_string(line) + ")\n";
  return report;
}

}  // namespace pelkova::msgcomp
