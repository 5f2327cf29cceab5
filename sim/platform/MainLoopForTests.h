#pragma once

namespace platform {

// For tests: runs the main run loop, with no event input, until every posted
// piece of work and every pending answer has been handled.
void runMainLoopUntilIdle();

} // namespace platform
