// Maps the file names of the game's data onto the Linux file system.
//
// The data spells paths the Windows way: "\" separators and letters in any
// case. Names are kept in that spelling everywhere in the program and mapped
// here at the moment a file is touched, so every loader opens
// ResolvePath(name) rather than the name itself.
#pragma once

#include <string>

// "\" becomes "/". When the name so written does not exist, each path
// component is matched against its folder without regard to letter case; the
// first component that matches nothing (a file about to be created, or a
// missing one) and everything after it stay as written. Repeated separators
// collapse to one. Several case variants of one component resolve to the
// first in byte order, so the result does not depend on the directory order.
std::string ResolvePath(const std::string& name);

// Parts of a name as the data spells it ("\" or "/" separators).
// The last component.
std::string ExtractFileName(const std::string& path);
// The extension with its dot as written, "" when there is none.
std::string ExtractFileExt(const std::string& path);
// The path with its extension (the last "." of the last component and what
// follows) replaced; appended when there is none.
std::string ChangeFileExt(const std::string& path, const std::string& extension);

// True when the name, mapped as above, is an existing file that is not a
// directory.
bool FileExists(const std::string& name);
