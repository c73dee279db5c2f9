#include "platform/engine/snapshot_codec.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VOLTEA_WIDE_COMPARE 1
#endif
#include <memory>
#include <unordered_map>

#include "platform/engine/snapshot_checksum.h"
#include "platform/engine/world.h"

namespace voltea {

namespace {

constexpr char kMagic[8] = {'V', 'O', 'L', 'T', 'S', 'N', 'A', 'P'};
// Bump when the layout below changes. Versions 1 and 2 differ only in their checksums; from
// version 3 the name table follows the body.
constexpr uint32_t kVersion = 3;

enum Tag : uint8_t {
  kDouble = 1, kInt = 2, kBool = 3, kText = 4, kList = 5, kColor = 6, kRoom = 7, kSprite = 8,
  kInstance = 9,
};

// The checksum a file of each version ends with.
uint64_t checksumOf(uint32_t version, const char* data, size_t n) {
  switch (version) {
    case 1: return snapshotChecksumV1(data, n);
    case 2: return snapshotChecksumV2(data, n);
    default: return snapshotChecksumV3(data, n);
  }
}

// A growing byte buffer written through a pointer: a field costs a few stores, not a string
// append each. It is a string already, so that a whole file is handed over without a copy.
// Its room is reserved at once but opened a few kilobytes at a time: what the string zeroes
// is written over while still in the nearest cache.
class Out {
 public:
  template <class T> void put(T v) { std::memcpy(room(sizeof(T)), &v, sizeof(T)); }
  void append(const char* data, size_t n) {
    if (n) std::memcpy(room(n), data, n);
  }
  void text(const std::string& s) {
    put<uint32_t>(static_cast<uint32_t>(s.size()));
    append(s.data(), s.size());
  }
  size_t size() const { return size_; }
  char* at(size_t offset) { return buf_.data() + offset; }
  const char* data() const { return buf_.data(); }
  void reserve(size_t n) { buf_.reserve(n); }
  char* room(size_t n) {
    if (buf_.size() - size_ < n) buf_.resize(std::max(buf_.size() + kOpen, size_ + n));
    char* p = buf_.data() + size_;
    size_ += n;
    return p;
  }
  // The bytes written; the buffer is left empty.
  std::string take() {
    buf_.resize(size_);
    size_ = 0;
    return std::move(buf_);
  }

 private:
  static constexpr size_t kOpen = 4096;
  std::string buf_;  // its size is the room opened
  size_t size_ = 0;
};

class In {
 public:
  In(const char* data, size_t n) : p_(data), end_(data + n) {}
  template <class T> bool get(T& v) {
    if (static_cast<size_t>(end_ - p_) < sizeof(T)) return fail();
    std::memcpy(&v, p_, sizeof(T));
    p_ += sizeof(T);
    return true;
  }
  bool text(std::string& s) {
    uint32_t n;
    if (!get(n) || static_cast<size_t>(end_ - p_) < n) return fail();
    s.assign(p_, n);
    p_ += n;
    return true;
  }
  // A field's name index and type tag, checked for room once.
  bool head(uint16_t& idx, uint8_t& tag) {
    if (end_ - p_ < 3) return fail();
    std::memcpy(&idx, p_, 2);
    tag = static_cast<uint8_t>(p_[2]);
    p_ += 3;
    return true;
  }
  bool ok() const { return ok_; }
  bool atEnd() const { return p_ == end_; }
  const char* at() const { return p_; }
  size_t left() const { return static_cast<size_t>(end_ - p_); }
  void skip(size_t n) { p_ += n; }
  void rewind(const char* p) { p_ = p; }
  bool fail() { ok_ = false; return false; }

 private:
  const char* p_;
  const char* end_;
  bool ok_ = true;
};

// Field names are written once, in a table; fields refer to them by index.
class NameTable {
 public:
  uint16_t index(const char* name) {
    auto it = byPtr_.find(name);
    if (it != byPtr_.end()) return it->second;
    auto s = byText_.find(name);
    uint16_t idx;
    if (s != byText_.end()) {
      idx = s->second;
    } else {
      idx = static_cast<uint16_t>(names_.size());
      names_.emplace_back(name);
      byText_.emplace(name, idx);
    }
    byPtr_.emplace(name, idx);
    return idx;
  }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::unordered_map<const char*, uint16_t> byPtr_;
  std::unordered_map<std::string, uint16_t> byText_;
  std::vector<std::string> names_;
};

class WriteVisitor final : public FieldVisitor {
 public:
  WriteVisitor(Out& out, NameTable& names) : out_(out), names_(names) {}
  // Writes a field block: the count first, patched in when the block ends. Blocks of one kind
  // list the same names in the same order, so each kind remembers its sequence of indices.
  void begin(int kind = -1) {
    countAt_ = out_.size();
    count_ = 0;
    out_.put<uint32_t>(0);
    size_t slot = static_cast<size_t>(kind + 1);
    if (slot >= sequences_.size()) sequences_.resize(slot + 1);
    seq_ = &sequences_[slot];
  }
  void end() { std::memcpy(out_.at(countAt_), &count_, sizeof(count_)); }

