// The player's own folder, where both programs keep System.ini, Engine.ini,
// Log.txt, "Game\Profiles.xml" and "Game\Album\".
//
// An installation that names "AllUsersDir" in [InstallLog] of its
// "Configs\InstallLog.ini" keeps them there. Otherwise they live in
// "$XDG_DATA_HOME/seaway/", or "~/.local/share/seaway/" when XDG_DATA_HOME is
// unset, empty or not an absolute path. That folder is made on the first
// start and given copies of the installation's System.ini and Engine.ini
// while it has none of its own; later starts keep what the player has.
#pragma once

#include <string>

// installationFolder ends in a separator. The result ends in "\" as the
// file services' folders do. A folder that cannot be made or a copy that
// fails raises EEngineError naming it.
std::string PrepareUserFolder(const std::string& installationFolder);
