#pragma once
// The link's backups in the backups folder: an image as a data file with the
// template's field mask, the raw memory of a radio without one as it came.

#include <string>

#include "link/link_backups.h"
#include "platform/clock.h"
#include "platform/field_mask.h"
#include "platform/files/backups_folder.h"
#include "platform/files/file_calls.h"

namespace pelkova {

// mask and calls are used at each backup, so they must outlive what this
// returns; the backups are written through calls, as the program's other
// files are. A label goes into the name before the kind
// ("...-TAXI7-before-program.DAT"), so that backups of several radios made
// in one second tell them apart.
LinkBackups BackupsIn(const BackupsFolder& folder, const Clock& clock, const FieldMaskBits& mask,
                      const FileCalls& calls, const std::string& label = {});

}  // namespace pelkova
