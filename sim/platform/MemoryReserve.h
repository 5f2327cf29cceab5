#pragma once

namespace platform {

// Address space kept back for the moment memory runs out. Code that unwinds
// from a failed allocation still frees values on its way, and freeing a list
// or an object takes a little memory of its own; a destructor that cannot
// get it ends the process. The first allocation that fails gives this room
// back to the system before it throws, so that the unwinding finds some.
class MemoryReserve {
public:
  // Keeps the room back unless it is kept already, and has every failed
  // allocation of the process give it up. Work that may run out of memory
  // on a script's behalf calls this where it starts, so that each failure
  // finds the room again once the one before has been unwound. Safe from
  // any thread.
  static void keep() noexcept;
  // Whether the room is kept back now.
  static bool isKept() noexcept;
};

} // namespace platform
