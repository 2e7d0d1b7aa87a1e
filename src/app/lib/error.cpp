// SPDX-License-Identifier: GPL-3.0-or-later
// The exception family of the library. The destructors are defined here so that each class
// has one type identity, the library's, in every program that catches it.
#include "kvor/error.h"

namespace kvor {

Error::Error(ErrorKind kind, const std::string& message, const std::string& statusText)
    : std::runtime_error(message), kind_(kind), statusText_(statusText) {}
Error::~Error() = default;

UsageError::UsageError(const std::string& message, const std::string& statusText)
    : Error(ErrorKind::Usage, message, statusText) {}
UsageError::~UsageError() = default;

NoAnswerError::NoAnswerError(const std::string& message, const std::string& statusText)
    : Error(ErrorKind::NoAnswer, message, statusText) {}
NoAnswerError::~NoAnswerError() = default;

WrongAnswerError::WrongAnswerError(const std::string& message, const std::string& statusText)
    : Error(ErrorKind::WrongAnswer, message, statusText) {}
WrongAnswerError::~WrongAnswerError() = default;

FileError::FileError(const std::string& message, const std::string& statusText)
    : Error(ErrorKind::File, message, statusText) {}
FileError::~FileError() = default;

PortError::PortError(const std::string& message, const std::string& statusText)
    : Error(ErrorKind::Port, message, statusText) {}
PortError::~PortError() = default;

} // namespace kvor
