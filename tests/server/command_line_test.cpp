/*
 * Checks how a list of arguments becomes a CommandLine and how a database address is masked for
 * printing. Both are plain function calls on strings, so nothing here opens a port or a database.
 * The mode tells which part of the result to read, serve or admin, and bad input shows as a
 * UsageError.
 */
#include <gtest/gtest.h>

#include "command_line.h"

using namespace voltea::server;

TEST(CommandLine, ServeAndAdminForms) {
  CommandLine serve = parseCommandLine({"--listen", "127.0.0.1:8080", "--db", "sqlite:/tmp/x.db", "--io-threads", "3"});
  EXPECT_EQ(serve.mode, CommandLine::Mode::Serve);
  EXPECT_EQ(serve.serve.host, "127.0.0.1");
  EXPECT_EQ(serve.serve.port, 8080);
  EXPECT_EQ(serve.serve.ioThreads, 3);
  EXPECT_EQ(serve.serve.database, "sqlite:/tmp/x.db");

  // After the options, the first word is the command's name and the words behind it are its
  // arguments.
  CommandLine admin = parseCommandLine({"admin", "--db", "postgresql://u@h/db", "ban", "Ana"});
  EXPECT_EQ(admin.mode, CommandLine::Mode::Admin);
  EXPECT_EQ(admin.admin.name, "ban");
  EXPECT_EQ(admin.admin.args, std::vector<std::string>{"Ana"});

  EXPECT_EQ(parseCommandLine({"--help"}).mode, CommandLine::Mode::Help);
}

TEST(CommandLine, AccessLogAndCacheOptions) {
  const std::vector<std::string> base{"--listen", "h:1", "--db", "sqlite:x"};
  // Puts the valid base in front of the options under test. The base parses by itself, so a
  // UsageError can only come from what was added.
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), base.begin(), base.end());
    return parseCommandLine(more).serve;
  };
  EXPECT_TRUE(with({}).accessLog);
  EXPECT_TRUE(with({}).accessLogFile.empty());
  EXPECT_TRUE(with({}).cache);
  EXPECT_FALSE(with({"--access-log", "off"}).accessLog);
  EXPECT_FALSE(with({"--no-access-log"}).accessLog);
  EXPECT_EQ(with({"--access-log", "/var/log/a.log"}).accessLogFile, "/var/log/a.log");
  EXPECT_FALSE(with({"--no-cache"}).cache);
  EXPECT_EQ(with({"--request-timeout", "250", "--password-cost", "minimal"}).requestTimeout.count(), 250);
  EXPECT_TRUE(with({}).checkLimits.idleOnly);
  EXPECT_FALSE(with({"--check-priority", "low"}).checkLimits.idleOnly);
  EXPECT_THROW(with({"--check-priority", "high"}), UsageError);
  // The option is the last word here, so its value is missing.
  EXPECT_THROW(with({"--access-log"}), UsageError);
  EXPECT_THROW(with({"--io-threads", "0"}), UsageError);
  EXPECT_THROW(with({"--password-cost", "cheap"}), UsageError);
}

TEST(CommandLine, Mistakes) {
  // Each list has one mistake: no database, no address to listen on, no host before the port, a
  // port above 65535, an unknown option, and admin without a command. The last word labels a
  // failure.
  for (auto args : std::vector<std::vector<std::string>>{
           {"--listen", "127.0.0.1:8080"},
           {"--db", "sqlite:x"},
           {"--listen", "8080", "--db", "sqlite:x"},
           {"--listen", "h:99999", "--db", "sqlite:x"},
           {"--listen", "h:1", "--db", "sqlite:x", "--bogus"},
           {"admin", "--db", "sqlite:x"},
       }) {
    EXPECT_THROW(parseCommandLine(args), UsageError) << args.back();
  }
}

TEST(DatabaseAddress, PasswordIsKeptOutOfLogs) {
  EXPECT_EQ(redactDatabaseUrl("postgresql://voltea:s3cret@db:5432/levels"), "postgresql://voltea:***@db:5432/levels");
  EXPECT_EQ(redactDatabaseUrl("postgresql://voltea@db/levels"), "postgresql://voltea@db/levels");
  EXPECT_EQ(redactDatabaseUrl("sqlite:/var/lib/x.db"), "sqlite:/var/lib/x.db");
  // A password can also stand among the query parameters; only its value is masked, and the
  // parameters around it stay readable.
  EXPECT_EQ(redactDatabaseUrl("postgresql://db/levels?user=v&password=s3cret&sslmode=require"),
            "postgresql://db/levels?user=v&password=***&sslmode=require");
  EXPECT_EQ(redactDatabaseUrl("postgresql:///levels?password=s3cret"), "postgresql:///levels?password=***");
}
