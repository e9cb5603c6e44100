// File-name helpers by the host's path rules.
#pragma once

#include <string>

namespace platform {

// The name without its folder.
std::string ExtractFileName(const std::string& path);
// The folder part, ending in the path separator (empty when there is none).
std::string ExtractFilePath(const std::string& path);
// The folder of the running program, ending in the separator. Tests may point it elsewhere.
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);

}  // namespace platform
