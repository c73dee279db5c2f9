#pragma once
// Answers that change rarely, kept in memory: the recent list, level bodies (they never change,
// they only go away) and live sessions. Each entry is tagged with the change counters read
// before its database read, and counts only while the counters it depends on still read the same
// (see ChangeFeed), so no process serves what another one changed. Absent answers (an unknown
// session, a missing level) are never kept.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "change_feed.h"
#include "level_store.h"
#include "wire_answer.h"

namespace voltea::server {

class HotCache {
 public:
  struct Limits {
    std::size_t levelBytes = 64 * 1024 * 1024;
    std::size_t sessions = 100000;
  };
  HotCache(ChangeFeed& feed, Limits limits);

  // The counters to look up with and to tag the next database read with; nothing: do not cache.
  std::optional<CacheGenerations> now() { return feed_.current(); }
  void changedHere(unsigned changes) { feed_.changedHere(changes); }

  std::optional<std::string> recentList(const CacheGenerations& now);
  // The same as a complete HTTP answer, shared and never copied; null when not kept.
  std::shared_ptr<const WireAnswer> recentListAnswer(const CacheGenerations& now);
  void keepRecentList(const CacheGenerations& readAt, std::string answer);

  std::optional<std::string> level(std::int64_t id, const CacheGenerations& now);
  std::shared_ptr<const WireAnswer> levelAnswer(std::int64_t id, const CacheGenerations& now);
  // Only the body counts against Limits::levelBytes.
  void keepLevel(std::int64_t id, const CacheGenerations& readAt, const std::string& body);

  std::optional<SessionUser> session(std::int64_t userId, const std::string& tokenHash, const CacheGenerations& now);
  void keepSession(std::int64_t userId, const std::string& tokenHash, const CacheGenerations& readAt,
                   const SessionUser& user);
  // The login check's answer for a kept session, made by `answerFor` from the user's name the
  // first time it is asked for and kept with the session; null when the session is not kept.
  using AnswerMaker = std::shared_ptr<const WireAnswer> (*)(const SessionUser& user);
  std::shared_ptr<const WireAnswer> sessionAnswer(std::int64_t userId, const std::string& tokenHash,
                                                  const CacheGenerations& now, AnswerMaker answerFor);

 private:
  struct Level {
    std::int64_t removals;
    std::shared_ptr<const WireAnswer> answer;
    std::list<std::int64_t>::iterator age;
  };
  struct Session {
    std::int64_t generation;
    SessionUser user;
    std::shared_ptr<const WireAnswer> answer;
  };

  ChangeFeed& feed_;
  Limits limits_;

  std::mutex recentMutex_;
  std::int64_t recentAt_ = -1;
  std::shared_ptr<const WireAnswer> recent_;

  std::mutex levelsMutex_;
  std::unordered_map<std::int64_t, Level> levels_;
  std::list<std::int64_t> levelAges_;  // most recently used first
  std::size_t levelBytes_ = 0;

  std::mutex sessionsMutex_;
  std::unordered_map<std::string, Session> sessions_;
};

}  // namespace voltea::server