  void field(const char* n, double& v) override { head(n, kDouble); out_.put(v); }
  void field(const char* n, int& v) override { head(n, kInt); out_.put<int64_t>(v); }
  void field(const char* n, bool& v) override { head(n, kBool); out_.put<uint8_t>(v ? 1 : 0); }
  void field(const char* n, std::string& v) override { head(n, kText); out_.text(v); }
  void field(const char* n, std::vector<double>& v) override {
    head(n, kList);
    out_.put<uint32_t>(static_cast<uint32_t>(v.size()));
    for (double d : v) out_.put(d);
  }
  void field(const char* n, Color& v) override { head(n, kColor); out_.put<uint32_t>(v.hex()); }
  void field(const char* n, RoomRef r) override { head(n, kRoom); out_.put<int32_t>(r.index); }
  void field(const char* n, SpriteRef s) override { head(n, kSprite); out_.put<int32_t>(s.index); }
  void field(const char* n, InstanceRef i) override { head(n, kInstance); out_.put<int64_t>(i.id); }
  void field(const char*, Secret) override {}  // secrets never reach the disk

 private:
  void head(const char* name, uint8_t tag) {
    uint16_t idx;
    if (count_ < seq_->size() && (*seq_)[count_].first == name) {
      idx = (*seq_)[count_].second;
    } else {
      idx = names_.index(name);
      if (count_ < seq_->size()) (*seq_)[count_] = {name, idx};
      else seq_->emplace_back(name, idx);
    }
    char* b = out_.room(3);
    std::memcpy(b, &idx, 2);
    b[2] = static_cast<char>(tag);
    ++count_;
  }
  Out& out_;
  NameTable& names_;
  std::vector<std::vector<std::pair<const char*, uint16_t>>> sequences_;  // by kind + 1
  std::vector<std::pair<const char*, uint16_t>>* seq_ = nullptr;
  size_t countAt_ = 0;
  uint32_t count_ = 0;
};

// Reads a field block back in the order the kind lists its fields. Every field must be there,
// with its name and type, and nothing more: anything else means the snapshot is not whole.
class ReadVisitor final : public FieldVisitor {
 public:
  ReadVisitor(In& in, const std::vector<std::string>& names) : in_(in), names_(names) {
    cache_.assign(names.size(), nullptr);
  }
  bool begin() { consumed_ = 0; return in_.get(count_); }
  bool end() { return in_.ok() && consumed_ == count_; }

  // When `sink` is set, values go there instead of into the visited fields.
  std::vector<std::pair<std::string, FieldValue>>* sink = nullptr;

  void field(const char* n, double& v) override {
    double d = 0;
    if (head(n, kDouble) && in_.get(d)) store(n, kDouble, v, d);
  }
  void field(const char* n, int& v) override {
    int64_t w = 0;
    if (head(n, kInt) && in_.get(w)) storeWhole(n, kInt, v, w);
  }
  void field(const char* n, bool& v) override {
    uint8_t b = 0;
    if (head(n, kBool) && in_.get(b)) storeWhole(n, kBool, v, b);
  }
  void field(const char* n, std::string& v) override {
    std::string s;
    if (!head(n, kText) || !in_.text(s)) return;
    if (sink) { FieldValue f; f.tag = kText; f.text = std::move(s); sink->emplace_back(n, std::move(f)); }
    else v = std::move(s);
  }
  void field(const char* n, std::vector<double>& v) override {
    uint32_t count = 0;
    if (!head(n, kList) || !in_.get(count)) return;
    std::vector<double> list;
    if (count > (1u << 24)) { in_.fail(); return; }
    list.resize(count);
    for (auto& d : list)
      if (!in_.get(d)) return;
    if (sink) { FieldValue f; f.tag = kList; f.list = std::move(list); sink->emplace_back(n, std::move(f)); }
    else v = std::move(list);
  }
  void field(const char* n, Color& v) override {
    uint32_t hex = 0;
    if (!head(n, kColor) || !in_.get(hex)) return;
    if (sink) { FieldValue f; f.tag = kColor; f.whole = hex; sink->emplace_back(n, std::move(f)); }
    else v = Color::rgb(hex);
  }
  void field(const char* n, RoomRef r) override {
    int32_t w = 0;
    if (head(n, kRoom) && in_.get(w)) storeWhole(n, kRoom, r.index, w);
  }
  void field(const char* n, SpriteRef s) override {
    int32_t w = 0;
    if (head(n, kSprite) && in_.get(w)) storeWhole(n, kSprite, s.index, w);
  }
  void field(const char* n, InstanceRef i) override {
    int64_t w = 0;
    if (head(n, kInstance) && in_.get(w)) storeWhole(n, kInstance, i.id, w);
  }
  void field(const char*, Secret) override {}

