// SPDX-License-Identifier: GPL-3.0-or-later
// The failures of the kvor library: one family of exceptions under kvor::Error. Each kind
// matches one of kvor-ctl's exit statuses, so a program and a shell script tell the same
// failures apart.
#pragma once

#include <stdexcept>
#include <string>

namespace kvor {

// What failed; the numbers are kvor-ctl's exit statuses for the same failure.
enum class ErrorKind {
    Usage = 2,       // a bad argument: a port text, a baud rate, a count
    NoAnswer = 3,    // no answer in time, or the line went away
    WrongAnswer = 4, // a wrong or broken answer, or a controller of another model
    File = 5,        // a file that cannot be read or written, or is no parameter file
    Port = 6,        // the port cannot be opened
};

// The base of every exception the library throws. what() says what failed in a sentence;
// statusText() is the status line the window would show at that moment (may be empty).
class Error : public std::runtime_error {
  public:
    Error(ErrorKind kind, const std::string& message, const std::string& statusText = {});
    ~Error() override;

    ErrorKind kind() const noexcept { return kind_; }
    const std::string& statusText() const noexcept { return statusText_; }

  private:
    ErrorKind kind_;
    std::string statusText_;
};

// One class per kind, for a catch clause that wants only that kind.
class UsageError : public Error {
  public:
    explicit UsageError(const std::string& message, const std::string& statusText = {});
    ~UsageError() override;
};
class NoAnswerError : public Error {
  public:
    explicit NoAnswerError(const std::string& message, const std::string& statusText = {});
    ~NoAnswerError() override;
};
class WrongAnswerError : public Error {
  public:
    explicit WrongAnswerError(const std::string& message, const std::string& statusText = {});
    ~WrongAnswerError() override;
};
class FileError : public Error {
  public:
    explicit FileError(const std::string& message, const std::string& statusText = {});
    ~FileError() override;
};
class PortError : public Error {
  public:
    explicit PortError(const std::string& message, const std::string& statusText = {});
    ~PortError() override;
};

} // namespace kvor
