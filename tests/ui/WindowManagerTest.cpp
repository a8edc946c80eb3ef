// The window manager over the demo world's "windows.xml": opening by kind,
// stacking and reaping with the owners' messages, dialogs and their answers,
// input routing, component duplication, and a picture of a question dialog.
#include "ui/WindowManager.h"

#include "WindowTestRig.h"
#include "core/ImageFileData.h"
#include "gui/GuiButton.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "platform/KeyCodes.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"
#include "ui/DialogueWindow.h"
#include "ui/GeneralWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace WindowTest;
using testing::ElementsAre;
using testing::StartsWith;

namespace {

const TMessage Closed{"mWM", MessageWindowClosed, InputEventMessage};
const TMessage OnTop{"mWM", MessageWindowOnTop, InputEventMessage};

class TWindowManagerTest : public testing::Test {
protected:
    TWindowManagerTest() : Manager(std::make_unique<TWindowManager>(&Session)) {}

    // Components named so in the rig's visible frame, anywhere below it.
    int CountInFrame(const std::string& name) const { return Count(Rig.Frame(), name); }
    static int Count(const TGuiComponent& component, const std::string& name)
    {
        int count = 0;
        for (int i = 0; i < component.GetChildCount(); ++i) {
            const TGuiComponent* child = component.GetChild(i);
            count += (child->Name == name ? 1 : 0) + Count(*child, name);
        }
        return count;
    }

    TWindowRig Rig;
    TRecordingListener Session;
    std::unique_ptr<TWindowManager> Manager;
};

}  // namespace

TEST_F(TWindowManagerTest, TheTemplatesComeFromWindowsXmlFittedAndTranslated)
{
    const TGuiFramework* templates = Manager->GetTemplateFramework();
    ASSERT_NE(templates, nullptr);
    EXPECT_FLOAT_EQ(templates->Height, 480);
    EXPECT_FLOAT_EQ(templates->Width, 640);
    const TGuiFrame* frame = templates->GetActiveFrame();
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < WindowKindCount; ++i)
        EXPECT_NE(dynamic_cast<const TSprite*>(frame->FindComponent(WindowKinds[i].SpriteName)), nullptr)
            << WindowKinds[i].SpriteName;
    struct TCaption {
        const char* Window;
        const char* Button;
        const char* Text;
    };
    for (const TCaption& c : {TCaption{"InfoWin", "YesCapt", "OK"}, TCaption{"DialogWin", "YesCapt", "Yes"},
                              TCaption{"DialogWin", "NoCapt", "No"}}) {
        const auto* caption = dynamic_cast<const TTextSprite*>(frame->FindComponent(c.Window)->FindComponent(c.Button));
        ASSERT_NE(caption, nullptr) << c.Window << " " << c.Button;
        EXPECT_EQ(caption->GetLines(), std::vector<std::string>{c.Text});
    }
    // The template framework is not the one drawn.
    EXPECT_EQ(GetGuiFramework(), Rig.Framework.get());
    // The menu's group of readers reaches the manager.
    EXPECT_EQ(Rig.Input->GetReader(1)->Listener, Manager.get());
    EXPECT_EQ(Rig.Input->GetReader(8)->Listener, nullptr);
    Manager.reset();
    EXPECT_EQ(Rig.Input->GetReader(1)->Listener, nullptr);
    EXPECT_EQ(WindowManager, nullptr);
}

TEST_F(TWindowManagerTest, InitFindsTheInterfaceSoundsOfTheDemoWorld)
{
    // Without the computer's flag there is no computer to toggle.
    EXPECT_EQ(ErrorOf([&] { Manager->Init(0x2); }), "(no error)");
    EXPECT_EQ(Manager->GetComputerMenu(), nullptr);
    Manager->ToggleComputer();
    EXPECT_FALSE(Manager->HasOpenWindows());
    // The computer stands in the HUD's frame, which this framework lacks.
    EXPECT_NE(ErrorOf([&] { Manager->Init(0x20002); }).find("HUD_computer missing"), std::string::npos);
    EXPECT_EQ(Manager->GetComputerMenu(), nullptr);
}

