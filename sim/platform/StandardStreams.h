#pragma once

namespace platform {

// A process may be started with standard input, output or error closed. The
// next file it opened would then take that descriptor, and be read as the
// input or written over as output. Opens `/dev/null` on each of the three
// that is closed, so that a closed input reads as ended and closed output is
// discarded; false when that fails. Call it before anything opens a file.
bool openClosedStandardStreams();

} // namespace platform
