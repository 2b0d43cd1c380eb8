#pragma once
// The body of the program: module start, startup, the run and an orderly stop.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "channels/frequency_plan.h"
#include "files/data_file_names.h"
#include "link/serial_driver.h"
#include "messages/help_viewer.h"
#include "messages/key_reader.h"
#include "messages/message_store.h"
#include "messages/status_line.h"
#include "params/field_runner.h"
#include "params/radio_image.h"
#include "params/working_copies.h"
#include "platform/clock.h"
#include "platform/files/backups_folder.h"
#include "platform/files/dos_files.h"
#include "platform/serial/serial_port.h"
#include "platform/terminal/console.h"
#include "print/printer_queue.h"
#include "shell/configuration.h"
#include "shell/printer_devices.h"
#include "shell/program_windows.h"
#include "shell/top_line.h"
#include "shell/window_layout.h"
#include "windows/edit_state.h"
#include "windows/window_manager.h"

namespace pelkova {

// What the program runs on: the terminal, the clock, the file system and the
// settings of the environment.
struct Host {
  Console& console;
  const Clock& clock;
  const DosFiles& files;
  std::function<const char*(const char*)> getenv;
};

class Program {
 public:
  // program_path: the running executable, named PELKOVA.EXE when it is pelkova.
  Program(const Host& host, std::string program_path, std::vector<std::string> arguments);

  // False only when the message file cannot be loaded. On a console that
  // cannot run (Console::Problem), which refuses the start, the configuration
  // is not taken up, so that nothing is written.
  bool Startup();
  // Runs until the user quits, then stops in order. A HostShutdown from a
  // wait (a hang-up or a termination) goes on to the caller once the
  // unsaved work is in PELKOVA.SAV.
  void Run();

  WindowManager& Windows() { return windows_; }
  MessageStore& Messages() { return messages_; }
  StatusLine& Status() { return status_; }
  HelpViewer& Help() { return help_; }
  RadioImage& Image() { return image_; }
  WorkingCopies& Working() { return working_; }
  const ProgramWindows& ProgramWindowSet() const { return program_windows_; }

  PrinterQueue& Printer() { return printer_; }
  Configuration& Config() { return configuration_; }
  const DataFileNames& Names() const { return names_; }
  // Where each report went and what could not be printed, for standard error at exit.
  std::vector<std::string> PrinterReport() const;
  // Where the unsaved work of a run told to end went, or that it is lost,
  // for standard error at exit; empty when there was none.
  const std::vector<std::string>& SavedWorkNotes() const { return saved_work_notes_; }

  // One turn of the background work of every wait: the clock on the top
  // line, the end of a notice whose time is up, and one character to the
  // printer.
  void IdleStep();

 private:
  Window& CreateWindowFrom(const WindowLayout& layout);
  void CreateWindows();
  // The configuration of the current directory, else the one beside the
  // program, else the installed one; without any, the cleared record is
  // saved for the next start.
  void LoadConfiguration();
  void SaveConfiguration();
  // Blocks until a key, the clock's next second, the printer, or what extra asks for.
  void WaitForWork(const WaitRequest& extra = {});
  void Stop();
  void SaveUnsavedWork(const std::vector<uint8_t>& data_file);

  Console& console_;
  const Clock& clock_;
  const DosFiles& files_;
  std::function<const char*(const char*)> getenv_;
  BackupsFolder backups_;
  std::string program_path_;
  std::vector<std::string> arguments_;
  EditState edit_;
  WindowManager windows_;
  MessageStore messages_;
  StatusLine status_;
  TopLine top_line_;
  HelpViewer help_;
  KeyReader keys_;
  ProgramWindows program_windows_;
  RadioImage image_;
  WorkingCopies working_;
  FrequencyPlan plan_;
  ControlMode control_mode_ = ControlMode::kC;
  DataFileNames names_;
  PrinterDevices printer_devices_;
  PrinterQueue printer_;
  Configuration configuration_;
  DeviceSerialPorts serial_ports_;
  SerialDriver serial_;
  std::vector<std::string> saved_work_notes_;
};

}  // namespace pelkova
