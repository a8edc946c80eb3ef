#include "render/MaterialLibrary.h"

void TMaterialLibrary::Load(const std::string& /*fileName*/)
{
    Clear();
}

void TMaterialLibrary::Clear() {}