 private:
  bool head(const char* name, uint8_t tag) {
    if (!in_.ok()) return false;
    if (consumed_ >= count_) return in_.fail();
    uint16_t idx;
    uint8_t t;
    if (!in_.head(idx, t)) return false;
    ++consumed_;
    if (idx >= names_.size() || t != tag) return in_.fail();
    if (cache_[idx] != name) {
      if (names_[idx] != name) return in_.fail();
      cache_[idx] = name;
    }
    return true;
  }
  template <class T> void store(const char* n, uint8_t tag, T& target, double d) {
    if (sink) { FieldValue f; f.tag = tag; f.number = d; sink->emplace_back(n, std::move(f)); }
    else target = d;
  }
  template <class T, class W> void storeWhole(const char* n, uint8_t tag, T& target, W w) {
    if (sink) { FieldValue f; f.tag = tag; f.whole = static_cast<int64_t>(w); sink->emplace_back(n, std::move(f)); }
    else target = static_cast<T>(w);
  }
  In& in_;
  const std::vector<std::string>& names_;
  std::vector<const char*> cache_;
  uint32_t count_ = 0, consumed_ = 0;
};

// Lists a kind's fields as places in one of its objects or in its columns; anything else
// (texts, lists, secrets, a value elsewhere) leaves the kind to the visitors.
class PlanVisitor final : public FieldVisitor {
 public:
  PlanVisitor(const Instance& inst, const char* chunk, uint32_t at, size_t size, FieldPlan& plan)
      : base_(reinterpret_cast<const char*>(&inst)), chunk_(chunk), at_(at), size_(size), plan_(plan) {
    plan_.usable = size_ > 0;
  }
  void field(const char* n, double& v) override { at(n, kDouble, &v, sizeof v); }
  void field(const char* n, int& v) override { at(n, kInt, &v, sizeof v); }
  void field(const char* n, bool& v) override { at(n, kBool, &v, sizeof v); }
  void field(const char*, std::string&) override { plan_.usable = false; }
  void field(const char*, std::vector<double>&) override { plan_.usable = false; }
  void field(const char* n, Color& v) override { at(n, kColor, &v, sizeof v); }
  void field(const char* n, RoomRef r) override { at(n, kRoom, &r.index, sizeof r.index); }
  void field(const char* n, SpriteRef s) override { at(n, kSprite, &s.index, sizeof s.index); }
  void field(const char* n, InstanceRef i) override { at(n, kInstance, &i.id, sizeof i.id); }
  void field(const char*, Secret) override { plan_.usable = false; }

 private:
  void at(const char* name, uint8_t tag, const void* place, size_t bytes) {
    const char* p = static_cast<const char*>(place);
    if (p >= base_ && static_cast<size_t>(p - base_) + bytes <= size_) {
      plan_.slots.push_back({name, tag, static_cast<uint32_t>(p - base_), 0});
      return;
    }
    // A column: the same place in every chunk, one value further per slot.
    size_t column = sizeof(InstanceColumns::Chunk);
    if (chunk_ && bytes < FieldPlace::kStrides && p >= chunk_ && static_cast<size_t>(p - chunk_) + bytes <= column &&
        static_cast<size_t>(p - chunk_) >= at_ * bytes) {
      plan_.slots.push_back({name, tag, static_cast<uint32_t>(p - chunk_ - at_ * bytes), static_cast<uint32_t>(bytes)});
      return;
    }
    plan_.usable = false;
  }
  const char* base_;
  const char* chunk_;
  size_t at_;
  size_t size_;
  FieldPlan& plan_;
};

// Whether any masked byte of `whole` words at `from` differs from `words`.
uint64_t differsNarrow(const char* from, const uint64_t* words, const uint64_t* mask, size_t whole) {
  uint64_t differs = 0;
  for (size_t k = 0; k < whole; ++k) {
    uint64_t w;
    std::memcpy(&w, from + k * 8, 8);
    differs |= (w ^ words[k]) & mask[k];
  }
  return differs;
}

#if defined(VOLTEA_WIDE_COMPARE)
// The same four words at a time, where the processor has the instructions for it.
__attribute__((target("avx2"))) uint64_t differsWide(const char* from, const uint64_t* words,
                                                    const uint64_t* mask, size_t whole) {
  __m256i acc = _mm256_setzero_si256();
  size_t k = 0;
  for (; k + 4 <= whole; k += 4) {
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + k * 8));
    const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + k));
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + k));
    acc = _mm256_or_si256(acc, _mm256_and_si256(_mm256_xor_si256(w, f), m));
  }
  uint64_t differs = _mm256_testz_si256(acc, acc) ? 0 : 1;
  return differs | differsNarrow(from + k * 8, words + k, mask + k, whole - k);
}

bool wideCompare() {
  static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return yes;
}

#endif

// The field block of a planned kind as bytes: the count and every head as they are written,
// and where each value goes, grouped by how it is converted and by the base its place is
// counted from, so that each group is one loop with its base in a register.
struct BlockLayout {
  bool ok = false;
  std::string bytes;  // count, heads; values zero
  std::vector<uint32_t> heads;  // where each head starts
  // The block in words, with a mask of the bytes that are not values (the count and heads):
  // a block read back matches when every masked word does, a test of a few wide loads. The
  // last word is the block's last 8 bytes, overlapping the one before: one load, not a copy
  // byte by byte.
  std::vector<uint64_t> fixedWords, fixedMask;
  uint64_t lastWord = 0, lastMask = 0;
  // A value's place: `object` from the instance (stride 0) or from its chunk of columns, one
  // stride further per slot.
  struct Move { uint32_t object, block; };
  enum Conversion : uint8_t { kCopy8, kCopy4, kWhole, kFlag, kHex };
  struct Group {
    Conversion conversion;
    uint8_t stride;
    uint32_t begin, end;  // in `moves`
  };
  std::vector<Move> moves;
  std::vector<Group> groups;

