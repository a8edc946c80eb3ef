// The named parameters of scene nodes and scene objects.
//
// A store is a list of (name, TNodeParam) kept sorted by name, names compared
// without regard to ASCII letter case, duplicates refused. Its owner (a node
// or a scene object) holds it in a std::unique_ptr that stays empty until the
// first parameter is set and is reset when the last one is removed; the
// static operations below apply those rules for both owners.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Variant.h"

// One parameter value: a copy of what was set.
struct TNodeParam {
    TVariant Value;
};

class TNodeParameters {
public:
    int Count() const { return static_cast<int>(Entries.size()); }
    // Positions in name order; outside [0, Count()) they raise
    // std::out_of_range "List index out of bounds (%d)".
    const std::string& GetName(int index) const;
    const TVariant& GetValue(int index) const;
    // -1 when absent.
    int IndexOf(std::string_view name) const;

    // Null without a store; an Integer key reads by position, any other key
    // is turned into text and read by name (Null when absent).
    static TVariant GetParameter(const TNodeParameters* store, const TVariant& key);
    // Creates the store on first use. An Integer key must lie in
    // [0, Count()) and replaces that parameter, or removes it when the value
    // is Empty; a name replaces or removes an existing parameter or adds a
    // new one (also with an Empty value).
    static void SetParameter(std::unique_ptr<TNodeParameters>& store, const TVariant& key, const TVariant& value);
    // Removes the parameter at the position; frees the store once empty.
    static void DeleteParameter(std::unique_ptr<TNodeParameters>& store, int position);

private:
    struct TEntry {
        std::string Name;
        TNodeParam Param;
    };

    void CheckIndex(int index) const;
    // The first position whose name does not sort before the name.
    size_t LowerBound(std::string_view name) const;

    std::vector<TEntry> Entries;
};
