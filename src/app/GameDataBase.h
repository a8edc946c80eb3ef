// The game data base: read-only tuning and catalogue data loaded from
// DataSet files into a tree of named entities with typed attributes.
//
// Ownership: TDataBase owns its root entities, an entity its attributes, a
// list its items. Nothing hands out ownership; the references returned by the
// lookups stay valid until the file they came from is unloaded or the data
// base is destroyed. Callers must not keep them past that.
//
// Every miss stops the caller: lookups by name or index raise
// std::runtime_error with a fixed message, reading an attribute as the wrong
// kind fails an assertion. Callers that want an optional value ask
// TDataEntity::HasAttrib first. Names of entities and attributes compare
// without regard to case; text values are Windows-1252.
#pragma once

#include "core/VectorMath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A named value. Every accessor of the base fails its assertion
// ("DataBase: Bad use of <Name> attribute as <kind>"); each concrete class
// overrides only the accessors of its own kind, so there is no conversion
// between kinds.
class TDataAttrib {
public:
    explicit TDataAttrib(std::string name = {}) : Name(std::move(name)) {}
    virtual ~TDataAttrib() = default;
    TDataAttrib(const TDataAttrib&) = delete;
    TDataAttrib& operator=(const TDataAttrib&) = delete;

    virtual void AsIntVector3(int32_t& x, int32_t& y, int32_t& z) const;
    virtual void AsIntVector2(int32_t& x, int32_t& y) const;
    virtual void AsVector3(TVec3& value) const;
    virtual void AsVector2(TVec2& value) const;
    virtual const TDataAttrib& GetItem(int32_t index) const;
    virtual int32_t GetCount() const;
    virtual const TDataAttrib& GetAttrib(const std::string& name) const;
    virtual int32_t AsInt() const;
    virtual double AsFloat() const;
    virtual std::string AsString() const;

    std::string Name;  // empty for a value inside a list that carries no "Attrib"

protected:
    [[noreturn]] void BadUse(const char* ending, int line) const;
};

class TIntAttrib : public TDataAttrib {
public:
    using TDataAttrib::TDataAttrib;
    int32_t AsInt() const override { return Value; }
    int32_t Value = 0;
};

class TFloatAttrib : public TDataAttrib {
public:
    using TDataAttrib::TDataAttrib;
    double AsFloat() const override { return Value; }
    float Value = 0;
};

class TStringAttrib : public TDataAttrib {
public:
    using TDataAttrib::TDataAttrib;
    std::string AsString() const override { return Value; }
    std::string Value;  // Windows-1252
};

class TIntVectorAttrib : public TDataAttrib {
public:
    using TDataAttrib::TDataAttrib;
    void AsIntVector3(int32_t& x, int32_t& y, int32_t& z) const override;
    void AsIntVector2(int32_t& x, int32_t& y) const override;
    int32_t X = 0, Y = 0, Z = 0, W = 0;  // W is stored but no accessor returns it
};

class TVectorAttrib : public TDataAttrib {
public:
    using TDataAttrib::TDataAttrib;
    void AsVector3(TVec3& value) const override;
    void AsVector2(TVec2& value) const override;
    float X = 0, Y = 0, Z = 0, W = 0;  // W is stored but no accessor returns it
};

// Items are indexed by kind groups (all Int, then Float, Str, IntVector,
// Vector, Entity), not by document order across kinds.
class TListAttrib : public TDataAttrib {
public:
    using TDataAttrib::TDataAttrib;
    // Raises "DataBase: Requested attribute of index %d was not found in %s".
    const TDataAttrib& GetItem(int32_t index) const override;
    int32_t GetCount() const override;

    std::vector<std::unique_ptr<TDataAttrib>> Items;
};

class TDataEntity : public TDataAttrib {
public:
    using TDataAttrib::TDataAttrib;
    // Raises "DataBase: Requested attribute <name> has not been found in <Name>".
    const TDataAttrib& GetAttrib(const std::string& name) const override;
    bool HasAttrib(const std::string& name) const;

    // Adds an attribute; call SortAttributes once all are in.
    void AddAttribute(std::unique_ptr<TDataAttrib> attribute);
    // Sorts by name without regard to case; of equal names the one added
    // first stays first and is the one lookups find.
    void SortAttributes();
    const std::vector<std::unique_ptr<TDataAttrib>>& GetAttributes() const { return Attributes; }

    std::string FileName;  // the data-set name as passed to LoadDataSet; empty inside a list

private:
    std::vector<std::unique_ptr<TDataAttrib>>::const_iterator LowerBound(const std::string& name) const;

    std::vector<std::unique_ptr<TDataAttrib>> Attributes;  // sorted by name, see SortAttributes
};

// The store: root entities in load order (files in the order loaded, the
// entities of one file in document order). Equal names may coexist; the one
// loaded first wins.
class TDataBase {
public:
    TDataBase() = default;
    virtual ~TDataBase() = default;
    TDataBase(const TDataBase&) = delete;
    TDataBase& operator=(const TDataBase&) = delete;

    // Resolves fileName through the file services and appends the file's
    // entities. A missing file raises "File not found: %s", a broken document
    // an EEngineError naming the file, a missing translation the language
    // error; the entities built before the failure stay loaded.
    void LoadDataSet(const std::string& fileName);
    // Raises "DataBase: Requested entity <name> was not found in the root".
    const TDataEntity& GetEntity(const std::string& name) const;
    // Frees every root entity loaded under exactly this name (byte
    // comparison); an unknown name does nothing.
    void UnloadFile(const std::string& fileName);

    const std::vector<std::pair<std::string, std::unique_ptr<TDataEntity>>>& GetRoot() const { return Root; }

private:
    std::vector<std::pair<std::string, std::unique_ptr<TDataEntity>>> Root;
};

// The one data base of the game, with the catalogue accessors. A result of the
// wrong class raises std::bad_cast.
class TGameDataBase : public TDataBase {
public:
    TGameDataBase();
    ~TGameDataBase() override;

    const TListAttrib& GetBoats() const;
    const TListAttrib& GetHorns() const;
    const TListAttrib& GetSponsors() const;
    const TDataEntity& GetBoat(int32_t index) const;
    const TDataEntity& GetHorn(int32_t index) const;
    const TDataEntity& GetSponsor(int32_t index) const;
    // The first boat in list order whose Int "Assembly" equals assembly;
    // fails an assertion when none does.
    const TDataEntity& FindBoatByAssembly(int32_t assembly) const;
};

extern TGameDataBase* GameDataBase;