  // `indexOf` gives each field name's index in the name table, or -1.
  template <class IndexOf> void build(const FieldPlan& plan, IndexOf&& indexOf) {
    struct Placed { Conversion conversion; uint32_t stride; Move move; };
    std::vector<Placed> placed;
    Out out;
    out.put<uint32_t>(static_cast<uint32_t>(plan.slots.size()));
    for (const FieldPlan::Slot& s : plan.slots) {
      int idx = indexOf(s.name);
      if (idx < 0) return;
      heads.push_back(static_cast<uint32_t>(out.size()));
      out.put<uint16_t>(static_cast<uint16_t>(idx));
      out.put<uint8_t>(s.tag);
      Move m{s.offset, static_cast<uint32_t>(out.size())};
      switch (s.tag) {
        case kDouble: case kInstance: placed.push_back({kCopy8, s.stride, m}); out.put<uint64_t>(0); break;
        case kInt: placed.push_back({kWhole, s.stride, m}); out.put<uint64_t>(0); break;
        case kBool: placed.push_back({kFlag, s.stride, m}); out.put<uint8_t>(0); break;
        case kColor: placed.push_back({kHex, s.stride, m}); out.put<uint32_t>(0); break;
        default: placed.push_back({kCopy4, s.stride, m}); out.put<uint32_t>(0); break;  // room, sprite
      }
    }
    // Each value goes to its own place: the order of the moves does not change the result.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
      return a.conversion != b.conversion ? a.conversion < b.conversion : a.stride < b.stride;
    });
    for (const Placed& p : placed) {
      if (groups.empty() || groups.back().conversion != p.conversion || groups.back().stride != p.stride)
        groups.push_back({p.conversion, static_cast<uint8_t>(p.stride), static_cast<uint32_t>(moves.size()), 0});
      moves.push_back(p.move);
      groups.back().end = static_cast<uint32_t>(moves.size());
    }
    bytes.assign(out.data(), out.size());
    std::string mask(bytes.size(), '\0');
    std::fill(mask.begin(), mask.begin() + 4, '\xff');
    for (uint32_t h : heads) std::fill(mask.begin() + h, mask.begin() + h + 3, '\xff');
    // The count alone is 4 bytes: a block is shorter than a word only without fields.
    const size_t whole = bytes.size() < 8 ? 0 : bytes.size() / 8;
    fixedWords.assign(whole, 0);
    fixedMask.assign(whole, 0);
    std::memcpy(fixedWords.data(), bytes.data(), whole * 8);
    std::memcpy(fixedMask.data(), mask.data(), whole * 8);
    if (bytes.size() >= 8) {
      std::memcpy(&lastWord, bytes.data() + bytes.size() - 8, 8);
      std::memcpy(&lastMask, mask.data() + mask.size() - 8, 8);
    } else {
      std::memcpy(&lastWord, bytes.data(), bytes.size());
      std::memcpy(&lastMask, mask.data(), mask.size());
    }
    ok = true;
  }

  void write(char* to, const FieldPlace& place) const {
    std::memcpy(to, bytes.data(), bytes.size());
    for (const Group& g : groups) {
      const char* base = place.bases[g.stride];
      const Move* m = moves.data() + g.begin;
      const Move* end = moves.data() + g.end;
      switch (g.conversion) {
        case kCopy8:
#pragma GCC unroll 4
          for (; m != end; ++m) std::memcpy(to + m->block, base + m->object, 8);
          break;
        case kCopy4: for (; m != end; ++m) std::memcpy(to + m->block, base + m->object, 4); break;
        case kWhole:
          for (; m != end; ++m) {
            int v;
            std::memcpy(&v, base + m->object, sizeof v);
            int64_t w = v;
            std::memcpy(to + m->block, &w, 8);
          }
          break;
        case kFlag:
          for (; m != end; ++m) {
            bool b;
            std::memcpy(&b, base + m->object, sizeof b);
            to[m->block] = b ? 1 : 0;
          }
          break;
        case kHex:
          for (; m != end; ++m) {
            Color c;
            std::memcpy(&c, base + m->object, sizeof c);
            uint32_t hex = c.hex();
            std::memcpy(to + m->block, &hex, 4);
          }
          break;
      }
    }
  }

  // Whether `from` holds a block of exactly these heads.
  // `from` holds at least the block's bytes.
  bool matches(const char* from) const {
    const size_t whole = fixedWords.size();
#if defined(VOLTEA_WIDE_COMPARE)
    uint64_t differs = wideCompare() ? differsWide(from, fixedWords.data(), fixedMask.data(), whole)
                                    : differsNarrow(from, fixedWords.data(), fixedMask.data(), whole);
#else
    uint64_t differs = differsNarrow(from, fixedWords.data(), fixedMask.data(), whole);
#endif
    uint64_t w = 0;
    if (whole) std::memcpy(&w, from + bytes.size() - 8, 8);
    else std::memcpy(&w, from, bytes.size());
    differs |= (w ^ lastWord) & lastMask;
    return differs == 0;
  }

  void read(const char* from, const FieldPlace& place) const {
    for (const Group& g : groups) {
      char* base = place.bases[g.stride];
      const Move* m = moves.data() + g.begin;
      const Move* end = moves.data() + g.end;
      switch (g.conversion) {
        case kCopy8:
#pragma GCC unroll 4
          for (; m != end; ++m) std::memcpy(base + m->object, from + m->block, 8);
          break;
        case kCopy4: for (; m != end; ++m) std::memcpy(base + m->object, from + m->block, 4); break;
        case kWhole:
          for (; m != end; ++m) {
            int64_t w;
            std::memcpy(&w, from + m->block, 8);
            int v = static_cast<int>(w);
            std::memcpy(base + m->object, &v, sizeof v);
          }
          break;
        case kFlag:
          for (; m != end; ++m) {
            bool b = from[m->block] != 0;
            std::memcpy(base + m->object, &b, sizeof b);
          }
          break;
        case kHex:
          for (; m != end; ++m) {
            uint32_t hex;
            std::memcpy(&hex, from + m->block, 4);
            Color c = Color::rgb(hex);
            std::memcpy(base + m->object, &c, sizeof c);
          }
          break;
      }
    }
  }
};

