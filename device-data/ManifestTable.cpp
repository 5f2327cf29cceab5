/*
 * Holds the manifest's members in one list, indexed by a linearly probed slot table whose slots
 * store a list position plus one and the key's 32-bit hash. The constructor, which fromJSON also
 * uses, indexes a loaded list at once and folds repeated keys; set, remove and clear change the
 * table afterwards. Every change keeps liveBytes_ equal to the bytes of live keys and values,
 * which compactTextsIfWasteful weighs against the arena's kept bytes.
 */
#include "ManifestTable.h"

#include "ui-runtime/JSON.h"

#include <functional>
#include <utility>

namespace {

// Few enough slots that a small manifest stays small.
constexpr std::size_t FirstSlotCount = 16;
// Replaced texts are copied away once they take this much more room than the
// live ones, so that a store that changes one key over and over holds a
// bounded arena and seldom pays for the copy.
constexpr std::size_t WasteBeforeCompaction = 64 * 1024;

} // namespace

ManifestTable::ManifestTable(std::vector<Member> members, TextArena texts)
    : members_(std::move(members)), texts_(std::move(texts)) {
  // Sized before duplicates are folded, doubling from 16 until there are at least twice as many
  // slots as members: 20 members give 64 slots, since 40 > 32.
  std::size_t count = FirstSlotCount;
  while (members_.size() * 2 > count) {
    count *= 2;
  }
  slots_.assign(count, Slot{0, 0});
  // Members move forward over the later ones of a name already indexed.
  std::size_t kept = 0;
  for (const Member& member : members_) {
    std::uint32_t hash = hashOf(member.key);
    Slot& slot = slots_[slotOf(member.key, hash)];
    if (slot.position == 0) {
      members_[kept] = member;
      slot = {static_cast<std::uint32_t>(++kept), hash};
      continue;
    }
    // A later duplicate writes its value and kind onto the member indexed first, so keys a, b, a
    // leave the list a, b, with a holding its second value.
    Member& earlier = members_[slot.position - 1];
    earlier.value = member.value;
    earlier.kind = member.kind;
  }
  members_.resize(kept);
  // Counted only after folding, so the texts of values overwritten by duplicates count as waste.
  for (const Member& member : members_) {
    liveBytes_ += member.key.size() + member.value.size();
  }
  compactTextsIfWasteful();
}

std::optional<ManifestTable> ManifestTable::fromJSON(const ui::ScriptValue& object) {
  if (!object.is_object()) {
    return std::nullopt;
  }
  TextArena texts;
  std::vector<Member> members;
  for (const auto& [key, value] : object.get_ref<const ui::ScriptValue::object_t&>()) {
    // Every member starts as Null; a string becomes Text, and any other non-null value is kept as
    // its compact JSON text.
    Member& member = members.emplace_back(Member{texts.keep(key), {}, Kind::Null});
    if (value.is_string()) {
      member.kind = Kind::Text;
      member.value = texts.keep(value.get_ref<const std::string&>());
    } else if (!value.is_null()) {
      member.kind = Kind::OtherJSON;
      member.value = texts.keep(platform::compactJSON(value));
    }
  }
  return ManifestTable(std::move(members), std::move(texts));
}

const ManifestTable::Member* ManifestTable::find(std::string_view key) const {
  if (slots_.empty()) {
    return nullptr;
  }
  std::uint32_t position = slots_[slotOf(key, hashOf(key))].position;
  return position == 0 ? nullptr : &members_[position - 1];
}

void ManifestTable::set(std::string_view key, Kind kind, std::string_view value) {
  // Grows before probing so that a new member still leaves the table at most half full; this also
  // gives an empty table its first 16 slots.
  if ((members_.size() + 1) * 2 > slots_.size()) {
    growSlots();
  }
  std::uint32_t hash = hashOf(key);
  std::size_t slot = slotOf(key, hash);
  if (slots_[slot].position != 0) {
    Member& member = members_[slots_[slot].position - 1];
    // Only the old value leaves the live count; its text stays in the arena until compaction.
    liveBytes_ -= member.value.size();
    member.value = texts_.keep(value);
    member.kind = kind;
  } else {
    members_.push_back({texts_.keep(key), texts_.keep(value), kind});
    slots_[slot] = {static_cast<std::uint32_t>(members_.size()), hash};
    liveBytes_ += key.size();
  }
  liveBytes_ += value.size();
  compactTextsIfWasteful();
}