TEST_F(TWindowManagerTest, AWindowOpenedWithoutFocusChangesNeitherTheTopNorHasOpenWindows)
{
    TRecordingListener owner;
    TDialogueWindow* top = Manager->ShowDialog(&owner, TDialogueWindow::KindQuestion);
    ASSERT_TRUE(Manager->HasOpenWindows());
    TGeneralWindow* hidden = Manager->OpenWindow(24, &owner, false);
    EXPECT_EQ(Manager->GetTopWindow(), top);
    EXPECT_TRUE(Manager->HasOpenWindows());
    EXPECT_FALSE(Manager->IsOpen(hidden));
    EXPECT_FALSE(Manager->IsKindOpen(24));
    EXPECT_THAT(Manager->GetHiddenWindows(), ElementsAre(hidden));
    EXPECT_FALSE(hidden->GetWindowSprite()->Visible);
    EXPECT_EQ(owner.Received, std::vector<TMessage>{OnTop});

    // Input still reaches only the top window.
    Manager->OnInputEvent(Key(CodeNext), InputEventDown);
    EXPECT_EQ(top->FocusedControl()->Name, "No");
    Manager->OnInputEvent(Key(CodeSelect), InputEventDown);
    EXPECT_EQ(hidden->GetState(), WindowHidden);

    // Alone and hidden, nothing is open; the session owns a window without owner.
    Manager->Update();
    EXPECT_EQ(Manager->GetTopWindow(), nullptr);
    EXPECT_FALSE(Manager->HasOpenWindows());
    TGeneralWindow* sessions = Manager->OpenWindow(24, nullptr, true);
    EXPECT_EQ(sessions->Listener, &Session);
    EXPECT_EQ(Session.Received, std::vector<TMessage>{OnTop});
}

TEST_F(TWindowManagerTest, TwoClosesInOneUpdateTellEveryOwnerAndEachNewTop)
{
    TRecordingListener a, b, c;
    Manager->ShowDialog(&a, TDialogueWindow::KindInformation);
    TDialogueWindow* second = Manager->ShowDialog(&b, TDialogueWindow::KindInformation);
    TDialogueWindow* third = Manager->ShowDialog(&c, TDialogueWindow::KindInformation);
    a.Received.clear();
    b.Received.clear();
    c.Received.clear();
    second->SetState(WindowClosing);
    third->SetState(WindowClosing);
    ASSERT_EQ(CountInFrame("InfoWin"), 3);

    Manager->Update();

    // The walk reaps the second first: the third, still on top, hears 802
    // before its own close; then the first is on top again.
    EXPECT_EQ(b.Received, std::vector<TMessage>{Closed});
    EXPECT_EQ(c.Received, (std::vector<TMessage>{OnTop, Closed}));
    EXPECT_EQ(a.Received, std::vector<TMessage>{OnTop});
    EXPECT_EQ(Manager->GetOpenWindows().size(), 1u);
    EXPECT_TRUE(Manager->HasOpenWindows());
    EXPECT_EQ(CountInFrame("InfoWin"), 1);
}

TEST_F(TWindowManagerTest, AKeptWindowComesBackWithItsControlsAndFocus)
{
    TRecordingListener owner;
    TDialogueWindow* dialog = Manager->ShowDialog(&owner, TDialogueWindow::KindQuestion);
    Manager->OnInputEvent(Key(CodeNext), InputEventDown);
    dialog->SetState(WindowKept);
    EXPECT_FALSE(Manager->HasOpenWindows());
    Manager->Update();
    EXPECT_FALSE(Manager->IsOpen(dialog));
    EXPECT_THAT(Manager->GetHiddenWindows(), ElementsAre(dialog));
    EXPECT_EQ(dialog->GetState(), WindowHidden);
    EXPECT_FALSE(dialog->GetWindowSprite()->Visible);
    EXPECT_EQ(owner.Received, (std::vector<TMessage>{OnTop, Closed}));

    Manager->Focus(dialog);
    EXPECT_EQ(Manager->GetTopWindow(), dialog);
    EXPECT_TRUE(Manager->GetHiddenWindows().empty());
    EXPECT_TRUE(dialog->GetWindowSprite()->Visible);
    EXPECT_EQ(dialog->ControlCount(), 2);
    EXPECT_EQ(dialog->FocusedControl()->Name, "No");
    EXPECT_EQ(owner.Received.back(), OnTop);
    Manager->OnInputEvent(Key(CodeSelect), InputEventDown);
    EXPECT_EQ(owner.Received.back().Code, AnswerNo);
}

