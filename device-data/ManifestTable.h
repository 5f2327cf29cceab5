#pragma once

#include "TextArena.h"

#include "platform/PlatformError.h"
#include "ui-runtime/ScriptBinding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The in-memory manifest: a member per stored key, holding the value text
// when the value is short, or the null marker when the value lies in the
// key's value file. A manifest written by someone else may hold members of
// other kinds, which are kept as their JSON text.
//
// A manifest has tens of thousands of members and is read whole at every
// set-up, so it is built from few allocations: the texts lie side by side in
// an arena, the members in one list, and the lookup is an open-addressing
// hash table of positions in that list. Texts that a change replaces stay in
// the arena until they take more room than the live ones, when the live ones
// are copied to a fresh arena.
class ManifestTable {
public:
  enum class Kind : std::uint8_t { Text, Null, OtherJSON };
  struct Member {
    std::string_view key;
    // The value text, the JSON text of a member of another kind, or empty for
    // the null marker.
    std::string_view value;
    Kind kind;
  };

  ManifestTable() = default;
  // The table moved from is left empty and ready for use.
  ManifestTable(ManifestTable&& other) noexcept { *this = std::move(other); }
  ManifestTable& operator=(ManifestTable&& other) noexcept {
    members_ = std::exchange(other.members_, {});
    slots_ = std::exchange(other.slots_, {});
    texts_ = std::move(other.texts_);
    liveBytes_ = std::exchange(other.liveBytes_, 0);
    return *this;
  }
  // The members given, whose texts lie in `texts`; of members with the same
  // name the last one counts. Builds the table at once, the right size for
  // the members, as when a manifest is read.
  ManifestTable(std::vector<Member> members, TextArena texts);

  // The members of a JSON object as the manifest holds them; none for any
  // other value.
  static std::optional<ManifestTable> fromJSON(const ui::ScriptValue& object);

  // The member named `key`, or none. Valid until the next change.
  const Member* find(std::string_view key) const;
  // Adds the member `key`, or replaces its value.
  void set(std::string_view key, Kind kind, std::string_view value = {});

  // False when there is no member `key`.
  bool remove(std::string_view key);
  void clear();

  std::size_t size() const { return members_.size(); }
  // In no particular order; a change may reorder them.
  const std::vector<Member>& members() const { return members_; }

  // The manifest file's text, written with the UI runtime's JSON writer; none
  // with the writer's error.
  std::optional<std::string> toJSON(platform::PlatformError& error) const;

  // The same members with the same values, in any order.
  bool operator==(const ManifestTable& other) const;

private:
  // A member's position in `members_` plus one, 0 for an empty slot, with
  // the hash of its key, which spares most probes a look at the member.
  struct Slot {
    std::uint32_t position;
    std::uint32_t hash;
  };

  static std::uint32_t hashOf(std::string_view key);
  // The slot that holds `key`, or the empty slot where it would go.
  std::size_t slotOf(std::string_view key, std::uint32_t hash) const;
  std::size_t mask() const { return slots_.size() - 1; }
  void growSlots();
  // Empties `slot`, moving later members of its probe run back so that every
  // member stays reachable from its first slot.
  void vacate(std::size_t slot);
  void compactTextsIfWasteful();

  std::vector<Member> members_;
  // A power of two long, at most half full, probed linearly.
  std::vector<Slot> slots_;
  TextArena texts_;
  // The bytes of the members' keys and values, which the arena holds with
  // those that changes replaced.
  std::size_t liveBytes_ = 0;
};
