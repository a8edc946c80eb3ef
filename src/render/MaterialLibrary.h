// The material library: every material of the game, loaded once from the
// MaterialLibrary file, in load order; a material's Index is its position.
//
// The single library is reached through the global MaterialLibrary, set by
// the constructor and cleared by the destructor; a second one fails an
// assertion. The engine owns it (created when it is initialised on its
// window). The library owns each of its materials once, in a unique_ptr, and
// destroys them in Clear and in its destructor; one material may stand at two
// positions (a shader material's alternative without shader support), and
// the positions only borrow it. Materials are handed out as borrowed
// pointers, valid until the next Load or Clear. Main thread only.
#pragma once

#include <memory>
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
    // Appends the material, which the library owns from now on, sets its
    // Index and, when name is not empty, its Name. Returns the material.
    template <class T>
    T* Add(std::unique_ptr<T> material, const std::string& name = std::string())
    {
        T* added = material.get();
        AddOwned(std::move(material), name);
        return added;
    }
    // One more position, with its Index, for a material the library holds
    // already; its Name becomes name when that is not empty.
    void AddPosition(TMaterial* held, const std::string& name);
    // Takes the material out of every position it holds; the ones after move
    // down. It is not destroyed but handed back (nullptr when the library did
    // not hold it).
    [[nodiscard]] std::unique_ptr<TMaterial> Remove(TMaterial* material) noexcept;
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
    void AddOwned(std::unique_ptr<TMaterial> material, const std::string& name);

    std::vector<TMaterial*> Materials;              // the positions, borrowed from Owned
    std::vector<std::unique_ptr<TMaterial>> Owned;  // each material once, in no set order
};

extern TMaterialLibrary* MaterialLibrary;
