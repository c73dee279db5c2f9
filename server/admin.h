#pragma once
#include <iosfwd>

#include "command_line.h"

namespace voltea::server {
// Runs one admin command against the database; returns the process exit status.
int runAdmin(const AdminCommand& command, std::istream& in, std::ostream& out, std::ostream& err);
}  // namespace voltea::server
