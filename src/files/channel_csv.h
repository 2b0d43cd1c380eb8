#pragma once
// The channel list as CSV, as spreadsheets keep it: a header row of the
// channel keys of the text form, a row per channel; frequencies in MHz with
// the decimals that write them exactly, the other values and the stored
// bits as the text form writes them. Read into a base image: the columns
// are found by name in any order, a column left out keeps the base's
// values, the groups and the general parameters stay the base's, and the
// group list is rebuilt as storing a channel rebuilds it. Pure.

#include <string>
#include <string_view>

#include "files/text_form.h"

namespace pelkova {

std::string WriteChannelCsv(const RadioImage& image, const FieldMaskBits& mask, const MessageStore& messages);

// The faults name the CSV row and the column (TextFault::line and key); the
// notes include the columns no channel value has, which are left out.
TextFormRead ReadChannelCsv(std::string_view text, const RadioImage& base, const FieldMaskBits& base_mask,
                            const MessageStore& messages);

}  // namespace pelkova
