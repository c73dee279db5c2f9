/*
 * Keeps the instance kinds in a table indexed by number, with a name map leading back to those
 * numbers. Kinds and their own collision reactions go in first; finalize() then follows the parent
 * links to derive ancestry, families and merged collision lists. A later addition clears
 * finalized_, and the derived lists are current again only after another finalize().
 */
#include "platform/engine/kind_registry.h"

#include <stdexcept>

namespace voltea {

KindInfo& KindRegistry::addKind(const char* name, int number, int parent, KindFactory factory,
                                uint32_t reactions) {
  if (number < 0) throw std::logic_error(std::string("negative kind number for ") + name);
  // Numbers may have gaps: after kinds 0 and 5 alone the table has six slots, four of them null,
  // so loops over kinds_ must skip nulls.
  if (static_cast<size_t>(number) >= kinds_.size()) kinds_.resize(static_cast<size_t>(number) + 1);
  if (kinds_[static_cast<size_t>(number)])
    throw std::logic_error("kind number " + std::to_string(number) + " used twice (" + name + ")");
  if (byName_.count(name)) throw std::logic_error(std::string("kind name used twice: ") + name);
  auto info = std::make_unique<KindInfo>();
  info->name = name;
  info->number = number;
  info->parent = parent;
  info->factory = factory;
  info->reactions = reactions;
  byName_.emplace(name, number);
  kinds_[static_cast<size_t>(number)] = std::move(info);
  finalized_ = false;
  // The info lives on the heap, so this reference outlasts later growth of kinds_; add() sets
  // further fields through it.
  return *kinds_[static_cast<size_t>(number)];
}

void KindRegistry::collisionByNumber(int self, int other, CollisionHandler handler) {
  const KindInfo* info = byNumber(self);
  if (!info) throw std::logic_error("collision for unknown kind " + std::to_string(self));
  const_cast<KindInfo*>(info)->ownCollisions.push_back({other, std::move(handler)});
  finalized_ = false;
}

void KindRegistry::finalize() {
  size_t n = kinds_.size();
  for (auto& k : kinds_) {
    if (!k) continue;
    // addKind does not check the parent, so a child may be registered before it.
    if (k->parent >= 0 && !byNumber(k->parent))
      throw std::logic_error("kind " + k->name + " has an unknown parent");
    k->ancestry.assign(n, false);
    k->family.clear();
    k->collisions.clear();
    for (const KindInfo* a = k.get(); a; a = a->parent >= 0 ? byNumber(a->parent) : nullptr)
      k->ancestry[static_cast<size_t>(a->number)] = true;
  }
  // A second pass, because a family is read from the other kinds' ancestry, which must be filled
  // for all of them first.
  for (auto& k : kinds_) {
    if (!k) continue;
    for (auto& other : kinds_)
      if (other && other->ancestry[static_cast<size_t>(k->number)]) k->family.push_back(other->number);
    // Own reactions first; then each ancestor's, for kinds not already handled nearer.
    for (const KindInfo* a = k.get(); a; a = a->parent >= 0 ? byNumber(a->parent) : nullptr) {
      for (const auto& entry : a->ownCollisions) {
        bool shadowed = false;
        // Only an equal kind number shadows, and the first entry wins, even among one kind's own.
        for (const auto& have : k->collisions) shadowed |= have.other == entry.other;
        if (!shadowed) k->collisions.push_back(entry);
      }
    }
  }
  finalized_ = true;
}

const KindInfo* KindRegistry::byNumber(int number) const {
  if (number < 0 || static_cast<size_t>(number) >= kinds_.size()) return nullptr;
  return kinds_[static_cast<size_t>(number)].get();
}

const KindInfo* KindRegistry::byName(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : byNumber(it->second);
}

std::unique_ptr<Instance> KindRegistry::make(int number) const {
  const KindInfo* info = byNumber(number);
  if (!info || !info->factory) return nullptr;
  return make(*info);
}

}  // namespace voltea
