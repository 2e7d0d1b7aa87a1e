// SPDX-License-Identifier: GPL-3.0-or-later
// Names of the fault kinds, as the command line spells them.
#include "options.h"

#include <array>
#include <utility>

namespace kvorsim {

namespace {
constexpr std::array<std::pair<Fault, const char*>, 8> kFaultNames{{
    {Fault::None, "none"},
    {Fault::Silence, "silence"},
    {Fault::Late, "late"},
    {Fault::WrongCode, "wrong-code"},
    {Fault::Garbage, "garbage"},
    {Fault::Short, "short"},
    {Fault::Double, "double"},
    {Fault::Drop, "drop"},
}};
} // namespace

// Looks for an exact, case-sensitive match in kFaultNames. On failure out keeps its old value, so
// a caller must test the result before using it.
bool parseFault(const std::string& name, Fault& out) {
    for (const auto& [fault, text] : kFaultNames) {
        if (name == text) {
            out = fault;
            return true;
        }
    }
    return false;
}

// Reverse lookup in the same table. A Fault without an entry there falls through to "none", so the
// result is never null.
const char* faultName(Fault fault) {
    for (const auto& [kind, text] : kFaultNames) {
        if (kind == fault)
            return text;
    }
    return "none";
}

} // namespace kvorsim
