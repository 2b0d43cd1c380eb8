#pragma once
// The verbs on the radio: read, program and verify, the radio as a side of
// diff, and the list of serial ports.

#include <string>

#include "cli/radio_session.h"
#include "cli/verb_files.h"
#include "cli/verb_host.h"
#include "messages/message_store.h"

namespace pelkova {

// The side of diff that names the radio itself; a file of that name is ./radio.
inline constexpr std::string_view kRadioSide = "radio";

struct ReadOptions {
  LinkOptions link;
  std::string output;  // empty: radio-YYYYMMDD-HHMMSS.DAT
};
int RunRead(const VerbHost& host, const ReadOptions& options);

struct ProgramOptions {
  LinkOptions link;
  std::string file;
  bool yes = false;  // no question
  bool backup = true;
  ProgramChoices choices;
};
// A negative answer to the question is a negative answer of the verb.
int RunProgram(const VerbHost& host, const ProgramOptions& options);

struct VerifyOptions {
  LinkOptions link;
  std::string file;
  bool json = false;
};
// Done when the radio holds what the file does (its programming date
// aside), a negative answer when a value differs.
int RunVerify(const VerbHost& host, const VerifyOptions& options);

struct PortsOptions {
  bool json = false;
};
int RunPorts(const VerbHost& host, const PortsOptions& options);

// A side of diff: the radio, read as read reads it, or a file.
ImageFile LoadSide(const VerbHost& host, const MessageStore& messages, const LinkOptions& link, std::string_view side);

}  // namespace pelkova
