#pragma once
// The files of the program that it looks for where it lives: the message
// file and the configuration, each in the places the program searches, in
// the order it searches them. The full-screen program and the command line
// find the same files.

#include <string>
#include <string_view>
#include <vector>

#include "messages/message_store.h"
#include "shell/config_record.h"

namespace pelkova {

inline constexpr std::string_view kMessageFileName = "PELKOVA.MSG";

std::vector<std::string> MessageFilePlaces(std::string_view program_path);
// The current directory first, then the places beside the program.
std::vector<std::string> ConfigFilePlaces(std::string_view program_path);

// The message file from the first place that holds one; false when none does.
bool LoadProgramMessages(MessageStore& messages, std::string_view program_path);
// The configuration from the first place that holds one, as the program
// loads it; false, with the record cleared, when none does.
bool ReadProgramConfig(const DosFiles& files, std::string_view program_path, ConfigRecord& record);

}  // namespace pelkova
