#include "app/GameDataBase.h"

#include "DataTestEnvironment.h"
#include "app/Language.h"
#include "core/EngineError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "support/ErrorOf.h"

#include <functional>
#include <typeinfo>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

// The data base on the fixture folder, with the language tables the
// localised strings of the fixtures translate through.
class TGameDataBaseTest : public testing::Test {
protected:
    TGameDataBaseTest() { Texts.Initialize("test"); }

    const TDataAttrib& Value(const std::string& name) { return Data.GetEntity("Values").GetAttrib(name); }

    TDataTestEnvironment Environment;
    TLanguage Texts;
    TGameDataBase Data;
};

TEST_F(TGameDataBaseTest, ListMixingKindsIsIndexedByKindGroups)
{
    Data.LoadDataSet("Catalogue.xml");
    // Document order is Str, Int, Entity, Int.
    const TDataAttrib& mixed = Data.GetEntity("Catalogue").GetAttrib("Mixed");
    ASSERT_EQ(mixed.GetCount(), 4);
    EXPECT_EQ(mixed.GetItem(0).AsInt(), 1);
    EXPECT_EQ(mixed.GetItem(0).Name, "first");
    EXPECT_EQ(mixed.GetItem(1).AsInt(), 2);
    EXPECT_EQ(mixed.GetItem(1).Name, "");
    EXPECT_EQ(mixed.GetItem(2).AsString(), "text item");
    const auto& nested = dynamic_cast<const TDataEntity&>(mixed.GetItem(3));
    EXPECT_EQ(nested.Name, "Nested");
    EXPECT_EQ(nested.FileName, "");
    EXPECT_FLOAT_EQ(nested.GetAttrib("Speed").AsFloat(), 2.5);
    EXPECT_EQ(Data.GetEntity("Catalogue").FileName, "Catalogue.xml");
}

TEST_F(TGameDataBaseTest, ValuesOfEveryKind)
{
    Data.LoadDataSet("Catalogue.xml");
    TVec3 full;
    Value("Full").AsVector3(full);
    EXPECT_EQ(full.x, 1.5f);
    EXPECT_EQ(full.y, -2.0f);
    EXPECT_EQ(full.z, 3.25f);
    TVec3 flat{9, 9, 9};
    Value("Flat").AsVector3(flat);
    EXPECT_EQ(flat.z, 0.0f);
    TVec2 flat2;
    Value("Flat").AsVector2(flat2);
    EXPECT_EQ(flat2.x, 0.5f);
    EXPECT_EQ(flat2.y, 0.25f);

    int32_t x = 9, y = 9, z = 9;
    Value("Grid").AsIntVector3(x, y, z);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, -5);
    EXPECT_EQ(z, 0);
    Value("Cell").AsIntVector3(x, y, z);
    EXPECT_EQ(z, 3);
    EXPECT_EQ(dynamic_cast<const TIntVectorAttrib&>(Value("Cell")).W, 9);

    // Stored as a single and widened.
    EXPECT_EQ(Value("Ratio").AsFloat(), static_cast<double>(0.1f));
    EXPECT_EQ(Value("Count").AsInt(), -12);
    // UTF-8 in the file, Windows-1252 in the game.
    EXPECT_EQ(Value("Owner").AsString(), "Zo\xEB");
    // Localised: the stored value is the translation, not the symbol.
    EXPECT_EQ(Data.GetBoat(0).GetAttrib("Title").AsString(), "Speedy Boat");
}

TEST_F(TGameDataBaseTest, NamesCompareWithoutRegardToCase)
{
    Data.LoadDataSet("Catalogue.xml");
    EXPECT_EQ(Data.GetEntity("catalogue").GetAttrib("boats").GetCount(), 3);
    EXPECT_EQ(Data.GetEntity("VALUES").GetAttrib("rAtIo").AsFloat(), static_cast<double>(0.1f));
    EXPECT_TRUE(Data.GetEntity("Values").HasAttrib("GRID"));
    EXPECT_FALSE(Data.GetEntity("Values").HasAttrib("Grid2"));
    // "count" (Str) and then "Count" (Int) in one entity: Ints are taken
    // before Strs, and of equal names the one taken first wins.
    EXPECT_EQ(Value("COUNT").AsInt(), -12);
}

