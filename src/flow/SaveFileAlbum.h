// The album's files: the file-name signature of a profile and the photo and
// thumbnail names built from it, shared by the game and the launcher.
//
// A photo's files are "p_<signature>_<id>.jpg" and "p_<signature>_<id>_th.jpg"
// in the album folder. The signature is only ever a-z and 0-9, so a name
// built here never leaves that folder: a signature read from a file that
// holds anything else is refused, and no file is touched for it.
#pragma once

#include "flow/SaveFile.h"

#include <functional>
#include <string>
#include <string_view>

// The player name lower-cased, keeping only a-z and 0-9 in order; every
// other character (also non-ASCII letters) is dropped.
std::string MakeAlbumSignature(std::string_view playerName);
// Only a-z and 0-9, and not empty.
bool IsSafeAlbumSignature(std::string_view signature);

// The signature of the profile at index: its stored one when that is safe;
// else one made from the player name ("player" when that leaves nothing),
// with the smallest number from 2 appended that no other profile of the file
// stores, so two profiles never share photo names.
std::string UniqueAlbumSignature(const TXMLProfiles& profiles, int profileIndex, std::string_view playerName);

// "p_%s_%d%s.jpg" with "" or "_th"; "" for an unsafe signature.
std::string PhotoFileName(std::string_view signature, int id, bool thumbnail);

// Deletes the thumbnail, then the photo, in albumFolder. A file that is
// missing or cannot be erased logs "<file> already deleted" under "Photo"; an
// unsafe signature logs and touches nothing.
void DeletePhotoFiles(const std::string& albumFolder, std::string_view signature, int id,
                      const std::function<void(const std::string& source, const std::string& text)>& log);
