// SPDX-License-Identifier: GPL-3.0-or-later
// A pseudo-terminal that stands in for a serial device in tests: the code under test opens the
// slave path like a COM port, the test plays the far end on the master side.
#pragma once

#include <cstddef>
#include <string>

class PtyPair {
  public:
    // Opens a master in raw mode and keeps a slave descriptor of its own open, so the master
    // never reads EIO while the code under test has the port closed. ok() tells if it worked.
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    // The device path to open, e.g. "/dev/pts/3".
    const std::string& slavePath() const { return slavePath_; }
    int masterFd() const { return master_; }
    int slaveFd() const { return slave_; }

    // Sends bytes from the far end; true when all were written.
    bool send(const std::string& bytes);
    // Bytes that arrive at the far end: waits until `count` are in or `timeoutMs` has passed
    // and returns what came.
    std::string receive(std::size_t count, int timeoutMs);
    // Bytes sent from the far end that no reader on the slave side has taken yet.
    int unreadAtSlave() const;
    // The device vanishes: closes the master and this pair's own slave descriptor.
    void hangUp();

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

// Hexadecimal bytes separated by blanks, for messages that show what was on the wire.
std::string hexBytes(const std::string& bytes);
