// The career's loading screen filled on the demo layout's frame, without
// drawing it: the hints in order and then at random, the popularity stars
// with the part-filled one and the rank, and the photos or the character's
// picture. The flow rig runs without a language table, so the hint and rank
// texts are their symbols.
#include "FlowTestRig.h"
#include "core/ImageFileData.h"
#include "flow/Album.h"
#include "flow/GameState.h"
#include "gui/GuiFrame.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

using namespace FlowTest;

namespace {

// Sponsors 0 to 11 with thresholds 0, 100, ... 1100.
std::string Sets(int hints)
{
    std::string sponsors;
    for (int i = 0; i < 12; ++i)
        sponsors += "<Entity Instance=\"S" + std::to_string(i) +
                    "\"><Str Attrib=\"Name\" Val=\"S\"/><Int Attrib=\"PopThreshold\" Val=\"" + std::to_string(i * 100) +
                    "\"/></Entity>";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<DataSet ReadOnly="True">
  <Entity Instance="General"><Int Attrib="LoadingHints" Val=")" +
           std::to_string(hints) + R"("/></Entity>
  <Entity Instance="World"><List Attrib="Maps"><Str Attrib="Pond" Val="The Pond"/></List></Entity>
  <Entity Instance="Pond"><List Attrib="Races"></List></Entity>
  <Entity Instance="Catalogue"><List Attrib="Boats">
    <Entity Instance="Tern"><Int Attrib="Assembly" Val="1"/><Int Attrib="Category" Val="1"/></Entity>
  </List></Entity>
  <Entity Instance="Sponsoring"><List Attrib="Sponsors">)" +
           sponsors + R"(</List></Entity>
  <Entity Instance="Music"><List Attrib="Tracks"><Str Val="One.ogg"/></List></Entity>
</DataSet>
)";
}

class TLoadingScreen {
public:
    explicit TLoadingScreen(int hints) : Rig(Sets(hints))
    {
        Rig.SelectNewProfile();
        GameState->Random = [this] {
            // Past the script, a sequence that varies, so a hint drawn
            // again is followed by another.
            if (Draws.empty()) return (Spare++ % 10) / 10.0;
            const double draw = Draws.front();
            Draws.pop_front();
            return draw;
        };
    }
    // The screen as the game manager shows it; draws are taken in turn:
    // three for the photo frames' places, then the
    // photos' or the character's slot, then the hint.
    TGuiFrame& Show(std::vector<double> draws = {})
    {
        Draws.assign(draws.begin(), draws.end());
        Rig.Manager->ShowLoadingScreen();
        return *Rig.Instance->GuiFramework->GetActiveFrame();
    }
    static std::string Hint(const TGuiFrame& frame)
    {
        const auto& lines = dynamic_cast<const TTextSprite&>(*frame.FindComponent("Hint")).GetLines();
        return lines.empty() ? std::string() : lines.front();
    }
    static TSprite& Sprite(const TGuiFrame& frame, const std::string& name)
    {
        return dynamic_cast<TSprite&>(*frame.FindComponent(name));
    }

    TFlowRig Rig;
    std::deque<double> Draws;
    int Spare = 0;
};

// The names of the frame's components in the order they are drawn: a parent,
// then its children in their list's order.
void DrawOrder(const TGuiComponent& component, std::vector<std::string>& names)
{
    names.push_back(component.Name);
    for (int i = 0; i < component.GetChildCount(); ++i) DrawOrder(*component.GetChild(i), names);
}

TImageFileData Picture()
{
    TImageFileData image;
    image.Format = ImageFormatBGR;
    image.Width = 64;
    image.Height = 48;
    image.Pixels.assign(static_cast<size_t>(64 * 48 * 3), 120);
    return image;
}

}  // namespace

TEST(TLoadingScreenFill, HintsComeInOrderThenAtRandomNeverTwiceRunning)
{
    TLoadingScreen screen(3);
    for (const char* hint : {"tutorial_loading_01", "tutorial_loading_02", "tutorial_loading_03"})
        EXPECT_EQ(TLoadingScreen::Hint(screen.Show()), hint);
    EXPECT_TRUE(GameState->LoadHintsShown());
    // The draw of the last one again (0.9 of 3 is the third) is drawn anew.
    EXPECT_EQ(TLoadingScreen::Hint(screen.Show({0, 0, 0, 0, 0.9, 0.9, 0.4})), "tutorial_loading_02");
    EXPECT_TRUE(screen.Draws.empty());
    EXPECT_EQ(GameState->LastLoadHint(), 2);
}

TEST(TLoadingScreenFill, ASingleHintIsShownEveryTime)
{
    // Once every hint was shown, the random pick would look forever for one
    // that differs from the last.
    TLoadingScreen screen(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TLoadingScreen::Hint(screen.Show()), "tutorial_loading_01");
    EXPECT_TRUE(GameState->LoadHintsShown());
}

