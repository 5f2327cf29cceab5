#pragma once

#include <string>
#include <vector>

namespace platform {

// Folders of the simulated device. Its home folder holds the application's
// "Documents" and "Library/Application Support".
enum class SearchPathDirectory { Documents = 9, ApplicationSupport = 14 };
enum class SearchPathDomainMask { User = 1 };

class StandardFolders {
public:
  static void setHomeDirectory(std::string path);
  static std::string homeDirectory();
};

// The folders of `directory` in `domains`, first the one to use; with
// `expandTilde` the home folder is written out, else it stands as "~".
std::vector<std::string> SearchPathForDirectoriesInDomains(SearchPathDirectory directory,
                                                           SearchPathDomainMask domains, bool expandTilde);

} // namespace platform