TEST_F(TGameDataBaseTest, WrongKindReadFailsItsAssertion)
{
    Data.LoadDataSet("Catalogue.xml");
    struct TCase {
        const char* Attrib;
        std::function<void(const TDataAttrib&)> Read;
        const char* Ending;
    };
    int32_t x, y, z;
    TVec3 v3;
    TVec2 v2;
    const TCase cases[] = {
        {"Count", [](const TDataAttrib& a) { a.AsFloat(); }, " attribute as float"},
        {"Ratio", [](const TDataAttrib& a) { a.AsInt(); }, " attribute as int"},
        {"Count", [](const TDataAttrib& a) { a.AsString(); }, " attribute as string"},
        {"Owner", [](const TDataAttrib& a) { a.GetCount(); }, " attribute as list"},
        {"Owner", [](const TDataAttrib& a) { a.GetItem(0); }, " attribute as list"},
        {"Grid", [&](const TDataAttrib& a) { a.AsVector3(v3); }, " attribute as vect"},
        {"Grid", [&](const TDataAttrib& a) { a.AsVector2(v2); }, " attribute as vect"},
        {"Full", [&](const TDataAttrib& a) { a.AsIntVector3(x, y, z); }, " attribute as intvect"},
        {"Full", [&](const TDataAttrib& a) { a.AsIntVector2(x, y); }, " attribute as intvect"},
        {"Ratio", [](const TDataAttrib& a) { a.GetAttrib("Ratio"); }, " attribute as entity"},
    };
    for (const TCase& c : cases) {
        const TDataAttrib& attribute = Value(c.Attrib);
        const std::string message = ErrorOf<EAssertionFailed>([&] { c.Read(attribute); });
        EXPECT_THAT(message,
                    StartsWith("DataBase: Bad use of " + attribute.Name + c.Ending + " (GameDataBase.cpp, line "));
    }
    // A list is no entity, an entity no list.
    EXPECT_THAT(ErrorOf([&] { Data.GetEntity("Catalogue").GetAttrib("Boats").GetAttrib("Speedy"); }),
                StartsWith("DataBase: Bad use of Boats attribute as entity"));
    EXPECT_THAT(ErrorOf([&] { Data.GetEntity("Catalogue").GetCount(); }),
                StartsWith("DataBase: Bad use of Catalogue attribute as list"));
}