TEST_F(TWindowManagerTest, AfterAnAnswerNothingCountsAsOpenUntilTheNextUpdate)
{
    TRecordingListener below, asker;
    TDialogueWindow* info = Manager->ShowDialog(&below, TDialogueWindow::KindInformation);
    TDialogueWindow* question = Manager->ShowDialog(&asker, TDialogueWindow::KindQuestion);
    question->SetCaption("Sell the boat?");
    question->SetText("It goes for half|of what it cost.");
    EXPECT_EQ(question->GetText()->GetLines(), (std::vector<std::string>{"It goes for half", "of what it cost."}));
    // Centred on the screen.
    EXPECT_FLOAT_EQ(question->GetWindowSprite()->GetPosition().x, 320);
    EXPECT_FLOAT_EQ(question->GetWindowSprite()->GetPosition().y, 240);

    Manager->OnInputEvent(Key(CodeSelect), InputEventDown);
    EXPECT_EQ(asker.Received.back(), (TMessage{"", AnswerYes, InputEventMessage}));
    EXPECT_FALSE(Manager->HasOpenWindows());
    EXPECT_TRUE(Manager->IsOpen(question));
    // A closing window takes no more input.
    Manager->OnInputEvent(Key(CodeSelect), InputEventDown);
    EXPECT_EQ(asker.Received.size(), 2u);

    Manager->Update();
    EXPECT_TRUE(Manager->HasOpenWindows());
    EXPECT_EQ(Manager->GetTopWindow(), info);
    EXPECT_EQ(asker.Received.back(), Closed);
    EXPECT_EQ(below.Received.back(), OnTop);

    // The information dialog acknowledges.
    Manager->OnInputEvent(Key(CodeSelect), InputEventDown);
    EXPECT_EQ(below.Received.back().Code, AnswerAcknowledged);
}

TEST_F(TWindowManagerTest, ADialogWithoutListenerClosesSilently)
{
    TDialogueWindow* dialog = Manager->ShowDialog(nullptr, TDialogueWindow::KindQuestion);
    Manager->OnInputEvent(Key(CodeSelect), InputEventDown);
    EXPECT_EQ(dialog->GetState(), WindowClosing);
    Manager->Update();
    EXPECT_EQ(Manager->GetTopWindow(), nullptr);
    EXPECT_TRUE(Session.Received.empty());
}

TEST_F(TWindowManagerTest, OneKeyReachesTheTopWindowAndAnOpenQuickMenu)
{
    TRecordingListener owner, quickMenu;
    TDialogueWindow* below = Manager->ShowDialog(&owner, TDialogueWindow::KindQuestion);
    TDialogueWindow* top = Manager->ShowDialog(&owner, TDialogueWindow::KindQuestion);
    bool quickMenuOpen = true;
    Manager->QuickMenuInput = [&]() -> IInputEventListener* { return quickMenuOpen ? &quickMenu : nullptr; };

    Rig.SendKey(VK_DOWN, true);
    EXPECT_EQ(top->FocusedControl()->Name, "No");
    EXPECT_EQ(below->FocusedControl()->Name, "Yes");
    EXPECT_EQ(quickMenu.Received, (std::vector<TMessage>{{"mDown", CodeNext, InputEventDown}}));

    quickMenuOpen = false;
    Rig.SendKey(VK_DOWN, false);
    Rig.SendKey(VK_UP, true);
    EXPECT_EQ(top->FocusedControl()->Name, "Yes");
    EXPECT_EQ(quickMenu.Received.size(), 1u);
}

