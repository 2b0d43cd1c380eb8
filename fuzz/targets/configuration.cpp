// The program configuration PELKOVA.CFG as the start loads and applies it,
// then stepped through on the configuration screen and saved from there.
// The record is what the file holds, its settings are applied within their
// rooms, and a save gives back every byte the screen did not change.
// Links: pelkova_shell

#include <algorithm>
#include <memory>

#include "forms/choice_input.h"
#include "fuzz/support/fuzz_target.h"
#include "platform/printer/capture_printer.h"
#include "platform/terminal/memory_console.h"
#include "print/channel_report.h"
#include "print/control_string.h"
#include "shell/config_screen.h"
#include "shell/window_layout.h"

namespace pelkova::fuzz {
namespace {

// Message numbers of the two port choice lists, and the item width ChoiceCount divides them by.
constexpr int kSerialPortItems = 21;
constexpr int kPrinterPortItems = 22;
constexpr int kChoiceWidth = 4;

Window& CreateWindowFrom(WindowManager& windows, const MessageStore& messages, const WindowLayout& layout) {
  return windows.CreateWindow(layout.x, layout.y, layout.width, layout.height,
                              messages.MessageText(layout.title_message));
}

}  // namespace

int FuzzConfiguration(const uint8_t* data, size_t size) {
  const testing::TempDirectory& scratch = ScratchDirectory();
  // The input becomes the configuration file itself; the save made on the screen later writes to
  // the same name.
  scratch.WriteFile(kConfigFileName, std::vector<uint8_t>(data, data + size));
  const DosFiles files(scratch.Path().string());
  MessageStore messages = ShippedMessages();
  MemoryConsole console;
  WindowManager windows(console);
  StatusLine status(messages, console.Video(), windows.Monochrome());
  EditState edit;
  HelpViewer help(windows, messages, status, edit);
  help.Start(CreateWindowFrom(windows, messages, kHelpWindowLayout));
  KeyReader keys(console, status, help, edit, {[] {}, [&console] { console.Wait({}); }});
  FieldEditors fields(windows, keys, edit);
  MessageBoxes boxes(windows, keys, status, edit, messages, CreateWindowFrom(windows, messages, kMessageBoxLayout));
  // Every device name yields a capturing printer, so whatever port the record chooses, no real one
  // is opened.
  PrinterDevices devices([](std::string_view) { return std::make_unique<CapturePrinter>(); });
  PrinterQueue printer;
  DataFileNames names;
  Configuration configuration(files, messages, edit, printer, devices, names);

  Expect(configuration.LoadConfig(kConfigFileName), "a configuration file loads");
  // The expected record is built apart from the loader: a 3-byte input gives those 3 bytes and
  // then zeros, and bytes past kConfigSize are ignored.
  ConfigRecord file{};
  std::copy_n(data, std::min(size, kConfigSize), file.begin());
  // A reference, so the checks after the screen has run see the edited record, while file keeps
  // the bytes as loaded.
  const ConfigRecord& record = configuration.Record();
  Expect(record == file, "the record is the file's first bytes, zeros after a short file");
  Expect(names.DataFileMask.size() <= config::kDataFileMaskLength, "the data file mask keeps to its room");
  // Both sides must agree: a device is set exactly when the chosen byte has a device name.
  Expect((printer.Device() != nullptr) == !PrinterDeviceName(record[config::kPrinterPortChoice]).empty(),
         "the printer port chosen is the printer's, and no other choice names one");
  const ReportSettings settings = ReportSettingsOf(record);
  for (const std::string& text :
       {settings.printer_start, settings.value_start, settings.value_end, settings.printer_end}) {
    Expect(text.size() <= config::kReportTextLength, "a printer string keeps to its room");
    // The result is dropped; the call only runs the decoder over whatever bytes the record holds.
    DecodeControlString(text);
  }
  Expect(ReportPageLength(settings.page_length) >= kShortestPage, "a report page holds its header");

  // Down to the two port choices, one step on each, then a save from the
  // first printer string and out.
  ConfigScreen screen(windows, fields, boxes, status, messages, edit,
                      CreateWindowFrom(windows, messages, kConfigLayout), configuration);
  // Nothing feeds the console once Run has started, so the keys are queued first. Right steps one
  // choice and Left the other, which exercises both directions.
  for (const KeyCode key : {key::kEnter, key::kEnter, key::kRight, key::kEnter, key::kLeft, key::kEnter, key::kF2,
                            key::kSpace, key::kEsc}) {
    console.PushKeyCode(key);
  }
  screen.Run();
  Expect(console.KeysLeft() == 0, "the screen takes every key up to Esc");
  // The file may hold any byte here, such as 255, so a step must also bring a choice from outside
  // the list back to an index below its count.
  Expect(record[config::kSerialPortChoice] < ChoiceCount(messages.MessageText(kSerialPortItems), kChoiceWidth) &&
             record[config::kPrinterPortChoice] < ChoiceCount(messages.MessageText(kPrinterPortItems), kChoiceWidth),
         "a stepped choice is an item of its list");
  for (size_t at = 0; at < kConfigSize; ++at) {
    // The keys step these two bytes, so they may differ from the file; the range check above
    // covers them instead.
    if (at == config::kSerialPortChoice || at == config::kPrinterPortChoice) continue;
    Expect(record[at] == file[at], "the screen changes only what was edited");
  }
  const std::vector<uint8_t> saved = scratch.ReadFile(kConfigFileName);
  // The comparison includes the length, so even a file that started out shorter or longer than the
  // record must now be exactly as long.
  Expect(std::ranges::equal(saved, record), "a save writes the record as it stands");
  return 0;
}

}  // namespace pelkova::fuzz
