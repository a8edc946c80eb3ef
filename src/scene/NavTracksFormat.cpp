#include "scene/NavTracksFormat.h"

TNavTracksDocument LoadNavTracks(const std::string& fileName)
{
    return LoadBoundDocument<XMLNavTracks::TXMLNavTracksType>(fileName, "NavTracks");
}
