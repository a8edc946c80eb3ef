// Stands in for the material library until the materials work replaces it:
// it holds no materials yet.
//
// Owned by the engine, created when the engine is initialised on its window.
#pragma once

#include <string>

class TMaterialLibrary {
public:
    // Empties the library and takes the file's materials.
    void Load(const std::string& fileName);
    // Destroys every material.
    void Clear();
    int GetMaterialCount() const { return 0; }
};
