#pragma once
// The editors of the parameter screen's fields. Each one serves both passes
// of the screen with the same call: in the display pass it shows the value
// (and writes back its normalised form), in the edit pass it also lets the
// user change it through the field input and writes the result into the
// working copy. No editor moves between fields: the key that ended the input
// stays in LastKey for the screen to act on.
//
// The editors write into the current window at the given column and row, in
// the attribute the screen has chosen. Where an entry is left as it was (or
// Esc is pressed) the stored value stays, even one the display would not
// round-trip.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "forms/field_input.h"
#include "forms/yes_no_question.h"
#include "messages/message_store.h"
#include "params/radio_image.h"
#include "params/working_copies.h"
#include "windows/edit_state.h"
#include "windows/window_manager.h"

namespace pelkova {

// Width of a value with its unit.
inline constexpr int kValueWidth = 9;
inline constexpr int kModelMessage = 179;
inline constexpr int kFrequencyPlanMessage = 160;
inline constexpr int kChoicePairMessage = 189;
// Asks before a change of plan or band throws all channel frequencies away.
inline constexpr int kClearFrequenciesQuestion = 132;

class ParameterEditors {
 public:
  // What some editors do to state outside the working copies.
  struct Hooks {
    // Copies group record index (0-based) of the image into WorkingGroup.
    std::function<void(int index)> load_group;
    // Every channel of the image and the working channel loses its frequencies.
    std::function<void()> clear_all_frequencies;
    // The working copies changed behind the screen: draw every field again.
    std::function<void()> request_redraw;
  };

  ParameterEditors(WindowManager& windows, FieldEditors& fields, YesNoQuestion& question, const MessageStore& messages,
                   EditState& state, WorkingCopies& working, const RadioImage& image, Hooks hooks);

  // A whole byte shown as Nearest(byte x scale) and the unit; an entry n is
  // stored as Nearest(n / scale) within min..max.
  void ScaledByteEditor(int col, int row, int min, int max, double scale, uint8_t& byte, std::string_view unit);
  // The bits under mask (shift: the position of its lowest bit), shown as a
  // count of steps and edited like a scaled byte.
  void BitFieldEditor(int col, int row, int min, int max, int step, uint8_t mask, int shift, uint8_t& byte,
                      std::string_view unit);
  // The bits under mask select an item (width characters) of the message.
  void ChoiceEditor(int col, int row, int width, int message, uint8_t mask, uint8_t& byte);
  // The bits under mask in units of scale, shown with one decimal.
  void TenthsEditor(int col, int row, int min, int max, uint8_t mask, int shift, double scale, uint8_t& byte,
                    std::string_view unit);
  // The tone divider of field in a working copy, shown and typed as a tone of 15.4 to 250.3 Hz.
  void HeaderToneEditor(int col, int row, std::span<uint8_t> copy, const BitField& field, std::string_view unit);
  // The tone divider of field in a working copy, shown and typed as a tone of 300 to 3000 Hz.
  void GroupToneEditor(int col, int row, std::span<uint8_t> copy, const BitField& field, std::string_view unit);
  // The 16-bit number of field in a working copy.
  void WordNumberEditor(int col, int row, std::span<uint8_t> copy, const BitField& field);
  // The four decimal digits in the nibbles of field in a working copy.
  void DigitCodeEditor(int col, int row, std::span<uint8_t> copy, const BitField& field);
  // The power-on channel of the working header: a channel number of the
  // image, or "Save" (the channel last used) for anything but a number.
  void PowerOnChannelEditor(int col, int row);
  // The working channel's group, 1 to NG; choosing another one loads it.
  void ChannelGroupEditor(int col, int row);
  // The radio model. A committed change of any choice on the screen makes
  // the edit pass start a display pass, which resume_field makes end where
  // the model field was.
  void ModelEditor(int col, int row, int& resume_field);
  // The frequency plan selector; while any channel has a frequency a change
  // must be confirmed, and clears every frequency.
  void FrequencyPlanEditor(int col, int row);
  // The twelve-item choice split over the group's number (bits 5-7 of byte
  // 20, 0 to 5) and its R flag (bit 0 of byte 6, adding 6).
  void ChoicePairEditor(int col, int row);

 private:
  // value, a blank and the unit in kValueWidth columns.
  void ShowValue(int col, int row, std::string_view value, std::string_view unit);
  // Keeps the unit in sight at the right of the field while the number is typed.
  void WriteUnitColumn(int col, int row, std::string_view unit);
  bool AnyFrequencyStored() const;

  WindowManager& windows_;
  FieldEditors& fields_;
  YesNoQuestion& question_;
  const MessageStore& messages_;
  EditState& state_;
  WorkingCopies& working_;
  const RadioImage& image_;
  Hooks hooks_;
};

}  // namespace pelkova
