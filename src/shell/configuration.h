#pragma once
// The program configuration in use: its record, the file PELKOVA.CFG it is
// loaded from and saved to, and the settings it hands to the rest of the
// program (the data file mask, the printer device).

#include <string_view>

#include "files/data_file_names.h"
#include "forms/message_box.h"
#include "messages/message_store.h"
#include "platform/files/dos_files.h"
#include "print/channel_report.h"
#include "print/printer_queue.h"
#include "shell/config_record.h"
#include "shell/printer_devices.h"
#include "windows/edit_state.h"

namespace pelkova {

inline constexpr std::string_view kConfigFileName = "PELKOVA.CFG";

// What the file at path holds: a shorter file gives the bytes it has and
// zeros after them, a longer one its first 384 bytes. The record is
// untouched when the file cannot be read.
int ReadConfigFile(const DosFiles& files, std::string_view path, ConfigRecord& record);

// The printer strings and the page length the channel report prints with.
ReportSettings ReportSettingsOf(const ConfigRecord& record);

class Configuration {
 public:
  Configuration(const DosFiles& files, const MessageStore& messages, const EditState& edit, PrinterQueue& printer,
                PrinterDevices& devices, DataFileNames& names);

  // Clears the record, then takes what the file holds: a shorter file gives
  // the bytes it has and zeros after them, a longer one its first 384 bytes.
  // Applies the record either way. True when the file was read.
  bool LoadConfig(std::string_view path);
  // As LoadConfig, except that a file that cannot be read leaves the record
  // in use as it was.
  bool ReloadConfig(std::string_view path);
  // Writes the record to PELKOVA.CFG in the current directory, in place of
  // the old file only once all of it is written. A failure is shown by its
  // message and tried again until it works or the user answers A. True when
  // the file was written.
  bool SaveConfig(MessageBoxes& boxes);
  // The mask goes to the data file selector; the printer queue prints on the
  // port chosen (a choice that names no port leaves the device as it was).
  void ApplyConfig();
  // A mask the user typed for loading, kept for the next start.
  void StoreDataFileMask(std::string_view mask);

  ConfigRecord& Record() { return record_; }
  const ConfigRecord& Record() const { return record_; }
  // The record must be saved at the end of the run.
  bool ConfigChanged() const { return changed_; }
  void MarkChanged() { changed_ = true; }

  uint8_t SerialPortChoice() const { return record_[config::kSerialPortChoice]; }
  uint8_t PrinterPortChoice() const { return record_[config::kPrinterPortChoice]; }

 private:
  int WriteConfigFile() const;

  const DosFiles& files_;
  const MessageStore& messages_;
  const EditState& edit_;
  PrinterQueue& printer_;
  PrinterDevices& devices_;
  DataFileNames& names_;
  ConfigRecord record_{};
  bool changed_ = false;
};

}  // namespace pelkova