TEST_F(TWindowManagerTest, KindsWithoutTheirWindowsYetOpenAnInformationStandIn)
{
    TRecordingListener owner;
    for (int i = 0; i < WindowKindCount; ++i) {
        const TWindowKind& kind = WindowKinds[i];
        if (kind.Code == 17) continue;  // the computer is made by Init only
        // The windows that have their classes; the computer's applications
        // (19 to 23) are made by the computer.
        const std::vector<int> ownWindows = {2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13,
                                             14, 15, 16, 18, 19, 20, 21, 22, 23, 24};
        if (std::find(ownWindows.begin(), ownWindows.end(), kind.Code) != ownWindows.end()) continue;
        SCOPED_TRACE(kind.SpriteName);
        owner.Received.clear();
        TGeneralWindow* window = Manager->OpenWindow(kind.Code, &owner, true);
        EXPECT_EQ(window->Kind, kind.Code);
        EXPECT_TRUE(Manager->IsKindOpen(kind.Code));
        auto* dialog = dynamic_cast<TDialogueWindow*>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTitle()->GetLines(), std::vector<std::string>{kind.SpriteName});
        EXPECT_EQ(dialog->GetWindowSprite()->Name, "InfoWin");
        Manager->OnInputEvent(Key(CodeSelect), InputEventDown);
        Manager->Update();
        EXPECT_FALSE(Manager->IsKindOpen(kind.Code));
        EXPECT_EQ(owner.Codes(), (std::vector<int32_t>{MessageWindowOnTop, AnswerAcknowledged, MessageWindowClosed}));
    }
    EXPECT_EQ(CountInFrame("InfoWin"), 0);
}

TEST_F(TWindowManagerTest, MisuseFailsWithTheManagersMessages)
{
    TDialogueWindow* dialog = Manager->ShowDialog(nullptr, TDialogueWindow::KindInformation);
    dialog->SetState(WindowClosing);
    const TGuiComponent* infoWin = Manager->GetTemplateFramework()->GetActiveFrame()->FindComponent("InfoWin");
    struct TCase {
        const char* Expected;
        std::function<void()> Call;
    };
    const TCase cases[] = {
        {"WindowManager: Unknown window class (", [&] { Manager->OpenWindow(1, nullptr, true); }},
        {"WindowManager: Unknown window class (", [&] { Manager->OpenWindow(6, nullptr, true); }},
        {"WindowManager: Unknown window class (", [&] { Manager->OpenWindow(17, nullptr, true); }},
        {"WindowManager: Unknown window class (", [&] { Manager->OpenWindow(25, nullptr, false); }},
        {"WindowManager: Focusing on window requesting death (", [&] { Manager->Focus(dialog); }},
        {"WindowManager: Parent frame Nowhere not found (",
         [&] { TWindowManager::DuplicateComponent(infoWin, "Nowhere", nullptr); }},
        {"WindowManager: Duplicated component is nil (",
         [&] { TWindowManager::DuplicateComponent(nullptr, "", nullptr); }},
    };
    for (const TCase& c : cases) EXPECT_THAT(ErrorOf<EAssertionFailed>(c.Call), StartsWith(c.Expected));
    EXPECT_EQ(Manager->GetOpenWindows().size(), 1u);
    EXPECT_EQ(CountInFrame("InfoWin"), 1);
}

