/*
 * Edits one frequency of the current channel as text, then redraws both directions. In the edit
 * pass the old value is decoded from the working copies, offered for editing, parsed to Hz and
 * handed to EnterFrequency; the redraw decodes the copies again. An entry in another band first
 * has to pass a yes/no question, and only a yes clears the stored frequencies. Plan, image and
 * working copies are held by reference, so changes reach the callers' objects directly.
 */
#include "channels/frequency_field.h"

#include <string>

#include "channels/frequency_text.h"

namespace pelkova {
namespace {

constexpr int kValueColumn = 24;
constexpr int kWidth = 8;
const CharacterSet kFrequencyCharacters = kDigits | CharacterSet::Of(".");

int RowOf(Direction d) { return d == Direction::kTransmit ? 0 : 1; }

// Below 1 Hz there is no frequency to show.
std::string ShownText(double hz) { return hz >= 1 ? FrequencyText(hz) : std::string(); }

}  // namespace

FrequencyField::FrequencyField(WindowManager& windows, FieldEditors& editors, MessageBoxes& boxes,
                               YesNoQuestion& question, const MessageStore& messages, EditState& state,
                               FrequencyPlan& plan, RadioImage& image, WorkingCopies& working)
    : windows_(windows),
      editors_(editors),
      boxes_(boxes),
      question_(question),
      messages_(messages),
      state_(state),
      plan_(plan),
      image_(image),
      working_(working) {}

void FrequencyField::EditFrequencyField(Direction d) {
  if (state_.EditPass) {
    const double old = DecodeWorkingFrequencies(plan_, working_)[d];
    std::string text = ShownText(old);
    editors_.FieldInput(kValueColumn, RowOf(d), kWidth, kFrequencyCharacters, text);
    if (state_.LastKey != key::kEsc) {
      // A refused text or a declined band change yields old, which is then entered again; with old
      // at 0, as in an empty channel, nothing is entered.
      const double f = ParseFrequency(text, old);
      // An empty entry changes nothing.
      if (state_.FieldChanged && f != 0) EnterFrequency(plan_, image_, working_, d, f);
    }
  }
  ShowFrequencies();
}

double FrequencyField::ParseFrequency(std::string_view text, double old) {
  const FrequencyEntry entry = ReadFrequencyEntry(text);
  if (entry.kind == FrequencyEntry::kEmpty) return 0;
  if (entry.kind == FrequencyEntry::kRefused) {
    boxes_.MessageBox(messages_.MessageText(kInvalidFrequencyMessage), box_mode::kWithCursor);
    return old;
  }
  // With kNoBand there is nothing to clear, so the first entry may pick any band without the
  // question.
  if (plan_.FrequencyBand() != kNoBand && entry.band != plan_.FrequencyBand()) {
    if (!question_.AskYesNo(kClearFrequenciesQuestion)) return old;
    ClearAllFrequencies(plan_, image_, working_);
  }
  // The band must be in the plan before EditFrequencyField passes that plan to EnterFrequency.
  plan_.SetFrequencyBand(entry.band);
  return entry.hz;
}

// The values come from the working copies afresh, so that after an entry
// they are the ones on the channel grid.
void FrequencyField::ShowFrequencies() {
  const ChannelFrequencies f = DecodeWorkingFrequencies(plan_, working_);
  windows_.WriteAt(kValueColumn, RowOf(Direction::kTransmit), kWidth, ShownText(f.transmit));
  windows_.WriteAt(kValueColumn, RowOf(Direction::kReceive), kWidth, ShownText(f.receive));
}

}  // namespace pelkova
