// SPDX-License-Identifier: GPL-3.0-or-later
// Switches the file-system user id of the calling thread to "nobody" and back.
#include "without_file_privileges.h"

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

constexpr uid_t NOBODY = 65534;

} // namespace

WithoutFilePrivileges::WithoutFilePrivileges() {
    if (geteuid() == 0) {
        setfsuid(NOBODY);
        switched_ = setfsuid(static_cast<uid_t>(-1)) == NOBODY;
    }
}

WithoutFilePrivileges::~WithoutFilePrivileges() {
    if (switched_)
        setfsuid(0);
}
