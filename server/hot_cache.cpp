/*
 * Keeps ready answers for the recent list and for levels, and the users behind sessions, each
 * stamped with a generation counter. The caller passes the generations it read: a lookup hits only
 * if the stamp equals the current counter, so a change makes entries stale without anyone having
 * to remove them. The three parts depend on different counters (lists, removals, sessions) and
 * have a mutex each, so they do not hold one another up.
 */
#include "hot_cache.h"

namespace voltea::server {
namespace {

// The id is a plain number, so the first colon ends it and two different pairs cannot give the
// same key.
std::string sessionKey(std::int64_t userId, const std::string& tokenHash) {
  return std::to_string(userId) + ':' + tokenHash;
}

}  // namespace

HotCache::HotCache(ChangeFeed& feed, Limits limits) : feed_(feed), limits_(limits) {}

std::shared_ptr<const WireAnswer> HotCache::recentListAnswer(const CacheGenerations& now) {
  std::lock_guard lock(recentMutex_);
  if (!recent_ || recentAt_ != now.lists) return nullptr;
  return recent_;
}

std::optional<std::string> HotCache::recentList(const CacheGenerations& now) {
  auto answer = recentListAnswer(now);
  if (!answer) return std::nullopt;
  return std::string(answer->body());
}

void HotCache::keepRecentList(const CacheGenerations& readAt, std::string answer) {
  // Built before the lock is taken, so readers do not wait for it.
  auto kept = makeWireAnswer(answer_headers::kPlainText, answer);
  std::lock_guard lock(recentMutex_);
  // The stamp is the generation the caller passes as readAt, not the one at the time of storing:
  // if the lists changed in between, the entry simply misses.
  recentAt_ = readAt.lists;
  recent_ = std::move(kept);
}

std::shared_ptr<const WireAnswer> HotCache::levelAnswer(std::int64_t id, const CacheGenerations& now) {
  std::lock_guard lock(levelsMutex_);
  auto found = levels_.find(id);
  if (found == levels_.end() || found->second.removals != now.removals) return nullptr;
  // Moves the level to the front as the most recently used. splice() keeps list iterators valid,
  // so the stored age needs no update.
  levelAges_.splice(levelAges_.begin(), levelAges_, found->second.age);
  return found->second.answer;
}

std::optional<std::string> HotCache::level(std::int64_t id, const CacheGenerations& now) {
  auto answer = levelAnswer(id, now);
  if (!answer) return std::nullopt;
  return std::string(answer->body());
}

void HotCache::keepLevel(std::int64_t id, const CacheGenerations& readAt, const std::string& body) {
  // No single level may take more than a quarter of the budget: with 1000 bytes allowed, a body of
  // 251 is not kept. This also means that evicting can always make enough room.
  if (body.size() > limits_.levelBytes / 4) return;
  auto kept = makeWireAnswer(answer_headers::kPlainText, body);
  std::lock_guard lock(levelsMutex_);
  auto found = levels_.find(id);
  // An earlier copy goes first, or its bytes would be counted twice and its id would stand twice
  // in the age list.
  if (found != levels_.end()) {
    levelBytes_ -= found->second.answer->bodySize;
    levelAges_.erase(found->second.age);
    levels_.erase(found);
  }
  // Evicts from the least recently used end. With 1000 bytes allowed, 900 held and 200 coming in,
  // levels go until at most 800 are held.
  while (!levelAges_.empty() && levelBytes_ + body.size() > limits_.levelBytes) {
    auto oldest = levels_.find(levelAges_.back());
    levelBytes_ -= oldest->second.answer->bodySize;
    levels_.erase(oldest);
    levelAges_.pop_back();
  }
  levelAges_.push_front(id);
  levelBytes_ += body.size();
  levels_.emplace(id, Level{readAt.removals, std::move(kept), levelAges_.begin()});
}

std::optional<SessionUser> HotCache::session(std::int64_t userId, const std::string& tokenHash,
                                             const CacheGenerations& now) {
  std::lock_guard lock(sessionsMutex_);
  auto found = sessions_.find(sessionKey(userId, tokenHash));
  if (found == sessions_.end() || found->second.generation != now.sessions) return std::nullopt;
  return found->second.user;
}

std::shared_ptr<const WireAnswer> HotCache::sessionAnswer(std::int64_t userId, const std::string& tokenHash,
                                                          const CacheGenerations& now, AnswerMaker answerFor) {
  std::lock_guard lock(sessionsMutex_);
  auto found = sessions_.find(sessionKey(userId, tokenHash));
  if (found == sessions_.end() || found->second.generation != now.sessions) return nullptr;
  // Made on the first request and then shared by later ones. The maker runs under the sessions
  // lock, so it holds up other session lookups.
  if (!found->second.answer) found->second.answer = answerFor(found->second.user);
  return found->second.answer;
}

void HotCache::keepSession(std::int64_t userId, const std::string& tokenHash, const CacheGenerations& readAt,
                           const SessionUser& user) {
  std::lock_guard lock(sessionsMutex_);
  // Entries of older generations can no longer be hit: drop them all once the table is full.
  if (sessions_.size() >= limits_.sessions) sessions_.clear();
  // Replacing an entry also drops its prepared answer, so the next one is made from the new user
  // data.
  sessions_.insert_or_assign(sessionKey(userId, tokenHash), Session{readAt.sessions, user, nullptr});
}

}  // namespace voltea::server
