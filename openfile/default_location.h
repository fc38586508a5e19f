// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace openfile {

// The folder the open-file window starts in when none is saved or the saved one is gone:
// the user's music folder where it exists, else the home folder, else "/".
[[nodiscard]] QString DefaultFolder();

} // namespace openfile