// Writes instances of planned kinds: per kind, the field heads are looked up once per snapshot.
class PlannedWriter {
 public:
  explicit PlannedWriter(NameTable& names) : names_(names) {}
  // The field block of `inst` as the visitor writes it: count, then head and value of each.
  void write(Out& out, const Instance& inst, const FieldPlan& plan) {
    const BlockLayout& layout = layoutFor(inst.kindInfo().number, plan);
    layout.write(out.room(layout.bytes.size()), SnapshotCodec::placeOf(inst));
  }

 private:
  const BlockLayout& layoutFor(int kind, const FieldPlan& plan) {
    size_t slot = static_cast<size_t>(kind);
    if (slot >= layouts_.size()) layouts_.resize(slot + 1);
    BlockLayout& layout = layouts_[slot];
    // Named in the order the visitor would name them, so that the name table comes out the same.
    if (!layout.ok) layout.build(plan, [&](const char* name) { return int(names_.index(name)); });
    return layout;
  }
  NameTable& names_;
  std::vector<BlockLayout> layouts_;  // by kind number
};

}  // namespace

// A kind's read layout and the name indices it was built for.
struct FieldPlan::ReadLayout {
  std::vector<int> indices;
  BlockLayout layout;
};

namespace {

// Reads field blocks of planned kinds; a block that is not exactly what the plan expects (a
// name at another index, a missing field) is left to the visitor, which says what is wrong.
class PlannedReader {
 public:
  explicit PlannedReader(const std::vector<std::string>& names) : names_(names) {}
  // The layout of a planned kind under this snapshot's name table. Snapshots of one world
  // nearly always name the fields alike: the last one built is taken again when it fits.
  const BlockLayout* layoutFor(FieldPlan& plan) {
    if (byName_.empty())
      for (size_t i = 0; i < names_.size(); ++i) byName_.emplace(names_[i], static_cast<int>(i));
    indices_.clear();
    for (const FieldPlan::Slot& s : plan.slots) {
      auto it = byName_.find(s.name);
      indices_.push_back(it == byName_.end() ? -1 : it->second);
    }
    if (!plan.lastRead || plan.lastRead->indices != indices_) {
      auto built = std::make_shared<FieldPlan::ReadLayout>();
      built->indices = indices_;
      size_t k = 0;
      built->layout.build(plan, [&](const char*) { return indices_[k++]; });
      plan.lastRead = std::move(built);
    }
    // Held for the whole read, even if another snapshot's read replaces the plan's.
    kept_.push_back(plan.lastRead);
    return &plan.lastRead->layout;
  }
  static bool read(In& in, Instance& inst, const BlockLayout& layout) {
    size_t n = layout.bytes.size();
    if (!layout.ok || in.left() < n || !layout.matches(in.at())) return false;
    layout.read(in.at(), SnapshotCodec::placeOf(inst));
    in.skip(n);
    return true;
  }

 private:
  const std::vector<std::string>& names_;
  std::unordered_map<std::string, int> byName_;  // first index of each name
  std::vector<int> indices_;
  std::vector<std::shared_ptr<FieldPlan::ReadLayout>> kept_;
};

// Applies the decoded global values, in the order they were listed.
class ApplyVisitor final : public FieldVisitor {
 public:
  explicit ApplyVisitor(std::vector<std::pair<std::string, FieldValue>>& values) : values_(values) {}
  void field(const char*, double& v) override { v = next().number; }
  void field(const char*, int& v) override { v = static_cast<int>(next().whole); }
  void field(const char*, bool& v) override { v = next().whole != 0; }
  void field(const char*, std::string& v) override { v = std::move(next().text); }
  void field(const char*, std::vector<double>& v) override { v = std::move(next().list); }
  void field(const char*, Color& v) override { v = Color::rgb(static_cast<uint32_t>(next().whole)); }
  void field(const char*, RoomRef r) override { r.index = static_cast<int>(next().whole); }
  void field(const char*, SpriteRef s) override { s.index = static_cast<int>(next().whole); }
  void field(const char*, InstanceRef i) override { i.id = next().whole; }
  void field(const char*, Secret) override {}

