#include "app/GameDataBase.h"

#include "app/DataSetFormat.h"
#include "app/Language.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/PathMapping.h"

#include <algorithm>
#include <stdexcept>

TGameDataBase* GameDataBase = nullptr;

namespace {

// Letter case of Windows-1252, so that names with accented letters compare as
// the user would expect and not only ASCII ones.
unsigned char FoldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
    }
}

// <0, 0, >0 like strcmp, without regard to case.
int CompareNames(const std::string& a, const std::string& b)
{
    const size_t length = std::min(a.size(), b.size());
    for (size_t i = 0; i < length; ++i) {
        const int ca = FoldCase(static_cast<unsigned char>(a[i]));
        const int cb = FoldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// A value object reads its own "Attrib" only when present.
template <class T>
std::unique_ptr<T> NewValue(const TXMLDataValueType& element)
{
    return std::make_unique<T>(element.HasAttrib() ? element.Attrib() : std::string());
}

std::unique_ptr<TDataAttrib> BuildInt(const TXMLIntType& element)
{
    auto attribute = NewValue<TIntAttrib>(element);
    attribute->Value = element.Val();
    return attribute;
}

std::unique_ptr<TDataAttrib> BuildFloat(const TXMLFloatType& element)
{
    auto attribute = NewValue<TFloatAttrib>(element);
    attribute->Value = element.Val();
    return attribute;
}

std::unique_ptr<TDataAttrib> BuildStr(const TXMLStrType& element)
{
    auto attribute = NewValue<TStringAttrib>(element);
    if (element.Localize()) {
        ENGINE_ASSERT(Language != nullptr, "DataBase: no language tables to translate " + element.Val());
        attribute->Value = Language->Translate(element.Val());
    } else {
        attribute->Value = element.Val();
    }
    return attribute;
}

std::unique_ptr<TDataAttrib> BuildIntVector(const TXMLIntVectorType& element)
{
    auto attribute = NewValue<TIntVectorAttrib>(element);
    attribute->X = element.X();
    attribute->Y = element.Y();
    attribute->Z = element.HasZ() ? element.Z() : 0;
    attribute->W = element.HasW() ? element.W() : 0;
    return attribute;
}

std::unique_ptr<TDataAttrib> BuildVector(const TXMLVectorType& element)
{
    auto attribute = NewValue<TVectorAttrib>(element);
    attribute->X = element.X();
    attribute->Y = element.Y();
    attribute->Z = element.HasZ() ? element.Z() : 0.0f;
    attribute->W = element.HasW() ? element.W() : 0.0f;
    return attribute;
}

std::unique_ptr<TDataEntity> BuildEntity(const TXMLEntityType& element, const std::string& fileName);

std::unique_ptr<TDataAttrib> BuildList(const TXMLListType& element)
{
    auto list = std::make_unique<TListAttrib>(element.Attrib());
    for (const TXMLIntType& item : element.Ints()) list->Items.push_back(BuildInt(item));
    for (const TXMLFloatType& item : element.Floats()) list->Items.push_back(BuildFloat(item));
    for (const TXMLStrType& item : element.Strs()) list->Items.push_back(BuildStr(item));
    for (const TXMLIntVectorType& item : element.IntVectors()) list->Items.push_back(BuildIntVector(item));
    for (const TXMLVectorType& item : element.Vectors()) list->Items.push_back(BuildVector(item));
    for (const TXMLEntityType& item : element.Entities()) list->Items.push_back(BuildEntity(item, std::string()));
    return list;
}

// The entity stores each attribute under its "Attrib", which must be there
// (a missing one raises the binding's error naming file and element); the
// value then carries the same name.
void AddKeyed(TDataEntity& entity, const TXMLDataValueType& element, std::unique_ptr<TDataAttrib> attribute)
{
    attribute->Name = element.Attrib();
    entity.AddAttribute(std::move(attribute));
}

std::unique_ptr<TDataEntity> BuildEntity(const TXMLEntityType& element, const std::string& fileName)
{
    auto entity = std::make_unique<TDataEntity>(element.Instance());
    entity->FileName = fileName;
    for (const TXMLIntType& child : element.Ints()) AddKeyed(*entity, child, BuildInt(child));
    for (const TXMLStrType& child : element.Strs()) AddKeyed(*entity, child, BuildStr(child));
    for (const TXMLFloatType& child : element.Floats()) AddKeyed(*entity, child, BuildFloat(child));
    for (const TXMLIntVectorType& child : element.IntVectors()) AddKeyed(*entity, child, BuildIntVector(child));
    for (const TXMLVectorType& child : element.Vectors()) AddKeyed(*entity, child, BuildVector(child));
    for (const TXMLListType& child : element.Lists()) {
        auto list = BuildList(child);
        entity->AddAttribute(std::move(list));
    }
    entity->SortAttributes();
    return entity;
}

}  // namespace

// TDataAttrib -----------------------------------------------------------------

void TDataAttrib::BadUse(const char* ending, int line) const
{
    AssertionFailed("DataBase: Bad use of " + Name + ending, __FILE__, line);
}

void TDataAttrib::AsIntVector3(int32_t&, int32_t&, int32_t&) const { BadUse(" attribute as intvect", __LINE__); }
void TDataAttrib::AsIntVector2(int32_t&, int32_t&) const { BadUse(" attribute as intvect", __LINE__); }
void TDataAttrib::AsVector3(TVec3&) const { BadUse(" attribute as vect", __LINE__); }
void TDataAttrib::AsVector2(TVec2&) const { BadUse(" attribute as vect", __LINE__); }
const TDataAttrib& TDataAttrib::GetItem(int32_t) const { BadUse(" attribute as list", __LINE__); }
int32_t TDataAttrib::GetCount() const { BadUse(" attribute as list", __LINE__); }
const TDataAttrib& TDataAttrib::GetAttrib(const std::string&) const { BadUse(" attribute as entity", __LINE__); }
int32_t TDataAttrib::AsInt() const { BadUse(" attribute as int", __LINE__); }
double TDataAttrib::AsFloat() const { BadUse(" attribute as float", __LINE__); }
std::string TDataAttrib::AsString() const { BadUse(" attribute as string", __LINE__); }

// Concrete kinds ----------------------------------------------------------------

void TIntVectorAttrib::AsIntVector3(int32_t& x, int32_t& y, int32_t& z) const
{
    x = X;
    y = Y;
    z = Z;
}

void TIntVectorAttrib::AsIntVector2(int32_t& x, int32_t& y) const
{
    x = X;
    y = Y;
}

void TVectorAttrib::AsVector3(TVec3& value) const { value = TVec3{X, Y, Z}; }

void TVectorAttrib::AsVector2(TVec2& value) const { value = TVec2{X, Y}; }

const TDataAttrib& TListAttrib::GetItem(int32_t index) const
{
    if (index < 0 || index >= GetCount())
        throw std::runtime_error(
            Format("DataBase: Requested attribute of index %d was not found in %s", index, Name.c_str()));
    return *Items[static_cast<size_t>(index)];
}

int32_t TListAttrib::GetCount() const { return static_cast<int32_t>(Items.size()); }

// TDataEntity -------------------------------------------------------------------

void TDataEntity::AddAttribute(std::unique_ptr<TDataAttrib> attribute) { Attributes.push_back(std::move(attribute)); }

void TDataEntity::SortAttributes()
{
    std::stable_sort(Attributes.begin(), Attributes.end(),
                     [](const std::unique_ptr<TDataAttrib>& a, const std::unique_ptr<TDataAttrib>& b) {
                         return CompareNames(a->Name, b->Name) < 0;
                     });
}

std::vector<std::unique_ptr<TDataAttrib>>::const_iterator TDataEntity::LowerBound(const std::string& name) const
{
    return std::lower_bound(
        Attributes.begin(), Attributes.end(), name,
        [](const std::unique_ptr<TDataAttrib>& a, const std::string& key) { return CompareNames(a->Name, key) < 0; });
}

const TDataAttrib& TDataEntity::GetAttrib(const std::string& name) const
{
    const auto found = LowerBound(name);
    if (found == Attributes.end() || CompareNames((*found)->Name, name) != 0)
        throw std::runtime_error("DataBase: Requested attribute " + name + " has not been found in " + Name);
    return **found;
}

bool TDataEntity::HasAttrib(const std::string& name) const
{
    const auto found = LowerBound(name);
    return found != Attributes.end() && CompareNames((*found)->Name, name) == 0;
}

// TDataBase ---------------------------------------------------------------------

void TDataBase::LoadDataSet(const std::string& fileName)
{
    ENGINE_ASSERT(FileServices != nullptr, "TDataBase.LoadDataSet: no file services for " + fileName);
    const std::unique_ptr<TXmlDocument> document = LoadDataSetDocument(FileServices->FindFile(fileName));
    // Entities go in one by one: those built before a failure stay loaded.
    for (const TXMLEntityType& element : DataSetRoot(*document).Entities()) {
        std::unique_ptr<TDataEntity> entity = BuildEntity(element, fileName);
        std::string name = entity->Name;
        Root.emplace_back(std::move(name), std::move(entity));
    }
}

const TDataEntity& TDataBase::GetEntity(const std::string& name) const
{
    for (const auto& [entityName, entity] : Root)
        if (CompareNames(entityName, name) == 0) return *entity;
    throw std::runtime_error("DataBase: Requested entity " + name + " was not found in the root");
}

void TDataBase::UnloadFile(const std::string& fileName)
{
    std::erase_if(Root, [&](const auto& entry) { return entry.second->FileName == fileName; });
}

// TGameDataBase -----------------------------------------------------------------

TGameDataBase::TGameDataBase()
{
    ENGINE_ASSERT(GameDataBase == nullptr, "Only one instance of TGameDataBase allowed");
    GameDataBase = this;
}

TGameDataBase::~TGameDataBase()
{
    if (GameDataBase == this) GameDataBase = nullptr;
}

const TListAttrib& TGameDataBase::GetBoats() const
{
    return dynamic_cast<const TListAttrib&>(GetEntity("Catalogue").GetAttrib("Boats"));
}

const TListAttrib& TGameDataBase::GetHorns() const
{
    return dynamic_cast<const TListAttrib&>(GetEntity("Catalogue").GetAttrib("Horns"));
}

const TListAttrib& TGameDataBase::GetSponsors() const
{
    return dynamic_cast<const TListAttrib&>(GetEntity("Sponsoring").GetAttrib("Sponsors"));
}

const TDataEntity& TGameDataBase::GetBoat(int32_t index) const
{
    return dynamic_cast<const TDataEntity&>(GetBoats().GetItem(index));
}

const TDataEntity& TGameDataBase::GetHorn(int32_t index) const
{
    return dynamic_cast<const TDataEntity&>(GetHorns().GetItem(index));
}

const TDataEntity& TGameDataBase::GetSponsor(int32_t index) const
{
    return dynamic_cast<const TDataEntity&>(GetSponsors().GetItem(index));
}

const TDataEntity& TGameDataBase::FindBoatByAssembly(int32_t assembly) const
{
    const TListAttrib& boats = GetBoats();
    for (int32_t i = 0; i < boats.GetCount(); ++i) {
        const TDataEntity& boat = dynamic_cast<const TDataEntity&>(boats.GetItem(i));
        if (boat.GetAttrib("Assembly").AsInt() == assembly) return boat;
    }
    AssertionFailed("GameDataBase: Cant find boat of assembly " + IntToStr(assembly), __FILE__, __LINE__);
}