TEST_F(TGameDataBaseTest, LookupMissesRaiseFixedMessages)
{
    Data.LoadDataSet("Catalogue.xml");
    const TDataAttrib& boats = Data.GetEntity("Catalogue").GetAttrib("Boats");
    const TDataAttrib& empty = Data.GetEntity("Catalogue").GetAttrib("Empty");
    const struct {
        std::function<void()> Call;
        const char* Message;
    } cases[] = {
        {[&] { Data.GetEntity("Nowhere"); }, "DataBase: Requested entity Nowhere was not found in the root"},
        {[&] { Value("Nothing"); }, "DataBase: Requested attribute Nothing has not been found in Values"},
        {[&] { boats.GetItem(-1); }, "DataBase: Requested attribute of index -1 was not found in Boats"},
        {[&] { boats.GetItem(3); }, "DataBase: Requested attribute of index 3 was not found in Boats"},
        {[&] { empty.GetItem(0); }, "DataBase: Requested attribute of index 0 was not found in Empty"},
    };
    for (const auto& c : cases) {
        try {
            c.Call();
            ADD_FAILURE() << c.Message << ": no error";
        } catch (const EAssertionFailed& failure) {
            ADD_FAILURE() << "assertion instead of a lookup error: " << failure.what();
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
}

TEST_F(TGameDataBaseTest, FirstLoadedEntityWinsUntilItsFileIsUnloaded)
{
    Data.LoadDataSet("WorldA.xml");
    Data.LoadDataSet("WorldB.xml");
    EXPECT_EQ(Data.GetEntity("WORLD").GetAttrib("Source").AsString(), "A");

    // File names compare exactly; unknown names do nothing.
    Data.UnloadFile("worlda.xml");
    Data.UnloadFile("Nothing.xml");
    EXPECT_EQ(Data.GetRoot().size(), 3u);
    EXPECT_EQ(Data.GetEntity("World").GetAttrib("Source").AsString(), "A");

    Data.UnloadFile("WorldA.xml");
    EXPECT_EQ(Data.GetEntity("World").GetAttrib("Source").AsString(), "B");
    ASSERT_EQ(Data.GetRoot().size(), 2u);
    EXPECT_EQ(Data.GetRoot()[0].first, "world");
    EXPECT_EQ(Data.GetRoot()[1].first, "General");

    // Reloading puts the file at the end of the load order.
    Data.LoadDataSet("WorldA.xml");
    EXPECT_EQ(Data.GetEntity("World").GetAttrib("Source").AsString(), "B");
}

TEST_F(TGameDataBaseTest, CatalogueAccessors)
{
    EXPECT_EQ(ErrorOf([&] { Data.GetBoats(); }), "DataBase: Requested entity Catalogue was not found in the root");
    Data.LoadDataSet("Catalogue.xml");
    EXPECT_EQ(Data.GetBoats().GetCount(), 3);
    EXPECT_EQ(Data.GetBoat(1).Name, "Twin");
    EXPECT_EQ(Data.GetHorn(0).GetAttrib("Sound").AsString(), "Horn1.wav");
    // The sponsors list holds an entity, then an Int; by kind groups the Int
    // comes first, and it is no entity.
    EXPECT_THROW(Data.GetSponsor(0), std::bad_cast);
    EXPECT_EQ(Data.GetSponsor(1).Name, "Sails Ltd");
    EXPECT_EQ(Data.GetSponsors().GetCount(), 2);

    EXPECT_EQ(Data.FindBoatByAssembly(7).Name, "Speedy");
    EXPECT_EQ(Data.FindBoatByAssembly(3).Name, "Twin");
    EXPECT_THROW(Data.FindBoatByAssembly(99), EAssertionFailed);
    EXPECT_THAT(ErrorOf([&] { Data.FindBoatByAssembly(99); }),
                StartsWith("GameDataBase: Cant find boat of assembly 99 ("));
}

TEST_F(TGameDataBaseTest, BrokenDataSetsNameTheFile)
{
    const struct {
        const char* File;
        const char* Detail;
    } cases[] = {
        {"Truncated.xml", "XML error"},
        {"WrongRoot.xml", "root element is <Data>, expected <DataSet>"},
        {"BadValue.xml", "\"three\" is not an integer"},
        {"MissingAttrib.xml", "missing attribute \"Attrib\""},
    };
    for (const auto& c : cases) {
        const std::string message = ErrorOf<EEngineError>([&] { Data.LoadDataSet(c.File); });
        EXPECT_THAT(message, HasSubstr(c.File));
        EXPECT_THAT(message, HasSubstr(c.Detail));
    }
    // The entity before the bad one stayed.
    EXPECT_EQ(Data.GetEntity("Good").GetAttrib("Laps").AsInt(), 3);
    EXPECT_EQ(Data.GetRoot().size(), 1u);

    EXPECT_EQ(ErrorOf([&] { Data.LoadDataSet("NoSuchSet.xml"); }), "File not found: NoSuchSet.xml");
    EXPECT_EQ(ErrorOf([&] { Data.LoadDataSet("Untranslated.xml"); }),
              "Language: No translation for symbol NoSuchSymbol (test)");
}

TEST(TGameDataBase, IsTheOneInstance)
{
    EXPECT_EQ(GameDataBase, nullptr);
    {
        TGameDataBase data;
        EXPECT_EQ(GameDataBase, &data);
        EXPECT_THROW(TGameDataBase second, EAssertionFailed);
        EXPECT_EQ(GameDataBase, &data);
    }
    EXPECT_EQ(GameDataBase, nullptr);
}

}  // namespace
