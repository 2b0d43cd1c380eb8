#pragma once
// The verbs on files: show, export, import and diff. Each side of them is a
// data file or a text form (diff's also the radio); import also takes a
// CSV channel list.

#include <string>

#include "cli/radio_session.h"
#include "cli/verb_host.h"

namespace pelkova {

struct ShowOptions {
  std::string file;
};
int RunShow(const VerbHost& host, const ShowOptions& options);

struct ExportOptions {
  std::string file;
  std::string output;  // empty: standard output
  bool csv = false;    // the channel list as CSV instead of the text form
};
int RunExport(const VerbHost& host, const ExportOptions& options);

struct ImportOptions {
  std::string source;  // a text form or a CSV channel list
  std::string output;  // the data file written
  std::string base;    // empty: a fresh image
  bool quiet = false;
};
int RunImport(const VerbHost& host, const ImportOptions& options);

struct DiffOptions {
  std::string first;  // each side also "radio"
  std::string second;
  bool json = false;
  LinkOptions link;  // quiet: the exit status alone
};
// Done when the two are the same, a negative answer when they differ.
int RunDiff(const VerbHost& host, const DiffOptions& options);

}  // namespace pelkova
