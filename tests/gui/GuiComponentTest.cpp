#include "gui/GuiComponent.h"

#include "core/EngineError.h"
#include "gui/GuiClassRegistry.h"
#include "gui/GuiFrame.h"
#include "gui/GuiFramework.h"
#include "gui/TextSprite.h"
#include "gui/TransformableGuiComponent.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ChildNames(const TGuiComponent& component)
{
    std::vector<std::string> names;
    for (int i = 0; i < component.GetChildCount(); ++i) names.push_back(component.GetChild(i)->Name);
    return names;
}

// Reads a frame from layout text.
std::unique_ptr<TGuiFrame> ReadFrame(const std::string& text, std::unique_ptr<TXmlDocument>& document)
{
    document = TXmlDocument::LoadText(text, "layout.xml");
    auto frame = std::make_unique<TGuiFrame>("");
    frame->ReadFromXml(document->Root("Frame"));
    return frame;
}

class TGuiComponentTest : public testing::Test {
protected:
    TGuiComponentTest() { RegisterGuiClasses(); }
    // Screen alignment reads the current framework.
    TGuiFramework Framework{640, 480};
};

}  // namespace

TEST_F(TGuiComponentTest, ChildrenKeepTheirOrderAndLeaveWhenFreedOrMoved)
{
    TGuiFrame root("root");
    auto* a = MakeChild<TGuiComponent>(&root, "a");
    auto* b = MakeChild<TGuiComponent>(&root, "b");
    auto* c = MakeChild<TGuiComponent>(&root, "c");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(b->GetIndex(), 1);

    a->SetIndex(99);  // beyond the last: stays last
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"b", "c", "a"}));
    a->SetIndex(0);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "b", "c"}));

    EXPECT_EQ(c->AddChild(b), 0);  // moves b under c
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(b->GetParent(), c);

    delete c;  // takes b with it
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a"}));
    EXPECT_EQ(TGuiComponent("alone", nullptr).GetIndex(), 0);
}

TEST_F(TGuiComponentTest, FindComponentPrefersADirectChildOverAnEarlierDeeperMatch)
{
    TGuiFrame root("root");
    auto* first = MakeChild<TGuiComponent>(&root, "first");
    auto* deep = MakeChild<TGuiComponent>(first, "target");
    auto* direct = MakeChild<TGuiComponent>(&root, "target");
    auto* deeper = MakeChild<TGuiComponent>(MakeChild<TGuiComponent>(deep, "x"), "only-deep");
    EXPECT_EQ(root.FindComponent("target"), direct);
    EXPECT_EQ(first->FindComponent("target"), deep);
    EXPECT_EQ(root.FindComponent("only-deep"), deeper);
    EXPECT_EQ(root.FindComponent("Target"), nullptr);  // case-sensitive
}

TEST_F(TGuiComponentTest, ReadingCreatesChildrenInOrderSequence)
{
    struct TElement {
        const char* Name;
        int Order;
    };
    const struct {
        std::vector<TElement> Elements;     // in document order
        std::vector<std::string> Expected;  // child names after reading
    } cases[] = {
        {{{"two", 2}, {"zero", 0}, {"one", 1}}, {"zero", "one", "two"}},
        // Equal orders: the later element comes first.
        {{{"first1", 1}, {"zero", 0}, {"second1", 1}}, {"zero", "second1", "first1"}},
    };
    for (const auto& c : cases) {
        std::string xml = "<Frame Name='f'><Visible>True</Visible>";
        for (const TElement& e : c.Elements)
            xml += std::string("<Component ClassName='TGuiComponent' Name='") + e.Name + "' Order='" +
                   std::to_string(e.Order) + "'><Visible>True</Visible></Component>";
        xml += "</Frame>";
        std::unique_ptr<TXmlDocument> document;
        const auto frame = ReadFrame(xml, document);
        EXPECT_EQ(ChildNames(*frame), c.Expected) << xml;
    }
}

TEST_F(TGuiComponentTest, ReadingFailsOnUnknownClassesAndNamesTheChild)
{
    std::unique_ptr<TXmlDocument> document;
    EXPECT_EQ(ErrorOf([&] {
                  ReadFrame(
                      "<Frame Name='menu'><Visible>True</Visible>"
                      "<Component ClassName='TNoSuchThing' Name='x' Order='0'><Visible>True</Visible></Component>"
                      "</Frame>",
                      document);
              }),
              "TGuiComponent.ReadFromXml: unknown child class TNoSuchThing! ");

    // An error inside a child: the parent names itself and the child, and
    // the child stays in the tree as far as it was read.
    document = TXmlDocument::LoadText(
        "<Frame Name='menu'><Visible>True</Visible>"
        "<Component ClassName='ttransformableguicomponent' Name='box' Order='0'><Visible>False</Visible>"
        "<Position X='1' Y='2'/></Component></Frame>",
        "layout.xml");
    TGuiFrame frame("");
    EXPECT_EQ(
        ErrorOf([&] { frame.ReadFromXml(document->Root("Frame")); }),
        "TGuiComponent.ReadFromXml: menu> error read child box: layout.xml: /Frame/Component: missing element <Size>");
    ASSERT_EQ(frame.GetChildCount(), 1);
    EXPECT_EQ(frame.GetChild(0)->Name, "box");
    EXPECT_FALSE(frame.GetChild(0)->Visible);
}

