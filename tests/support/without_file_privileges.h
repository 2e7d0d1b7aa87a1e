// SPDX-License-Identifier: GPL-3.0-or-later
// Lets a test see file permissions the way an ordinary user does, also when the tests run as
// root (as in CI), where a device with mode 000 would open anyway.
#pragma once

// While it lives, this thread's file accesses are checked as user "nobody" when the process
// runs as root (the file-system user id is switched, which drops root's override of file
// permissions); as an ordinary user nothing changes. Files the code under test needs besides
// the one it must be refused have to be readable by others.
class WithoutFilePrivileges {
  public:
    WithoutFilePrivileges();
    ~WithoutFilePrivileges();
    WithoutFilePrivileges(const WithoutFilePrivileges&) = delete;
    WithoutFilePrivileges& operator=(const WithoutFilePrivileges&) = delete;

  private:
    bool switched_ = false;
};