 private:
  // The values were read by the same listing, so they come in this order.
  FieldValue& next() { return values_[at_++].second; }
  std::vector<std::pair<std::string, FieldValue>>& values_;
  size_t at_ = 0;
};

void writeView(Out& out, const ViewState& v) {
  out.put<uint8_t>(v.visible ? 1 : 0);
  for (double d : {v.x, v.y, v.w, v.h, v.angle, v.portX, v.portY, v.portW, v.portH}) out.put(d);
}

bool readView(In& in, ViewState& v) {
  uint8_t vis = 0;
  bool ok = in.get(vis);
  v.visible = vis != 0;
  for (double* d : {&v.x, &v.y, &v.w, &v.h, &v.angle, &v.portX, &v.portY, &v.portW, &v.portH})
    ok = ok && in.get(*d);
  return ok;
}

void writeLayer(Out& out, const BackgroundLayer& b) {
  out.put<int32_t>(b.sprite);
  for (double d : {b.x, b.y, b.hspeed, b.vspeed, b.alpha}) out.put(d);
  out.put<uint8_t>(uint8_t(b.tileX) | uint8_t(b.tileY) << 1 | uint8_t(b.stretch) << 2 |
                   uint8_t(b.visible) << 3 | uint8_t(b.foreground) << 4);
  out.put<uint32_t>(b.blend.hex());
}

bool readLayer(In& in, BackgroundLayer& b) {
  int32_t sprite = 0;
  uint8_t flags = 0;
  uint32_t blend = 0;
  bool ok = in.get(sprite);
  for (double* d : {&b.x, &b.y, &b.hspeed, &b.vspeed, &b.alpha}) ok = ok && in.get(*d);
  ok = ok && in.get(flags) && in.get(blend);
  b.sprite = sprite;
  b.tileX = flags & 1; b.tileY = flags & 2; b.stretch = flags & 4;
  b.visible = flags & 8; b.foreground = flags & 16;
  b.blend = Color::rgb(blend);
  return ok;
}

template <class Instances, class PlanOf>
void writeRoom(Out& out, NameTable& names, int room, int w, int h, bool viewsEnabled,
               const std::array<ViewState, kViewCount>& views, const Instances& instances,
               PlanOf&& planOf) {
  out.put<int32_t>(room);
  out.put<int32_t>(w);
  out.put<int32_t>(h);
  out.put<uint8_t>(viewsEnabled ? 1 : 0);
  for (const auto& v : views) writeView(out, v);
  uint32_t live = 0;
  for (const auto& i : instances) live += i->alive() ? 1 : 0;
  out.put<uint32_t>(live);
  WriteVisitor fields(out, names);
  PlannedWriter planned(names);
  for (const auto& i : instances) {
    if (!i->alive()) continue;
    const int kind = i->kindInfo().number;
    char* head = out.room(4 + 8);
    const int32_t kind32 = kind;
    const int64_t id = i->id();
    std::memcpy(head, &kind32, 4);
    std::memcpy(head + 4, &id, 8);
    const FieldPlan& plan = planOf(*i);
    if (plan.usable) {
      planned.write(out, *i, plan);
      continue;
    }
    fields.begin(kind);
    i->fields(fields);
    fields.end();
  }
}

constexpr size_t kHeadBytes = sizeof kMagic + 4 + 8 + 8;

void writeNames(Out& out, const NameTable& names) {
  out.put<uint32_t>(static_cast<uint32_t>(names.names().size()));
  for (const auto& n : names.names()) out.text(n);
}

// Magic, version, content signature and payload length.
void putHead(char* p, uint64_t signature, uint64_t length) {
  std::memcpy(p, kMagic, sizeof kMagic);
  std::memcpy(p + 8, &kVersion, 4);
  std::memcpy(p + 12, &signature, 8);
  std::memcpy(p + 20, &length, 8);
}

}  // namespace

FieldPlace SnapshotCodec::placeOf(const Instance& inst) {
  FieldPlace place;
  char* chunk = reinterpret_cast<char*>(inst.chunk_);
  const size_t at = InstanceColumns::at(inst.slot_);
  place.bases[0] = reinterpret_cast<char*>(const_cast<Instance*>(&inst));
  for (size_t s = 1; s < FieldPlace::kStrides; ++s) place.bases[s] = chunk + at * s;
  return place;
}

FieldPlan& SnapshotCodec::planFor(const World& w, Instance& inst) {
  size_t kind = static_cast<size_t>(inst.kind());
  if (kind >= w.fieldPlans_.size()) w.fieldPlans_.resize(kind + 1);
  std::unique_ptr<FieldPlan>& plan = w.fieldPlans_[kind];
  if (!plan) {
    plan = std::make_unique<FieldPlan>();
    PlanVisitor v(inst, reinterpret_cast<const char*>(inst.chunk_), InstanceColumns::at(inst.slot_),
                  inst.kindInfo().objectSize, *plan);
    inst.fields(v);
  }
  return *plan;
}

uint64_t SnapshotCodec::contentSignature(const World& world) {
  if (world.signature_) return world.signature_;  // the registries never change under a world
  std::string all;
  for (int k = 0; k <= world.kinds().maxNumber(); ++k)
    if (const KindInfo* info = world.kinds().byNumber(k)) all += std::to_string(k) + info->name + ";";
  for (size_t s = 0; s < world.sprites().size(); ++s) all += world.sprites().name(int(s)) + ";";
  for (size_t r = 0; r < world.rooms().size(); ++r) all += world.rooms().name(int(r)) + ";";
  world.signature_ = snapshotChecksumV1(all.data(), all.size()) | 1;  // as every version had it
  return world.signature_;
}

