#pragma once

#include <string>

// One round of the power-cut test, in a process of its own: on a fresh
// device in `folder` it records a run of random store calls below the file
// seam, then builds `cuts` states that a power cut during the run may leave
// (see PowerCutStates) and has a checker process open the store in each
// (see CrashChecker). Every other round starts with a store in an older
// folder that the migration carries over, so that power cuts land in the
// migration and a clearing must remove that store too.
//
// `omission`, when not empty, names a sync that the recorded run leaves out,
// as if the file code did not make it: "data sync" (of a file before its
// rename) or "folder sync" (after a rename).
class PowerCutRound {
public:
  // The number of violations found; a state with one is kept in `folder`.
  static int run(const std::string& executable, const std::string& folder, unsigned seed, int cuts,
                 const std::string& omission = "");
};
