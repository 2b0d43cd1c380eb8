/*
 * Moves the configuration between its file, the record in memory and the parts of the program that
 * use it. A load fills the record, applies it and only then clears the changed flag; a save writes
 * the record out and repeats on failure until it works or the user gives up. The objects passed to
 * the constructor are held by reference, so they must outlive the Configuration.
 */
#include "shell/configuration.h"

#include "platform/files/dos_path.h"
#include "platform/num_str.h"

namespace pelkova {

Configuration::Configuration(const DosFiles& files, const MessageStore& messages, const EditState& edit,
                             PrinterQueue& printer, PrinterDevices& devices, DataFileNames& names)
    : files_(files), messages_(messages), edit_(edit), printer_(printer), devices_(devices), names_(names) {}

int ReadConfigFile(const DosFiles& files, std::string_view path, ConfigRecord& record) {
  DosFile file;
  int result = files.OpenRead(path, file);
  if (result != kDosOk) return result;
  // The read goes into a zeroed scratch record, so a failed read leaves the caller's record alone
  // and a short file gets its trailing zeros. That is why count is not looked at.
  ConfigRecord read{};
  size_t count = 0;
  result = file.Read(read, count);
  file.Close();
  if (result == kDosOk) record = read;
  return result;
}

bool Configuration::LoadConfig(std::string_view path) {
  record_.fill(0);
  const bool loaded = ReadConfigFile(files_, path, record_) == kDosOk;
  // After a failed read the record is all zeros, so this empties the mask and selects the device
  // of printer choice 0.
  ApplyConfig();
  changed_ = false;
  return loaded;
}

bool Configuration::ReloadConfig(std::string_view path) {
  if (ReadConfigFile(files_, path, record_) != kDosOk) return false;
  ApplyConfig();
  changed_ = false;
  return true;
}

int Configuration::WriteConfigFile() const {
  DosFile file;
  int result = files_.Create(kConfigFileName, file);
  // A failed write skips Close, so the partly written file never replaces the old one.
  if (result == kDosOk) result = file.Write(record_);
  // Only a successful close puts the new file in place of the old one.
  if (result == kDosOk) result = file.Close();
  return result;
}

bool Configuration::SaveConfig(MessageBoxes& boxes) {
  for (;;) {
    const int result = WriteConfigFile();
    if (result == kDosOk) return true;
    boxes.MessageBox(messages_.MessageText(ConfigSaveErrorMessage(result)), box_mode::kAnyKey);
    // DosUpper lets a small a abandon as well. After any other key the next round creates the file
    // anew and writes the whole record again.
    if (DosUpper(edit_.BoxKey) == 'A') return false;
  }
}

void Configuration::ApplyConfig() {
  names_.DataFileMask = ConfigString(record_, config::kDataFileMask, config::kDataFileMaskLength);
  const std::string_view device = PrinterDeviceName(record_[config::kPrinterPortChoice]);
  if (!device.empty()) printer_.SetDevice(devices_.Device(device));
}

void Configuration::StoreDataFileMask(std::string_view mask) {
  SetConfigString(record_, config::kDataFileMask, config::kDataFileMaskLength, mask);
  changed_ = true;
}

ReportSettings ReportSettingsOf(const ConfigRecord& record) {
  auto text = [&record](size_t i) {
    return ConfigString(record, config::kReportText.at(i), config::kReportTextLength);
  };
  return {text(0), text(1), text(2), text(3), ConfigNumber(record, config::kPageLength)};
}

}  // namespace pelkova
