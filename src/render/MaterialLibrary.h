// The material library: every material of the game, loaded once from the
// MaterialLibrary file, in load order; a material's Index is its position.
//
// The single library is reached through the global MaterialLibrary, set by
// the constructor and cleared by the destructor; a second one fails an
// assertion. The engine owns it (created when it is initialised on its
// window). The library owns its materials and destroys them in Clear and in
// its destructor; one material may stand at two positions (a shader
// material's alternative without shader support) and is destroyed once.
// Materials are handed out as borrowed pointers, valid until the next Load or
// Clear. Main thread only.
#pragma once

#include <string>
#include <vector>

class TMaterial;

class TMaterialLibrary {
public:
    TMaterialLibrary();
    ~TMaterialLibrary();
    TMaterialLibrary(const TMaterialLibrary&) = delete;
    TMaterialLibrary& operator=(const TMaterialLibrary&) = delete;

    // True while the water world draws the reflected scene: shader materials
    // then draw their water reflection alternative.
    bool WaterReflectionPass = false;

    // Empties the library and loads the file: all NoLight elements, then
    // StdMat, Dummy and ShaderMat, each kind in file order. Shader files are
    // found under materialPath (the engine's MaterialPath).
    // Errors raise out of it; what was added before stays.
    void Load(const std::string& fileName, const std::string& materialPath);
    // Destroys every material.
    void Clear();
    // Appends the material (the library owns it from now on; a material it
    // already holds gets one more position), sets its Index and, when name is
    // not empty, its Name.
    void Add(TMaterial* material, const std::string& name = std::string());
    // Takes the material out of every position it holds; the ones after move
    // down. It is not destroyed: the caller owns it again.
    void Remove(TMaterial* material) noexcept;
    // By exact name.
    bool Exists(const std::string& name) const;
    // The first of that exact name, else EEngineError
    // "TMaterialLibrary.GetMaterial: material %s not found".
    TMaterial* GetMaterial(const std::string& name) const;
    int GetCount() const { return static_cast<int>(Materials.size()); }
    // No range test.
    TMaterial* GetItem(int index) const { return Materials[static_cast<size_t>(index)]; }

private:
    TMaterial* FindMaterial(const std::string& name) const;

    std::vector<TMaterial*> Materials;  // owned, see above
};

extern TMaterialLibrary* MaterialLibrary;