TEST(TLoadingScreenFill, StarsFillUpToThePopularityAndTheRankFollowsThem)
{
    TLoadingScreen screen(3);
    const struct {
        int Popularity;
        int FullStars;   // stars 1 to this shown whole
        int PartStar;    // the one shrunk, 0 none
        float PartSize;  // its size
        bool TopStar;    // the eleventh
        int Rank;
    } cases[] = {
        {0, 0, 1, 1.6f, false, 1},                                // a new profile: a tenth of the first
        {150, 1, 2, 8, false, 1},                                 // half-way to the second threshold
        {200, 1, 2, 16, false, 1},                                // exactly at it: that star, whole
        {201, 2, 3, 1.6f, false, 2},                              // a hundredth into the third: a tenth
        {500, 4, 5, 16, false, 3},   {1000, 9, 10, 16, true, 6},  // sponsor 10's threshold: the top
        {5000, 10, 0, 0, true, 6},                                // past every threshold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Popularity);
        GameState->ExecuteCommand({"setpp", std::to_string(c.Popularity)});
        const TGuiFrame& frame = screen.Show();
        for (int i = 1; i <= 10; ++i) {
            const TSprite& star = TLoadingScreen::Sprite(frame, "Star" + std::to_string(i));
            EXPECT_EQ(star.Visible, i <= c.FullStars || i == c.PartStar) << i;
            if (i <= c.FullStars) EXPECT_FLOAT_EQ(star.GetSize().x, 16) << i;
        }
        EXPECT_EQ(TLoadingScreen::Sprite(frame, "Star11").Visible, c.TopStar);
        if (c.PartStar > 0) {
            // Shrunk about its centre: the layout's star 1 is 16 wide at 10, 8.
            const TSprite& part = TLoadingScreen::Sprite(frame, "Star" + std::to_string(c.PartStar));
            EXPECT_FLOAT_EQ(part.GetSize().x, c.PartSize);
            EXPECT_FLOAT_EQ(part.GetSize().y, c.PartSize);
            EXPECT_FLOAT_EQ(part.GetPivot().x, c.PartSize / 2);
            if (c.PartStar == 1) {
                EXPECT_FLOAT_EQ(part.GetPosition().x, 18);
                EXPECT_FLOAT_EQ(part.GetPosition().y, 16);
            }
        }
        for (int r = 1; r <= 6; ++r) {
            const auto& rank = dynamic_cast<const TTextSprite&>(*frame.FindComponent("Rank" + std::to_string(r)));
            EXPECT_EQ(rank.Visible, r <= c.Rank) << r;
            if (r <= c.Rank) EXPECT_FLOAT_EQ(rank.GetAlpha(), r == c.Rank ? 1.0f : 0.5f) << r;
        }
    }
}

TEST(TLoadingScreenFill, PhotosOrTheCharacterAndAThumbnailThatIsGone)
{
    TLoadingScreen screen(3);
    // No photo: the character's picture in the drawn slot (0.5 of 3: the second).
    {
        const TGuiFrame& frame = screen.Show({0, 0, 0, 0.5});
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_EQ(frame.FindComponent("Photo" + std::to_string(slot))->Visible, slot == 2) << slot;
        EXPECT_EQ(TLoadingScreen::Sprite(frame, "Photo2_picture").GetFilename(), "loading_character0.jpg");
    }
    std::vector<std::string> thumbnails;
    for (int i = 0; i < 3; ++i) {
        const TPhoto& photo = GameState->Album().AddPhoto(Picture(), 640, 480);
        thumbnails.push_back(photo.FileName(true));
    }
    const auto shown = [](const TGuiFrame& frame) {
        std::vector<std::string> names;
        for (int slot = 1; slot <= 3; ++slot) {
            if (!frame.FindComponent("Photo" + std::to_string(slot))->Visible) continue;
            const std::string file =
                TLoadingScreen::Sprite(frame, "Photo" + std::to_string(slot) + "_picture").GetFilename();
            names.push_back(std::filesystem::path(file).filename().string());
        }
        return names;
    };
    // Three photos: slots tried at photos 3, 3 (taken) then 1, then 2.
    EXPECT_EQ(shown(screen.Show({0, 0, 0, 0.9, 0.9, 0.1, 0.5})),
              (std::vector<std::string>{thumbnails[2], thumbnails[0], thumbnails[1]}));
    // Photo 1's thumbnail removed behind the game's back: passed over, the
    // load goes on.
    std::filesystem::remove(screen.Rig.Folder.Path("Game/Album/" + thumbnails[0]));
    EXPECT_EQ(shown(screen.Show({0, 0, 0, 0.1, 0.1, 0.5, 0.9})),
              (std::vector<std::string>{thumbnails[1], thumbnails[2]}));
}

TEST(TLoadingScreenFill, EveryPlaceAPhotoFrameIsMovedToIsDrawnOverTheBackground)
{
    TLoadingScreen screen(3);
    GameState->Album().AddPhoto(Picture(), 640, 480);
    for (int place = 0; place < 10; ++place) {
        SCOPED_TRACE(place);
        // The three frames' places, then the one photo tried in the first slot.
        const double draw = place / 10.0 + 0.05;
        const TGuiFrame& frame = screen.Show({draw, draw, draw, 0});
        EXPECT_TRUE(frame.FindComponent("Photo1")->Visible);
        std::vector<std::string> order;
        DrawOrder(frame, order);
        const auto at = [&order](const std::string& name) { return std::find(order.begin(), order.end(), name); };
        for (const char* photo : {"Photo1", "Photo2", "Photo3"}) {
            ASSERT_NE(at(photo), order.end()) << photo;
            EXPECT_GT(at(photo), at("Background")) << photo;
        }
    }
}
