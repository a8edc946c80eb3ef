// Stands in for the sound sample registry until the sound work replaces it:
// samples by name, with no loading yet.
//
// Owned by the engine; the samples free themselves (see TManagedObject).
#pragma once

#include "core/Manager.h"

class TSoundSampleManager : public TManager {};
