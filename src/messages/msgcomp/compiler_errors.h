#pragma once
// The compiler's error codes and their report. Codes 1 to 5 concern the
// command line and the files; from 10 on they point at a source line.

#include <cstdint>
#include <string>
#include <string_view>

namespace pelkova::msgcomp {

enum CompilerError : int {
  kNoError = 0,
  kNoSourceName = 1,
  kSourceNotFound = 2,
  kDestinationNotCreated = 3,
  kIllegalFileName = 4,
  kSameFile = 5,
  kInputLineTooLong = 10,
  kMessageTooLong = 11,
  kNoMessageNumber = 12,
  kWrongNumberCharacter = 13,
  kNumberTooLarge = 14,
  kNumberUnfinished = 15,
  kNoHypertextIndex = 20,
  kWrongDigit = 21,
  kHypertextIndexTooLarge = 22,
  kNoControlCharacter = 24,
  kControlCharacterTooLarge = 26,
  kSymbolsMixedUp = 40,
  kNumberAlreadyUsed = 41,
};

std::string_view ErrorText(int code);

// "Error [code]: text", and for source errors " (Line#n)" and a line end.
std::string FormatError(int code, uint32_t line);

}  // namespace pelkova::msgcomp