TEST_F(TGuiComponentTest, WrittenTreesReadBackTheSame)
{
    TGuiFrame frame("main");
    auto* box = MakeChild<TTransformableGuiComponent>(&frame, "box");
    box->SetPivot({5, 6});
    box->SetPosition({10.00049f, 20});
    box->SetSize({30, 40});
    box->SetRotation(45);
    box->ScreenAlign = saKeep;
    auto* text = MakeChild<TTextSprite>(box, "label");
    text->SetText("Hello\r\nWorld");
    text->Localize = true;
    text->Color = TVec4{1, 0.5f, 0.25f, 1};
    text->BlendMode = BlendAdditive;
    text->DrawShadow = true;
    text->ShadowDistance = 2;
    text->TextAlign = taCenter;
    auto* hidden = MakeChild<TGuiComponent>(&frame, "hidden");
    hidden->Visible = false;
    auto* part = MakeChild<TGuiComponent>(box, "part");  // a composite's own part: not written
    part->Owner = box;

    auto document = TXmlDocument::Create("Frame", "written.xml");
    frame.WriteToXml(document->DocumentElement());
    const std::string written = document->SaveText();
    EXPECT_EQ(written.find("part"), std::string::npos) << written;
    EXPECT_NE(written.find("<Position X=\"10\" Y=\"20\""), std::string::npos) << written;  // rounded to 0.001

    const auto reread = TXmlDocument::LoadText(written, "written.xml");
    TGuiFrame copy("");
    copy.ReadFromXml(reread->Root("Frame"));
    EXPECT_EQ(copy.Name, "main");
    EXPECT_EQ(ChildNames(copy), (std::vector<std::string>{"box", "hidden"}));
    EXPECT_FALSE(copy.GetChild(1)->Visible);
    const auto* box2 = dynamic_cast<TTransformableGuiComponent*>(copy.GetChild(0));
    ASSERT_NE(box2, nullptr);
    EXPECT_FLOAT_EQ(box2->GetPivot().x, 5);
    EXPECT_FLOAT_EQ(box2->GetSize().y, 40);
    EXPECT_FLOAT_EQ(box2->GetRotation(), 45);
    EXPECT_EQ(box2->ScreenAlign, saKeep);
    EXPECT_FLOAT_EQ(box2->GetPosition().x, 10);  // saKeep on a 640-unit screen moves nothing
    ASSERT_EQ(box2->GetChildCount(), 1);
    const auto* text2 = dynamic_cast<TTextSprite*>(box2->GetChild(0));
    ASSERT_NE(text2, nullptr);
    EXPECT_EQ(text2->GetLines(), (std::vector<std::string>{"Hello", "World"}));
    EXPECT_TRUE(text2->Localize);
    EXPECT_FLOAT_EQ(text2->Color.y, 0.5f);
    EXPECT_EQ(text2->BlendMode, BlendAdditive);
    EXPECT_TRUE(text2->DrawShadow);
    EXPECT_FLOAT_EQ(text2->ShadowDistance, 2);
    EXPECT_EQ(text2->TextAlign, taCenter);
}

TEST_F(TGuiComponentTest, AbsentOptionalElementsGiveTheirDefaults)
{
    std::unique_ptr<TXmlDocument> document;
    const auto frame = ReadFrame(
        "<Frame Name='f'><Visible>True</Visible>"
        "<Component ClassName='TTextSprite' Name='t' Order='0'><Visible>True</Visible>"
        "<Pivot X='3' Y='4'/><Position X='1' Y='2'/><Size X='50' Y='20'/><BlendMode>Additive</BlendMode>"
        "<FontName></FontName><DrawShadow>False</DrawShadow><ShadowDistance>1</ShadowDistance>"
        "<UseKerning>False</UseKerning></Component></Frame>",
        document);
    const auto* text = dynamic_cast<TTextSprite*>(frame->GetChild(0));
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->GetRotation(), 0);
    EXPECT_EQ(text->ScreenAlign, saNone);
    EXPECT_EQ(text->BlendMode, BlendTransparency);  // "Additive" is not "additive"
    EXPECT_FALSE(text->AlphaTest);
    EXPECT_FLOAT_EQ(text->Color.w, 1);
    EXPECT_FLOAT_EQ(text->ShadowColor.w, 0.5f);
    EXPECT_EQ(text->GetLineCount(), 0);  // no Lines element
    EXPECT_EQ(text->FirstVisibleLine, -1);
    EXPECT_EQ(text->GetFont(), nullptr);
}

TEST_F(TGuiComponentTest, CopiesTakeTheClassPropertiesAndCheckTheSourceClass)
{
    TGuiFrame frame("f");
    auto* source = MakeChild<TTextSprite>(&frame, "source");
    source->SetText("copied");
    source->SetPosition({7, 8});
    source->Color.w = 0.25f;
    MakeChild<TGuiComponent>(source, "child");
    TGuiComponent* copy = TGuiComponent::CreateCopy(TTextSprite::ClassInfo, "copy", *source, &frame);
    const auto* text = dynamic_cast<TTextSprite*>(copy);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "copied\r\n");
    EXPECT_FLOAT_EQ(text->GetAbsolutePosition().x, 7);
    EXPECT_FLOAT_EQ(text->Color.w, 0.25f);
    EXPECT_EQ(copy->GetChildCount(), 0);  // children are not copied

    TGuiComponent plain("plain", nullptr);
    const struct {
        const TGuiComponentClass* Class;
        const char* Message;
    } cases[] = {
        {&TTransformableGuiComponent::ClassInfo,
         "TTransformableGuiComponent.Assign: Source must be TTransformableGuiComponent"},
        {&TTextSprite::ClassInfo, "TTextSprite.Assign: Source must be TTextSprite"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { TGuiComponent::CreateCopy(*c.Class, "bad", plain, &frame); }), c.Message);
    }
    EXPECT_EQ(frame.GetChildCount(), 2);  // the failed copies are gone again
}
