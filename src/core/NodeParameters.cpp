#include "core/NodeParameters.h"

#include <algorithm>
#include <stdexcept>

#include "core/Conversions.h"
#include "core/EngineError.h"

void TNodeParameters::CheckIndex(int index) const
{
    if (index < 0 || index >= Count()) throw std::out_of_range(Format("List index out of bounds (%d)", index));
}

const std::string& TNodeParameters::GetName(int index) const
{
    CheckIndex(index);
    return Entries[index].Name;
}

const TVariant& TNodeParameters::GetValue(int index) const
{
    CheckIndex(index);
    return Entries[index].Param.Value;
}

size_t TNodeParameters::LowerBound(std::string_view name) const
{
    const auto before = [](const auto& entry, std::string_view key) { return CompareText(entry.Name, key) < 0; };
    const auto at = std::lower_bound(Entries.begin(), Entries.end(), name, before);
    return static_cast<size_t>(at - Entries.begin());
}

int TNodeParameters::IndexOf(std::string_view name) const
{
    const size_t index = LowerBound(name);
    if (index < Entries.size() && CompareText(Entries[index].Name, name) == 0) return static_cast<int>(index);
    return -1;
}

TVariant TNodeParameters::GetParameter(const TNodeParameters* store, const TVariant& key)
{
    if (store == nullptr) return TVariant::Null();
    if (key.Type() == TVariantType::Integer) return store->GetValue(key.AsInteger());
    const int index = store->IndexOf(key.ToString());
    return index >= 0 ? store->Entries[index].Param.Value : TVariant::Null();
}

void TNodeParameters::SetParameter(std::unique_ptr<TNodeParameters>& store, const TVariant& key, const TVariant& value)
{
    if (key.Type() == TVariantType::Integer) {
        const int index = key.AsInteger();
        if (store == nullptr || index < 0 || index >= store->Count())
            throw EEngineError("TSceneNode.SetParameter, index out of range. ");
        if (value.IsEmpty())
            DeleteParameter(store, index);
        else
            store->Entries[index].Param.Value = value;
        return;
    }
    const std::string name = key.ToString();
    if (store != nullptr) {
        const int index = store->IndexOf(name);
        if (index >= 0) {
            if (value.IsEmpty())
                DeleteParameter(store, index);
            else
                store->Entries[index].Param.Value = value;
            return;
        }
    } else {
        store = std::make_unique<TNodeParameters>();
    }
    const size_t at = store->LowerBound(name);
    store->Entries.insert(store->Entries.begin() + static_cast<std::ptrdiff_t>(at), TEntry{name, TNodeParam{value}});
}

void TNodeParameters::DeleteParameter(std::unique_ptr<TNodeParameters>& store, int position)
{
    if (store == nullptr) throw std::out_of_range(Format("List index out of bounds (%d)", position));
    store->CheckIndex(position);
    store->Entries.erase(store->Entries.begin() + position);
    if (store->Entries.empty()) store.reset();
}
