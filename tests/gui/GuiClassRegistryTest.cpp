#include "gui/GuiClassRegistry.h"

#include "core/EngineError.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

TEST(GuiClassRegistry, FindsClassesByNameInAnyCaseAndKeepsTheFirstEntry)
{
    RegisterGuiClasses();
    EXPECT_EQ(FindGuiComponentClass("tsprite"), &TSprite::ClassInfo);
    EXPECT_EQ(FindGuiComponentClass("TTEXTSPRITE"), &TTextSprite::ClassInfo);
    EXPECT_EQ(FindGuiComponentClass("TNothing"), nullptr);
    EXPECT_EQ(GetGuiComponentClassName(TSprite::ClassInfo), "TSprite");

    RegisterGuiComponentClass("MyAlias", TTextSprite::ClassInfo);
    RegisterGuiComponentClass("myalias", TSprite::ClassInfo);  // ignored: the first entry stays
    EXPECT_EQ(FindGuiComponentClass("MYALIAS"), &TTextSprite::ClassInfo);
    UnRegisterGuiComponentClass("MyAlias");
    EXPECT_EQ(FindGuiComponentClass("MyAlias"), nullptr);

    EXPECT_EQ(ErrorOf<EEngineError>([&] { UnRegisterGuiComponentClass("MyAlias"); }),
              "failed UnRegisterGuiComponentClass: MyAlias");

    // Unregistered classes have no name, so their components cannot be written.
    UnregisterGuiClasses();
    EXPECT_EQ(FindGuiComponentClass("TSprite"), nullptr);
    EXPECT_EQ(GetGuiComponentClassName(TSprite::ClassInfo), "");
    TTextSprite text("t", nullptr);
    auto document = TXmlDocument::Create("Component", "out.xml");
    EXPECT_THROW(text.WriteToXml(document->DocumentElement()), EEngineError);
    RegisterGuiClasses();
}
