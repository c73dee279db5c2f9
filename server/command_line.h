#pragma once
// The command line of voltea-server: serving, or one admin command.

#include <stdexcept>
#include <string>
#include <vector>

#include "http_server.h"

namespace voltea::server {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct AdminCommand {
  std::string database;
  std::string name;               // ban, unban, set-news, remove-level, list-users, list-levels, check
  std::vector<std::string> args;
};

struct CommandLine {
  enum class Mode { Help, Serve, Admin } mode = Mode::Serve;
  ServerOptions serve;
  AdminCommand admin;
};

CommandLine parseCommandLine(const std::vector<std::string>& args);  // throws UsageError
std::string helpText();

}  // namespace voltea::server