// A button makes its own caption sprite: the copy makes its own too, so it
// has one, next to the layout's "YesCapt".
TEST_F(TWindowManagerTest, AButtonDuplicatedWithItsCaptionHasOneCaption)
{
    const TGuiComponent* source =
        Manager->GetTemplateFramework()->GetActiveFrame()->FindComponent("DialogWin")->FindComponent("Yes");
    TGuiComponent* copy = TWindowManager::DuplicateComponent(source, "", nullptr);
    ASSERT_EQ(copy->GetParent(), &Rig.Frame());
    auto* button = dynamic_cast<TGuiButton*>(copy);
    ASSERT_NE(button, nullptr);
    int owned = 0;
    for (int i = 0; i < button->GetChildCount(); ++i)
        if (button->GetChild(i)->Owner != nullptr) ++owned;
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(button->GetChildCount(), source->GetChildCount());
    EXPECT_EQ(button->GetCaptionSprite()->Owner, button);
    const auto* caption = dynamic_cast<const TTextSprite*>(button->FindComponent("YesCapt"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetLines(), std::vector<std::string>{"Yes"});
    EXPECT_EQ(button->FocusedFrame, 1);
    delete copy;
}

// Each dialog binds to its own copy of the template, also while another of
// the same template is open.
TEST_F(TWindowManagerTest, TwoDialogsOfOneTemplateHaveTheirOwnSprites)
{
    TDialogueWindow* first = Manager->ShowDialog(nullptr, TDialogueWindow::KindQuestion);
    TDialogueWindow* second = Manager->ShowDialog(nullptr, TDialogueWindow::KindQuestion);
    EXPECT_NE(first->GetWindowSprite(), second->GetWindowSprite());
    EXPECT_NE(first->GetTitle(), second->GetTitle());
    EXPECT_EQ(CountInFrame("DialogWin"), 2);
    Manager->OnInputEvent(Key(CodeNext), InputEventDown);
    EXPECT_EQ(first->FocusedControl()->Name, "Yes");
    EXPECT_EQ(second->FocusedControl()->Name, "No");
    Manager->OnInputEvent(Key(CodeSelect), InputEventDown);
    Manager->Update();
    EXPECT_EQ(CountInFrame("DialogWin"), 1);
    EXPECT_EQ(Manager->GetTopWindow(), first);
}

TEST_F(TWindowManagerTest, TheManagerFreesItsOpenAndHiddenWindowsWithItsTemplates)
{
    const int before = Rig.Frame().GetChildCount();
    Manager->ShowDialog(nullptr, TDialogueWindow::KindQuestion);
    Manager->OpenWindow(18, nullptr, false);
    Manager->OpenWindow(24, nullptr, true)->SetState(WindowKept);
    EXPECT_EQ(Rig.Frame().GetChildCount(), before + 3);
    Manager.reset();
    EXPECT_EQ(Rig.Frame().GetChildCount(), before);
}

// On llvmpipe: a question dialog with "Yes" focused and its glows turning
// behind it, "No" plain, over a black screen.
TEST_F(TWindowManagerTest, AQuestionDialogShowsItsFocusedButtonGlowing)
{
    TDialogueWindow* dialog = Manager->ShowDialog(nullptr, TDialogueWindow::KindQuestion);
    dialog->SetCaption("Leave the harbour?");
    dialog->SetText("The weather is turning.|Sail out anyway?");
    Rig.Instance->FrameTime = 1.5;
    Rig.Instance->TimeManager->UpdateTimers(0, 1.5f);
    ASSERT_TRUE(dialog->GetGlow(0)->Visible);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    Rig.Framework->Render();
    const std::unique_ptr<TImageFileData> image = Rig.Instance->GrabFrame();
    ASSERT_EQ(image->Width, TWindowRig::Width);
    if (const std::string look = PictureFileName("question-dialog.tga"); !look.empty()) image->SaveTGA(look);

    const auto pixel = [&](int x, int y) {
        const uint8_t* p = &image->Pixels[(size_t(image->Height - 1 - y) * image->Width + x) * 3];
        return std::vector<int>{p[2], p[1], p[0]};
    };
    const auto isGold = [](const std::vector<int>& c) { return c[0] > 180 && c[1] > 110 && c[0] > c[2] + 60; };
    const auto isNavy = [](const std::vector<int>& c) { return c[2] > c[0] + 20 && c[0] < 90; };
    // The window spans 150..490 x 150..330; "Yes" stands at (255, 295) and
    // "No" at (385, 295), 110 x 32 (Yes grown to 121 x 35).
    EXPECT_TRUE(isGold(pixel(225, 295))) << pixel(225, 295)[0];
    EXPECT_TRUE(isNavy(pixel(355, 295))) << pixel(355, 295)[2];
    // The glow lights the panel around "Yes" beyond the button, and not
    // around "No".
    int warmNearYes = 0, warmNearNo = 0;
    for (int x = 180; x < 330; ++x)
        for (int y : {270, 320}) {
            const std::vector<int> yes = pixel(x, y), no = pixel(x + 130, y);
            if (yes[0] > yes[2] + 40 && yes[0] > 70) ++warmNearYes;
            if (no[0] > no[2] + 40 && no[0] > 70) ++warmNearNo;
        }
    EXPECT_GT(warmNearYes, 60);
    EXPECT_LT(warmNearNo, warmNearYes / 4);
    // The panel and its title are there, the screen around stays black.
    EXPECT_EQ(pixel(40, 40), (std::vector<int>{0, 0, 0}));
}
