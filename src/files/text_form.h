#pragma once
// The text form of an image: a UTF-8 text that holds an image and its
// template completely, for reading, editing and keeping under version
// control. Pure: an image in, text out; text and a base image in, an image
// or the faults of the text out.
//
//   # pelkova 2.01 text form: ...         comments run from "#" to the line end
//   [general]                             the header: key = value, as the
//   radio_model = Std   # Radio model     screen shows it, with its unit
//   frequency_band = 1                    the values no field shows
//   tx_plan_base = 0x5A
//   rx_plan_base = 0x4D
//   other_bits = 27:0x80 34:0x08          bits no value covers: byte:bits
//   [template]
//   locked = pin_code                     one line per field the template locks
//   [group 1] ... [group NG]              the fields of each group, and other_bits
//   [channels]
//   ch | tx_frequency | rx_frequency ...  a table: a row of keys, a row per channel
//
// A value whose text does not fix the stored bits is followed by them,
// "[raw 0x..]". A key left out takes its value from the base image; the
// plan bases and the band, left out, follow the channels as the screen's
// first entry would. The group list is rebuilt as storing a channel does,
// unless [general] says "group_list = kept": an image whose groups are not
// what the store would make of them is written so.

#include <string>
#include <string_view>
#include <vector>

#include "files/text_form_syntax.h"
#include "messages/message_store.h"
#include "params/radio_image.h"
#include "platform/field_mask.h"

namespace pelkova {

std::string WriteTextForm(const RadioImage& image, const FieldMaskBits& mask, const MessageStore& messages,
                          std::string_view version);

struct TextFormRead {
  RadioImage image;
  FieldMaskBits mask{};
  std::vector<TextFault> faults;   // any fault: the image is not to be used
  std::vector<std::string> notes;  // for the user: what was taken from the base, rebuilt, ...
};

TextFormRead ReadTextForm(std::string_view text, const RadioImage& base, const FieldMaskBits& base_mask,
                          const MessageStore& messages);

// Where the plan bases come from when the document gives none: as a text
// form has it, they follow the channels; a channel list read into a base
// keeps the base's wherever they hold every channel.
enum class PlanBases { kAsWritten, kKeepTheBase };

// The image a document read from a text form, or from another table of
// channels laid out as one, describes.
TextFormRead ReadImageDocument(const TextDocument& document, const RadioImage& base, const FieldMaskBits& base_mask,
                               const MessageStore& messages, PlanBases plan_bases);

// The names of the sections: the header's, each group's and the channel table's.
inline constexpr std::string_view kGeneralSection = "general";
inline constexpr std::string_view kGroupSection = "group";
inline constexpr std::string_view kChannelSection = "channels";

// A text form, not a CSV or a data file: its first line that is neither
// blank nor a comment opens a section.
bool LooksLikeTextForm(std::string_view text);

}  // namespace pelkova