bool ManifestTable::remove(std::string_view key) {
  if (slots_.empty()) {
    return false;
  }
  std::size_t slot = slotOf(key, hashOf(key));
  if (slots_[slot].position == 0) {
    return false;
  }
  std::size_t position = slots_[slot].position - 1;
  liveBytes_ -= members_[position].key.size() + members_[position].value.size();
  vacate(slot);
  // The last member takes the removed one's place in the list.
  if (position != members_.size() - 1) {
    members_[position] = members_.back();
    std::string_view movedKey = members_[position].key;
    // The moved key's slot still points at the last position, which holds that key until pop_back,
    // so slotOf finds the slot and only its position is changed.
    slots_[slotOf(movedKey, hashOf(movedKey))].position = static_cast<std::uint32_t>(position + 1);
  }
  members_.pop_back();
  compactTextsIfWasteful();
  return true;
}

void ManifestTable::clear() {
  members_ = std::vector<Member>();
  slots_ = std::vector<Slot>();
  texts_.clear();
  liveBytes_ = 0;
}

std::optional<std::string> ManifestTable::toJSON(platform::PlatformError& error) const {
  // Room for the texts, their quotes, colons and commas; escapes may need more.
  ui::JSONObjectWriter writer(liveBytes_ + 8 * members_.size() + 2);
  for (const Member& member : members_) {
    switch (member.kind) {
    case Kind::Text:
      writer.addText(member.key, member.value);
      break;
    case Kind::Null:
      writer.addNull(member.key);
      break;
    case Kind::OtherJSON:
      writer.addJSON(member.key, member.value);
      break;
    }
  }
  return writer.finish(error);
}

bool ManifestTable::operator==(const ManifestTable& other) const {
  if (size() != other.size()) {
    return false;
  }
  for (const Member& member : members_) {
    const Member* match = other.find(member.key);
    if (match == nullptr || match->kind != member.kind || match->value != member.value) {
      return false;
    }
  }
  return true;
}

std::uint32_t ManifestTable::hashOf(std::string_view key) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
}

std::size_t ManifestTable::slotOf(std::string_view key, std::uint32_t hash) const {
  // With 16 slots the mask is 15, so hash 35 starts at slot 3, and a probe past slot 15 wraps to
  // slot 0.
  for (std::size_t slot = hash & mask();; slot = (slot + 1) & mask()) {
    const Slot& probed = slots_[slot];
    if (probed.position == 0 || (probed.hash == hash && members_[probed.position - 1].key == key)) {
      return slot;
    }
  }
}

void ManifestTable::growSlots() {
  std::size_t count = slots_.empty() ? FirstSlotCount : 2 * slots_.size();
  while ((members_.size() + 1) * 2 > count) {
    count *= 2;
  }
  // Reinserts by stored hash alone: keys are already distinct, so no key is compared, and members
  // keep their list positions.
  std::vector<Slot> filled = std::exchange(slots_, std::vector<Slot>(count, Slot{0, 0}));
  for (const Slot& moving : filled) {
    if (moving.position != 0) {
      std::size_t slot = moving.hash & mask();
      while (slots_[slot].position != 0) {
        slot = (slot + 1) & mask();
      }
      slots_[slot] = moving;
    }
  }
}

void ManifestTable::vacate(std::size_t slot) {
  std::size_t hole = slot;
  // Each member of the run after the hole that may move fills the hole, and its old slot becomes
  // the hole. With the hole at 14 and next at 1, a member homed at 15, 0 or 1 stays, and one homed
  // at 10 moves into 14.
  for (std::size_t next = (hole + 1) & mask(); slots_[next].position != 0;
       next = (next + 1) & mask()) {
    std::size_t home = slots_[next].hash & mask();
    // The member at `next` may fill the hole unless its first slot lies after
    // the hole, up to `next`, going round the end of the table.
    bool homeAfterHole =
        hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (!homeAfterHole) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = {0, 0};
}

void ManifestTable::compactTextsIfWasteful() {
  // With 10,000 live bytes, copying starts once the arena keeps more than 85,536 bytes.
  if (texts_.keptBytes() <= 2 * liveBytes_ + WasteBeforeCompaction) {
    return;
  }
  TextArena fresh;
  for (Member& member : members_) {
    // The views still point into the old arena, which lives until the assignment below, so each
    // copy reads from it first.
    member.key = fresh.keep(member.key);
    member.value = fresh.keep(member.value);
  }
  texts_ = std::move(fresh);
}
