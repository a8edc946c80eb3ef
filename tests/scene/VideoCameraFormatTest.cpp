// ".cams" files through their binding: the matrix rows, the optional
// elements, the camera type as written and the errors of bad values.
#include "scene/VideoCameraFormat.h"

#include "core/EngineError.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace XMLVideoCameras;
using testing::AllOf;
using testing::HasSubstr;

namespace {

class TVideoCameraFormatTest : public testing::Test {
protected:
    TCamerasDocument Load(const std::string& cameras)
    {
        Dir.Write("layer.cams", "<Cameras>" + cameras + "</Cameras>");
        return LoadCameras(Dir.Path("layer.cams"));
    }

    static std::string Matrix(int columns)
    {
        std::string text = "<Matrix>";
        for (int i = 0; i < columns; ++i) {
            const std::string v = std::to_string(i);
            text += "<Col X='" + v + "' Y='1" + v + "' Z='2" + v + "' W='3" + v + "'/>";
        }
        return text + "</Matrix>";
    }

    TTempFolder Dir{"cams"};
};

}  // namespace

TEST_F(TVideoCameraFormatTest, AMatrixGivesItsFirstFourRowsAndFewerGiveTheListIndexError)
{
    const TCamerasDocument file =
        Load("<Camera Name='five'>" + Matrix(5) + "</Camera><Camera Name='three'>" + Matrix(3) + "</Camera>");
    ASSERT_EQ(file.Root.Count(), 2);
    const TXMLMatrixType five = file.Root.Item(0).Matrix();
    EXPECT_EQ(five.Count(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(five.Item(i).X(), float(i));
        EXPECT_FLOAT_EQ(five.Item(i).Y(), float(10 + i));
        EXPECT_FLOAT_EQ(five.Item(i).Z(), float(20 + i));
        EXPECT_FLOAT_EQ(five.Item(i).W(), float(30 + i));
    }
    const TXMLMatrixType three = file.Root.Item(1).Matrix();
    EXPECT_FLOAT_EQ(three.Item(2).W(), 32);
    EXPECT_THAT(
        ErrorOf<EEngineError>([&] { three.Item(3); }),
        AllOf(HasSubstr(Dir.Path("layer.cams")), HasSubstr("Matrix"), HasSubstr("List index out of bounds (3)")));
}

TEST_F(TVideoCameraFormatTest, AbsentOptionalElementsAreReportedAbsentWithoutBeingAdded)
{
    const TCamerasDocument file = Load("<Camera/>");
    const std::string before = file.Document->SaveText();
    const TXMLCameraType camera = file.Root.Item(0);
    EXPECT_EQ(camera.Name(), "");
    EXPECT_FALSE(camera.HasRelativeParent());
    EXPECT_FALSE(camera.HasMatrix());
    EXPECT_EQ(camera.Matrix().Count(), 0);
    EXPECT_FALSE(camera.HasFOV());
    EXPECT_FALSE(camera.HasTracking());
    EXPECT_FALSE(camera.HasMotion());
    EXPECT_FALSE(camera.HasCameraType());
    EXPECT_EQ(camera.CameraType(), "");
    EXPECT_EQ(file.Document->SaveText(), before);
}

TEST_F(TVideoCameraFormatTest, EveryValueOfACameraReadsAsWritten)
{
    const TCamerasDocument file = Load(R"(
      <Camera Name="Harbour/Pier" RelativeParent="Pier">
        <FOV>60.5</FOV>
        <Tracking Target="Buoy 1" Composition="1"/>
        <Motion><Dest X="1" Y="-2" Z="3.5"/><Speed>4</Speed></Motion>
        <CameraType>ctHandCamera</CameraType>
      </Camera>
      <Note/>
      <Camera Name="b"><Tracking Composition="7"/></Camera>)");
    ASSERT_EQ(file.Root.Count(), 2);
    const TXMLCameraType camera = file.Root.Item(0);
    EXPECT_EQ(camera.Name(), "Harbour/Pier");
    ASSERT_TRUE(camera.HasRelativeParent());
    EXPECT_EQ(camera.RelativeParent(), "Pier");
    EXPECT_FLOAT_EQ(camera.FOV(), 60.5f);
    ASSERT_TRUE(camera.HasTracking());
    EXPECT_TRUE(camera.Tracking().HasTarget());
    EXPECT_EQ(camera.Tracking().Target(), "Buoy 1");
    EXPECT_EQ(camera.Tracking().Composition(), 1);
    ASSERT_TRUE(camera.HasMotion());
    EXPECT_FLOAT_EQ(camera.Motion().Dest().Y(), -2);
    EXPECT_FLOAT_EQ(camera.Motion().Dest().Z(), 3.5f);
    EXPECT_FLOAT_EQ(camera.Motion().Speed(), 4);
    EXPECT_EQ(camera.CameraType(), "ctHandCamera");

    const TXMLCameraType second = file.Root.Item(1);
    EXPECT_EQ(second.Name(), "b");
    EXPECT_FALSE(second.Tracking().HasTarget());
    EXPECT_EQ(second.Tracking().Composition(), 7);
}

TEST_F(TVideoCameraFormatTest, TheCameraTypeReadsAsWritten)
{
    for (const char* type : {"ctCommon", "ctHandCamera", "ctMiniCamera", "ctminicamera", "CTMINICAMERA", "other"}) {
        const TCamerasDocument file = Load(std::string("<Camera><CameraType>") + type + "</CameraType></Camera>");
        EXPECT_TRUE(file.Root.Item(0).HasCameraType());
        EXPECT_EQ(file.Root.Item(0).CameraType(), type);
    }
}

TEST_F(TVideoCameraFormatTest, AnAbsentOrBadNumberNamesTheFileAndTheValue)
{
    struct TCase {
        const char* Camera;
        const char* What;
    };
    const TCase cases[] = {
        {"<Camera><Matrix><Col X='1' Y='1' Z='1'/><Col/><Col/><Col/></Matrix></Camera>", "\"W\""},
        {"<Camera><FOV>wide</FOV></Camera>", "<FOV>"},
        {"<Camera><FOV/></Camera>", "<FOV>"},
        {"<Camera><Tracking Target='a'/></Camera>", "\"Composition\""},
        {"<Camera><Motion><Dest X='1' Y='2'/><Speed>1</Speed></Motion></Camera>", "\"Z\""},
        {"<Camera><Motion><Dest X='1' Y='2' Z='3'/></Motion></Camera>", "<Speed>"},
    };
    for (const TCase& c : cases) {
        const TCamerasDocument file = Load(c.Camera);
        const TXMLCameraType camera = file.Root.Item(0);
        const std::string error = ErrorOf<EEngineError>([&] {
            if (camera.HasMatrix()) camera.Matrix().Item(0).W();
            if (camera.HasFOV()) camera.FOV();
            if (camera.HasTracking()) camera.Tracking().Composition();
            if (camera.HasMotion()) {
                camera.Motion().Dest().Z();
                camera.Motion().Speed();
            }
        });
        EXPECT_THAT(error, AllOf(HasSubstr(Dir.Path("layer.cams")), HasSubstr(c.What))) << c.Camera;
    }
}
