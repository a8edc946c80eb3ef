// The head-up display through the engine's frame: the real root on a copy of
// the demo world loads the island's first race with a test session that
// starts in the race mode; the race frame shows its key hint, then the quick
// menu opens over it with its first entry, at the bottom, focused.
#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameSession.h"
#include "flow/SessionFeatures.h"
#include "gui/GuiButton.h"
#include "gui/GuiFramework.h"
#include "render/Camera.h"
#include "support/DemoWorldCopy.h"
#include "support/TempFolder.h"
#include "ui/HUD.h"
#include "ui/QuickMenu.h"
#include "world/CameraManager.h"
#include "world/GameObject.h"
#include "world/GameScene.h"
#include "world/HumanPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A race seen by the chase camera from the start buoy, its HUD in the race
// mode from the start.
class TRaceHudSession final : public TGameSession {
public:
    explicit TRaceHudSession(const TSessionFeatures& features) : TGameSession(features)
    {
        IsRace = true;
        AddPlayer(std::make_unique<THumanPlayer>(0));
        CameraManager->SetVehicle(dynamic_cast<TGameObject*>(GameScene->FindChild("StartSouthBuoy", false)));
    }
    void Start() override
    {
        TGameSession::Start();
        CameraManager->Update(0);
        HUD->SetHudMode(HudRace);
    }
};

struct TRgb {
    int R, G, B;
};

// Maps the HUD's 640 x 480 layout, kept to the middle of a wider screen, to
// the grabbed frame's pixels (rows bottom-up).
class TLayoutPixels {
public:
    TLayoutPixels(const TImageFileData& image, const TGuiFramework& hud)
        : Image(image), Scale(float(image.Height) / hud.Height), OffsetX((hud.Width - 640) / 2)
    {
    }
    // kept: the component keeps to the middle (else it stands where its
    // position puts it).
    TRgb At(float x, float y, bool kept = true) const
    {
        const int px = int((x + (kept ? OffsetX : 0)) * Scale), py = Image.Height - 1 - int(y * Scale);
        const uint8_t* p = &Image.Pixels[(size_t(py) * Image.Width + px) * 3];
        return {p[2], p[1], p[0]};
    }
    // Pixels of pure white text in the layout rectangle.
    int WhitePixels(float x, float y, float w, float h) const
    {
        int count = 0;
        for (float v = y; v < y + h; v += 1 / Scale)
            for (float u = x; u < x + w; u += 1 / Scale) {
                const TRgb c = At(u, v);
                if (c.R > 248 && c.G > 248 && c.B > 248) ++count;
            }
        return count;
    }

private:
    const TImageFileData& Image;
    float Scale, OffsetX;
};

}  // namespace

TEST(THUDFrame, TheRaceFrameShowsItsKeyHintAndTheQuickMenuOpensOverItFocusedAtTheBottom)
{
    TDemoWorldCopy world("hud-frame");
    TRoot root(world.RootPath());
    root.Startup();
    GameManager->SessionMaker = [](TSessionFeatures& features) { return std::make_unique<TRaceHudSession>(features); };
    GameManager->ReturnToMenu();
    auto race = std::make_unique<TSingleRaceFeatures>();
    race->MapName = "Island";
    race->SetRace(0);
    race->BackToMenu = true;
    GameManager->StartSingleRace(std::move(race));
    bool done = false;
    Engine->RunLoadEvent(done);
    TGameSession* session = GameManager->Session();
    ASSERT_NE(session, nullptr);
    auto* hud = dynamic_cast<THUD*>(session->HUD.get());
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(Engine->GuiFramework, hud->GetGuiFramework());
    // The arrow and the next-checkpoint marker hang under the game scene.
    ASSERT_NE(hud->GetArrowNode(), nullptr);
    EXPECT_EQ(hud->GetArrowNode()->GetParent(), GameScene);
    EXPECT_EQ(hud->GetMarkerNode()->GetName(), "CP_next");

    // A standing boat in a single race: the key hint shows "Q".
    session->Update(TEngine::UpdateStep);
    ASSERT_TRUE(hud->Game.QuickKey->Visible);
    EXPECT_EQ(hud->Game.QuickKey->GetCaption(), "Q\r\n");
    Engine->FrameTime = 0.2;
    const std::unique_ptr<TImageFileData> raceFrame = Engine->GrabFrame();
    if (const std::string picture = PictureFileName("HudRace.tga"); !picture.empty()) raceFrame->SaveTGA(picture);
    const TLayoutPixels racePixels(*raceFrame, *hud->GetGuiFramework());
    // The key's dark cap with its white letter, over the light sea.
    const TRgb key = racePixels.At(146 + 6, 438 + 6);
    EXPECT_LT(key.R, 110);
    EXPECT_GT(racePixels.WhitePixels(146, 438, 30, 30), 10);
    // The time panel's dark navy where the race mode moved it, at the
    // framework's left edge.
    const TRgb panel = racePixels.At(30 + 100, 18 + 45, false);
    EXPECT_LT(panel.R, 70);
    EXPECT_GT(panel.B, panel.R);

    // Q: the quick menu opens over the race with the first entry focused.
    TInputReader quick;
    quick.Index = ReaderQuickMenu;
    session->InputEvent(quick, InputEventDown);
    ASSERT_TRUE(hud->IsQuickMenuOpen());
    session->Update(TEngine::UpdateStep);
    EXPECT_FALSE(hud->Game.QuickKey->Visible);
    const std::unique_ptr<TImageFileData> menuFrame = Engine->GrabFrame();
    if (const std::string picture = PictureFileName("HudQuickMenu.tga"); !picture.empty()) menuFrame->SaveTGA(picture);
    const TLayoutPixels menuPixels(*menuFrame, *hud->GetGuiFramework());
    // The entries stack bottom-up from (232, 316); their texts sit 36 to the
    // right of their keys. Only the focused one is pure white.
    const auto entryText = [&](int n) { return menuPixels.WhitePixels(232 + 36, 316 - 32 * (n - 1) + 4, 140, 20); };
    EXPECT_GT(entryText(1), 30);
    EXPECT_EQ(entryText(2), 0);
    EXPECT_EQ(entryText(3), 0);
    EXPECT_FALSE(hud->GetQuickMenu().Item(3).Key->Visible);

    GameManager->ReturnToMenu();
    EXPECT_EQ(GameManager->Session(), nullptr);
}