std::string SnapshotCodec::write(const World& w) {
  // Each kind's plan is looked up once per snapshot, not once per instance.
  std::vector<const FieldPlan*> plans;
  auto planOf = [&](Instance& i) -> const FieldPlan& {
    size_t kind = static_cast<size_t>(i.kindInfo().number);
    if (kind >= plans.size()) plans.resize(kind + 1, nullptr);
    if (!plans[kind]) plans[kind] = &planFor(w, i);
    return *plans[kind];
  };
  NameTable names;
  Out file;
  file.reserve(kHeadBytes + 64 * 1024 + w.instances_.size() * 256);
  const char blankHead[kHeadBytes] = {};  // filled in once the length is known
  file.append(blankHead, kHeadBytes);
  file.put<int32_t>(w.frameRate_);
  file.put<int64_t>(w.nextId_);
  file.put<uint64_t>(w.nextOrder_);
  for (uint64_t s : w.random_.state()) file.put(s);
  file.put<uint32_t>(w.backgroundColor_.hex());
  file.put<uint32_t>(static_cast<uint32_t>(w.backgrounds_.size()));
  for (const auto& b : w.backgrounds_) writeLayer(file, b);
  {
    WriteVisitor globals(file, names);
    globals.begin();
    const_cast<FieldSet&>(w.globals_).fields(globals);
    globals.end();
  }
  writeRoom(file, names, w.room_, w.roomWidth_, w.roomHeight_, w.viewsEnabled_, w.views_, w.instances_, planOf);
  file.put<uint32_t>(static_cast<uint32_t>(w.stash_.size()));
  for (const auto& [room, kept] : w.stash_)
    writeRoom(file, names, room, kept.width, kept.height, kept.viewsEnabled, kept.views, kept.instances, planOf);

  // The names are known only now: they follow the body, and the payload ends with where.
  const uint64_t namesAt = file.size() - kHeadBytes;
  writeNames(file, names);
  file.put<uint64_t>(namesAt);
  const uint64_t length = file.size() - kHeadBytes;
  putHead(file.at(0), contentSignature(w), length);
  file.put<uint64_t>(checksumOf(kVersion, file.data() + kHeadBytes, length));
  return file.take();
}

// Header, the payload, and the checksum of the payload.
std::string SnapshotCodec::seal(const World& w, std::string_view payload) {
  const uint64_t length = payload.size();
  std::string file;
  file.resize(kHeadBytes + length + 8);
  char* p = file.data();
  putHead(p, contentSignature(w), length);
  if (length) std::memcpy(p + kHeadBytes, payload.data(), length);  // an empty view may have no data
  uint64_t sum = checksumOf(kVersion, p + kHeadBytes, length);
  std::memcpy(p + kHeadBytes + length, &sum, 8);
  return file;
}

std::string_view SnapshotCodec::payloadOf(std::string_view file) {
  if (file.size() < kHeadBytes + 8) return {};
  return file.substr(kHeadBytes, file.size() - kHeadBytes - 8);
}

bool SnapshotCodec::read(const World& w, const std::string& bytes, SnapshotState& out,
                         std::string& error) {
  auto fail = [&](const char* why) { error = why; return false; };
  // The instances read back take their places in this world's columns, a room's in one go.
  InstanceColumns::Making making(w.columns_);
  struct Unreserve {
    InstanceColumns& columns;
    ~Unreserve() { columns.unreserve(); }
  } unreserve{w.columns_};
  if (bytes.size() < kHeadBytes + 8) return fail("snapshot too short");
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return fail("not a snapshot");
  In head(bytes.data() + sizeof kMagic, bytes.size() - sizeof kMagic);
  uint32_t version = 0;
  uint64_t signature = 0, length = 0;
  head.get(version);
  head.get(signature);
  head.get(length);
  if (version < 1 || version > kVersion) return fail("snapshot of another version");
  if (signature != contentSignature(w)) return fail("snapshot of another build of the game");
  const size_t start = kHeadBytes;
  if (length != bytes.size() - start - 8) return fail("snapshot truncated or padded");
  uint64_t sum = 0;
  std::memcpy(&sum, bytes.data() + start + length, 8);
  uint64_t expected = checksumOf(version, bytes.data() + start, length);
  if (sum != expected) return fail("snapshot checksum mismatch");

  // Up to version 2 the name table opens the payload; since, it follows the body and the
  // payload ends with where it starts.
  const char* payload = bytes.data() + start;
  In in(payload, length);
  In table = in;
  if (version >= 3) {
    uint64_t namesAt = 0;
    if (length < 8) return fail("bad name table");
    std::memcpy(&namesAt, payload + length - 8, 8);
    if (namesAt > length - 8) return fail("bad name table");
    in = In(payload, namesAt);
    table = In(payload + namesAt, length - 8 - namesAt);
  }
  uint32_t nameCount = 0;
  if (!table.get(nameCount) || nameCount > 65535) return fail("bad name table");
  std::vector<std::string> names(nameCount);
  for (auto& n : names)
    if (!table.text(n)) return fail("bad name table");
  if (version >= 3) {
    if (!table.atEnd()) return fail("bad name table");
  } else {
    in = table;
  }

  uint32_t bg = 0, layers = 0;
  bool ok = in.get(out.frameRate) && in.get(out.nextId) && in.get(out.nextOrder);
  for (auto& s : out.random) ok = ok && in.get(s);
  ok = ok && in.get(bg) && in.get(layers);
  if (!ok || layers > 1024) return fail("bad header fields");
  out.backgroundColor = Color::rgb(bg);
  out.backgrounds.resize(layers);
  for (auto& b : out.backgrounds)
    if (!readLayer(in, b)) return fail("bad background layer");

  ReadVisitor fields(in, names);
  PlannedReader planned(names);
  {
    fields.sink = &out.globals;
    if (!fields.begin()) return fail("bad globals");
    const_cast<FieldSet&>(w.globals_).fields(fields);
    if (!fields.end()) return fail("globals do not match");
    fields.sink = nullptr;
  }
  // What the instance loop needs of a kind, found at its first instance.
  struct KindReading {
    const KindInfo* info = nullptr;
    FieldPlan* plan = nullptr;
    const BlockLayout* layout = nullptr;  // for planned kinds
  };
  std::vector<KindReading> kinds(static_cast<size_t>(w.kinds().maxNumber() + 1));
  auto readRoom = [&](SnapshotRoom& r) -> bool {
    int32_t room = 0, width = 0, height = 0;
    uint8_t ve = 0;
    uint32_t count = 0;
    if (!in.get(room) || !in.get(width) || !in.get(height) || !in.get(ve)) return false;
    r.room = room;
    r.width = width;
    r.height = height;
    r.viewsEnabled = ve != 0;
    for (auto& v : r.views)
      if (!readView(in, v)) return false;
    if (!in.get(count) || count > (1u << 24)) return false;
    if (room != -1 && !w.rooms().valid(room)) return false;
    // Every instance takes at least its kind, id and field count: a count beyond what the
    // bytes can hold is found out by the loop, before anything that large is taken.
    const size_t most = std::min<size_t>(count, in.left() / (4 + 8 + 4));
    r.instances.reserve(most);
    w.columns_.reserve(most);
    for (uint32_t k = 0; k < count; ++k) {
      if (in.left() < 4 + 8) return false;
      int32_t kind;
      int64_t id;
      std::memcpy(&kind, in.at(), 4);
      std::memcpy(&id, in.at() + 4, 8);
      in.skip(4 + 8);
      if (kind < 0 || static_cast<size_t>(kind) >= kinds.size()) return false;
      KindReading& of = kinds[static_cast<size_t>(kind)];
      if (!of.info) {
        of.info = w.kinds().byNumber(kind);
        if (!of.info || !of.info->factory) return false;
      }
      std::unique_ptr<Instance> inst = KindRegistry::make(*of.info);
      if (!of.plan) {
        of.plan = &planFor(w, *inst);
        if (of.plan->usable) of.layout = planned.layoutFor(*of.plan);
      }
      if (!of.layout || !PlannedReader::read(in, *inst, *of.layout)) {
        if (!fields.begin()) return false;
        inst->fields(fields);
        if (!fields.end()) return false;
      }
      inst->id_ = id;
      r.instances.push_back(std::move(inst));
    }
    return true;
  };
  if (!readRoom(out.current)) return fail("instances do not read back");
  uint32_t stashed = 0;
  if (!in.get(stashed) || stashed > 1024) return fail("bad kept rooms");
  out.stashed.resize(stashed);
  for (auto& r : out.stashed)
    if (!readRoom(r)) return fail("kept room does not read back");
  if (!in.atEnd()) return fail("trailing bytes");
  return true;
}

void SnapshotCodec::apply(World& w, SnapshotState state) {
  w.clearInstances();
  w.stash_.clear();
  w.frameRate_ = state.frameRate;
  w.nextId_ = state.nextId;
  w.random_.setState(state.random);
  w.backgroundColor_ = state.backgroundColor;
  w.backgrounds_ = std::move(state.backgrounds);
  {
    ApplyVisitor globals(state.globals);
    if (!state.globals.empty()) w.globals_.fields(globals);
  }
  auto install = [&](SnapshotRoom& r, std::vector<std::unique_ptr<Instance>>& into) {
    uint64_t order = 0;
    for (auto& inst : r.instances) {
      inst->world_ = &w;
      inst->order_ = ++order;
      into.push_back(std::move(inst));
    }
  };
  w.room_ = state.current.room;
  w.roomWidth_ = state.current.width;
  w.roomHeight_ = state.current.height;
  w.viewsEnabled_ = state.current.viewsEnabled;
  w.views_ = state.current.views;
  // Instances come back in their saved order; numbering them afresh keeps that order, and the
  // counter goes on from the saved one so that a restored state saves the same bytes again.
  uint64_t order = state.current.instances.size();
  w.adoptAll(std::move(state.current.instances));
  for (auto& r : state.stashed) {
    World::StashedRoom kept;
    kept.width = r.width;
    kept.height = r.height;
    kept.viewsEnabled = r.viewsEnabled;
    kept.views = r.views;
    install(r, kept.instances);
    for (auto& inst : kept.instances) inst->order_ = order++;
    w.stash_[r.room] = std::move(kept);
  }
  w.nextOrder_ = std::max<uint64_t>(state.nextOrder, order);
  w.updateMouse();
}

}  // namespace voltea
