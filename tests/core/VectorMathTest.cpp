#include "core/VectorMath.h"

#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr float Tolerance = 1e-5f;
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

void ExpectVec3Near(const TVec3& expected, const TVec3& actual, float tolerance = Tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

void ExpectMat4Near(const TMat4& expected, const TMat4& actual, float tolerance = Tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected.m[r][c], actual.m[r][c], tolerance) << "element [" << r << "][" << c << "]";
}

// A general transform: rotation, non-uniform scale and translation.
TMat4 SampleTransform()
{
    TMat4 rotation;
    Mat4Rotation(TVec3{1, 2, 3}, rotation, 0.7f);
    TMat4 transform;
    Mat4Multiply(Mat4FromScale(TVec3{2, 0.5f, 3}), rotation, transform);
    transform.m[3][0] = 4;
    transform.m[3][1] = -5;
    transform.m[3][2] = 6;
    return transform;
}

}  // namespace

// Rotation sense and composition ------------------------------------------------------

TEST(VectorMath, RotationTurnsClockwiseLookingDownTheAxis)
{
    struct Case {
        TVec3 axis;
        TVec3 input;
        float angle;
        TVec3 expected;
    };
    const float a = 0.3f;
    const Case cases[] = {
        // (1, 0, 0) x R(Z, a) = (cos a, -sin a, 0).
        {{0, 0, 1}, {1, 0, 0}, a, {std::cos(a), -std::sin(a), 0}},
        {{0, 0, 1}, {0, 1, 0}, a, {std::sin(a), std::cos(a), 0}},
        // An axis of any length is normalised first.
        {{0, 0, 7}, {1, 0, 0}, a, {std::cos(a), -std::sin(a), 0}},
        {{1, 0, 0}, {0, 1, 0}, a, {0, std::cos(a), -std::sin(a)}},
        {{0, 1, 0}, {0, 0, 1}, a, {-std::sin(a), 0, std::cos(a)}},
        {{0, 0, -1}, {1, 0, 0}, a, {std::cos(a), std::sin(a), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis (" << c.axis.x << ", " << c.axis.y << ", " << c.axis.z << ")");
        TMat4 m4;
        Mat4Rotation(c.axis, m4, c.angle);
        TVec3 out4;
        Vec3TransformByMat4(c.input, m4, out4);
        ExpectVec3Near(c.expected, out4);
        EXPECT_EQ(0.0f, m4.m[0][3]);
        EXPECT_EQ(0.0f, m4.m[3][0]);
        EXPECT_EQ(1.0f, m4.m[3][3]);

        TMat3 m3;
        Mat3Rotation(c.axis, m3, c.angle);
        TVec3 out3;
        Vec3TransformByMat3(c.input, m3, out3);
        ExpectVec3Near(c.expected, out3);

        TVec3 rotated = c.input;
        Vec3RotateAboutAxis(rotated, c.axis, c.angle);
        ExpectVec3Near(c.expected, rotated);
    }
}

TEST(VectorMath, Mat3FromSinCosMatchesRotationAboutZ)
{
    const float angle = 1.1f;
    TMat3 fromSinCos;
    Mat3FromSinCos(fromSinCos, std::sin(angle), std::cos(angle));
    TMat3 rotation;
    Mat3Rotation(ZAxis, rotation, -angle);
    // Rows (c, s, 0), (-s, c, 0): (1, 0, 0) goes to (c, s, 0), the opposite
    // sense of R(Z, angle).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(rotation.m[r][c], fromSinCos.m[r][c], Tolerance);
}

TEST(VectorMath, MultiplyAppliesTheLeftMatrixFirst)
{
    // Scale by 2, then translate by (10, 0, 0): (1, 1, 1) -> (12, 2, 2).
    TMat4 scale = Mat4FromScale(TVec3{2, 2, 2});
    TMat4 translate;
    translate.m[3][0] = 10;
    TMat4 both;
    Mat4Multiply(scale, translate, both);
    TVec4 out;
    Vec4Transform(TVec4{1, 1, 1, 1}, both, out);
    EXPECT_FLOAT_EQ(12, out.x);
    EXPECT_FLOAT_EQ(2, out.y);
    EXPECT_FLOAT_EQ(2, out.z);
    EXPECT_FLOAT_EQ(1, out.w);

    // The direction transform ignores the translation row.
    TVec3 direction;
    Vec3TransformByMat4(TVec3{1, 1, 1}, both, direction);
    ExpectVec3Near(TVec3{2, 2, 2}, direction);
}

TEST(VectorMath, MultiplySafeAllowsEveryAlias)
{
    const TMat4 a = SampleTransform();
    TMat4 expected;
    Mat4Multiply(a, a, expected);
    TMat4 same = a;
    Mat4MultiplySafe(same, same, same);
    ExpectMat4Near(expected, same, 0);
}

TEST(VectorMath, AliasedResultOfAnUnbufferedRoutineIsRefused)
{
    TMat4 m = SampleTransform();
    const TMat4 other = SampleTransform();
    EXPECT_THROW(Mat4Multiply(m, other, m), EAssertionFailed);
    EXPECT_THROW(Mat4Multiply(other, m, m), EAssertionFailed);
    TMat3 m3;
    EXPECT_THROW(Mat3Multiply(m3, m3, m3), EAssertionFailed);
    TVec4 v{1, 2, 3, 1};
    EXPECT_THROW(Vec4Transform(v, m, v), EAssertionFailed);
    TVec3 u{1, 2, 3};
    EXPECT_THROW(Vec3TransformByMat4(u, m, u), EAssertionFailed);
    EXPECT_THROW(Vec3TransformByMat3(u, m3, u), EAssertionFailed);
    EXPECT_THROW(Vec3CrossUnaliased(u, XAxis, u), EAssertionFailed);
}

// Determinants and inverses ----------------------------------------------------------------

TEST(VectorMath, DeterminantsOfKnownMatrices)
{
    // Determinant of the scale times a rotation's 1, with the translation row
    // not contributing (column 3 is (0, 0, 0, 1)).
    EXPECT_NEAR(3.0f, Mat4Determinant(SampleTransform()), 1e-4f);
    // A full matrix with non-zero column 3: expansion along row 0 must use all
    // four cofactors.
    const TMat4 full{{{2, 0, 1, 3}, {1, 1, 0, 2}, {0, 3, 1, 1}, {1, 0, 2, 1}}};
    EXPECT_FLOAT_EQ(-1.0f, Mat4Determinant(full));
    const TMat3 m3{{{2, -3, 1}, {2, 0, -1}, {1, 4, 5}}};
    EXPECT_FLOAT_EQ(49.0f, Mat3Determinant(m3));
    EXPECT_FLOAT_EQ(49.0f, Determinant3x3(2, -3, 1, 2, 0, -1, 1, 4, 5));
}

TEST(VectorMath, InverseTimesMatrixIsIdentity)
{
    const TMat4 transforms[] = {
        SampleTransform(),
        TMat4{{{2, 0, 1, 3}, {1, 1, 0, 2}, {0, 3, 1, 1}, {1, 0, 2, 1}}},
        Mat4Perspective(60, 1.5f, 1, 100),
    };
    for (const TMat4& m : transforms) {
        TMat4 inverse = m;
        Mat4InvertInPlace(inverse);
        TMat4 product;
        Mat4Multiply(m, inverse, product);
        ExpectMat4Near(IdentityMat4, product, 1e-4f);
    }

    const TMat3 m3{{{2, -3, 1}, {2, 0, -1}, {1, 4, 5}}};
    TMat3 inverse3 = m3;
    Mat3InvertInPlace(inverse3);
    TMat3 product3;
    Mat3Multiply(m3, inverse3, product3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(r == c ? 1.0f : 0.0f, product3.m[r][c], 1e-5f);
}

TEST(VectorMath, InverseOfRotationIsItsTranspose)
{
    TMat4 rotation;
    Mat4Rotation(TVec3{-1, 0.5f, 2}, rotation, 2.2f);
    TMat4 inverse = rotation;
    Mat4InvertInPlace(inverse);
    TMat4 transpose = rotation;
    Mat4TransposeInPlace(transpose);
    ExpectMat4Near(transpose, inverse);
    // The transpose really moved the off-diagonal elements.
    EXPECT_NEAR(rotation.m[0][1], transpose.m[1][0], 0);
    EXPECT_GT(std::fabs(rotation.m[0][1] - rotation.m[1][0]), 0.1f);
}

TEST(VectorMath, SingularMatrixInvertsToIdentity)
{
    TMat4 zeroRow = SampleTransform();
    zeroRow.m[1][0] = zeroRow.m[1][1] = zeroRow.m[1][2] = zeroRow.m[1][3] = 0;
    TMat4 equalRows{{{1, 2, 3, 0}, {1, 2, 3, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    TMat4 zero;
    Mat4ScaleInPlace(zero, 0);
    for (TMat4 m : {zeroRow, equalRows, zero}) {
        ASSERT_EQ(0.0f, Mat4Determinant(m));
        Mat4InvertInPlace(m);
        ExpectMat4Near(IdentityMat4, m, 0);
    }
    TMat3 singular3{{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}};
    Mat3InvertInPlace(singular3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(r == c ? 1.0f : 0.0f, singular3.m[r][c]);
}

TEST(VectorMath, AdjointIsTransposedCofactorMatrix)
{
    TMat3 m{{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}};
    Mat3AdjointInPlace(m);
    const float expected[3][3] = {{-24, 18, 5}, {20, -15, -4}, {-5, 4, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(expected[r][c], m.m[r][c]) << r << "," << c;

    // M x adj(M) = det(M) x I, for a singular matrix as well.
    const TMat4 matrices[] = {
        TMat4{{{2, 0, 1, 3}, {1, 1, 0, 2}, {0, 3, 1, 1}, {1, 0, 2, 1}}},
        TMat4{{{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 5, 1, 2}, {3, 0, 1, 7}}},
        SampleTransform(),
    };
    for (const TMat4& matrix : matrices) {
        TMat4 adjoint = matrix;
        Mat4AdjointInPlace(adjoint);
        TMat4 product;
        Mat4Multiply(matrix, adjoint, product);
        TMat4 expected4 = IdentityMat4;
        Mat4ScaleInPlace(expected4, Mat4Determinant(matrix));
        ExpectMat4Near(expected4, product, 1e-4f);
    }
    TMat4 singular{{{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 5, 1, 2}, {3, 0, 1, 7}}};
    Mat4AdjointInPlace(singular);
    // Not the zero matrix: the cofactors of the two equal rows remain.
    EXPECT_FLOAT_EQ(-75.0f, singular.m[0][0]);
    EXPECT_FLOAT_EQ(75.0f, singular.m[0][1]);
    EXPECT_EQ(0.0f, singular.m[0][2]);
}

// Projections ---------------------------------------------------------------------------------

TEST(VectorMath, PerspectiveElements)
{
    const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    const TMat4 p = Mat4Perspective(60, 2, 1, 101);
    TMat4 expected;
    expected.m[0][0] = f / 2;
    expected.m[1][1] = f;
    expected.m[2][2] = 102.0f / -100.0f;
    expected.m[2][3] = -1;
    expected.m[3][2] = 2 * 101.0f / -100.0f;
    expected.m[3][3] = 0;
    ExpectMat4Near(expected, p);

    // The near plane maps to depth -1 and the far plane to +1 after the divide.
    for (const auto& [z, depth] : {std::pair{-1.0f, -1.0f}, std::pair{-101.0f, 1.0f}}) {
        TVec4 clip;
        Vec4Transform(TVec4{0, 0, z, 1}, p, clip);
        EXPECT_NEAR(depth, clip.z / clip.w, 1e-5f);
    }
}

TEST(VectorMath, OrthoElementsWithPositiveZScale)
{
    const TMat4 o = Mat4Ortho(-2, 6, 1, 5, 10, 20);
    TMat4 expected;
    expected.m[0][0] = 2.0f / 8;
    expected.m[1][1] = 2.0f / 4;
    expected.m[2][2] = 2.0f / 10;
    expected.m[3][0] = -4.0f / 8;
    expected.m[3][1] = -6.0f / 4;
    expected.m[3][2] = -30.0f / 10;
    ExpectMat4Near(expected, o);
}

// Comparisons, normalisation and small vector routines -------------------------------------------

TEST(VectorMath, EqualComparesBitsWhileIsZeroComparesNumbers)
{
    const TVec3 zero{0, 0, 0};
    const TVec3 negativeZero{-0.0f, 0, 0};
    EXPECT_FALSE(Vec3Equal(zero, negativeZero));
    EXPECT_TRUE(Vec3IsZero(negativeZero));
    EXPECT_TRUE(Vec3IsZero(zero));
    EXPECT_FALSE(Vec3IsZero(TVec3{0, 0, 1e-30f}));
    EXPECT_TRUE(Vec3Equal(TVec3{NaN, 1, 2}, TVec3{NaN, 1, 2}));
    EXPECT_FALSE(Vec3IsZero(TVec3{NaN, 0, 0}));
    EXPECT_FALSE(Vec4Equal(TVec4{1, 2, 3, 0}, TVec4{1, 2, 3, -0.0f}));
    EXPECT_TRUE(Vec4Equal(TVec4{1, 2, 3, NaN}, TVec4{1, 2, 3, NaN}));
}

TEST(VectorMath, NormalizeOfZeroVector)
{
    TVec3 out;
    Vec3Normalize(TVec3{0, 0, 0}, out);
    EXPECT_FALSE(std::isfinite(out.x));
    TVec3 inPlace{3, 0, 4};
    Vec3NormalizeInPlace(inPlace);
    ExpectVec3Near(TVec3{0.6f, 0, 0.8f}, inPlace);

    TVec2 zero2{0, 0};
    Vec2NormalizeInPlace(zero2);
    EXPECT_EQ(0.0f, zero2.x);
    EXPECT_EQ(0.0f, zero2.y);
    TVec2 v2{0, -5};
    Vec2NormalizeInPlace(v2);
    EXPECT_FLOAT_EQ(-1, v2.y);
}

TEST(VectorMath, CrossMayWriteIntoAnInput)
{
    TVec3 a{1, 2, 3};
    const TVec3 b{4, 5, 6};
    Vec3Cross(a, b, a);
    ExpectVec3Near(TVec3{-3, 6, -3}, a, 0);
    TVec4 out{9, 9, 9, 9};
    Vec3CrossToVec4(XAxis, YAxis, out);
    EXPECT_EQ(1.0f, out.z);
    EXPECT_EQ(0.0f, out.w);
}

TEST(VectorMath, ComponentRoutinesKeepTheirContracts)
{
    TVec4 keepsW{0, 0, 0, 7};
    Vec3SubtractToVec4(TVec3{5, 5, 5}, TVec3{1, 2, 3}, keepsW);
    EXPECT_EQ(4.0f, keepsW.x);
    EXPECT_EQ(2.0f, keepsW.z);
    EXPECT_EQ(7.0f, keepsW.w);

    EXPECT_EQ(32.0f, Vec4DotVec3(TVec4{1, 2, 3, 100}, TVec3{4, 5, 6}));

    TVec2 sum;
    Vec2Add(TVec3{1, 2, 100}, TVec2{10, 20}, sum);
    EXPECT_EQ(11.0f, sum.x);
    EXPECT_EQ(22.0f, sum.y);

    TVec3 v{1, 1, 1};
    Vec3AddScaled(v, TVec3{1, 2, 3}, 2);
    ExpectVec3Near(TVec3{3, 5, 7}, v, 0);

    EXPECT_FLOAT_EQ(5.0f, Vec3DistanceXY(TVec3{0, 0, 100}, TVec3{3, 4, -100}));
    const float values[] = {1, 2, 2, 100};
    EXPECT_FLOAT_EQ(3.0f, FloatArrayLength(values, 2));
    EXPECT_EQ(0.0f, FloatArrayLength(values, -1));

    EXPECT_TRUE(Vec3WithinExtents(TVec3{-1, 2, 0}, TVec3{1, 2, 0}));
    EXPECT_FALSE(Vec3WithinExtents(TVec3{0, 0, 0.5f}, TVec3{1, 1, 0.4f}));

    TVec2 rotated{1, 0};
    Vec2RotateInPlace(rotated, 0.5f);
    EXPECT_NEAR(std::cos(0.5f), rotated.x, Tolerance);
    EXPECT_NEAR(-std::sin(0.5f), rotated.y, Tolerance);
}

TEST(VectorMath, HeadingDegreesOfTheAxes)
{
    struct Case {
        TVec3 v;
        float degrees;
    };
    const Case cases[] = {
        {{0, 1, 0}, 0},
        {{1, 0, 3}, 90},
        {{0, -1, 5}, 180},
        {{-1, 0, -2}, 270},
        {{1, 1, 0}, 45},
        {{-1, 1, 0}, 315},
        {{-0.0f, 1, 0}, 0},
        {{0, 0.001f, 0}, 0},
        // Just west of north stays below 360.
        {{-1e-9f, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.v.x << ", " << c.v.y << ")");
        const float heading = HeadingDegrees(c.v);
        EXPECT_NEAR(c.degrees, heading, 1e-4f);
        EXPECT_GE(heading, 0.0f);
        EXPECT_LT(heading, 360.0f);
    }
}

// Planes, lines and polygons ----------------------------------------------------------------------

TEST(VectorMath, IntersectLinePlane)
{
    // The plane z = 2.
    const TPlane plane = PlaneFromPointNormal(TVec3{5, 5, 2}, ZAxis);
    EXPECT_FLOAT_EQ(-2.0f, plane.d);
    struct Case {
        TVec3 point, direction;
        int result;
        TVec3 expected;
    };
    const TVec3 untouched{-99, -99, -99};
    const Case cases[] = {
        {{1, 1, 0}, {0, 0, 1}, 1, {1, 1, 2}},
        // Behind the point: the whole line is intersected, not a ray.
        {{1, 1, 5}, {0, 0, 1}, 1, {1, 1, 2}},
        {{0, 0, 0}, {1, 0, 1}, 1, {2, 0, 2}},
        // Parallel and in the plane, parallel and off the plane.
        {{3, 4, 2}, {1, 1, 0}, -1, untouched},
        {{3, 4, 0}, {1, 1, 0}, 0, untouched},
    };
    for (const Case& c : cases) {
        TVec3 out = untouched;
        EXPECT_EQ(c.result, IntersectLinePlane(c.point, c.direction, plane, &out));
        ExpectVec3Near(c.expected, out);
        EXPECT_EQ(c.result, IntersectLinePlane(c.point, c.direction, plane, nullptr));
    }
}

TEST(VectorMath, PlaneHelpers)
{
    const TVec3 normal = PlaneNormalFromPoints(TVec3{0, 0, 1}, TVec3{1, 0, 1}, TVec3{0, 1, 1});
    ExpectVec3Near(ZAxis, normal);
    TPlane plane{0, 0, 2, -4};
    PlaneNormalizeInPlace(plane);
    EXPECT_FLOAT_EQ(1.0f, plane.z);
    EXPECT_FLOAT_EQ(-2.0f, plane.d);
    EXPECT_FLOAT_EQ(3.0f, PlaneEvaluate(plane, TVec3{7, 7, 5}));
    TPlane degenerate{0, 0, 0, 3};
    PlaneNormalizeInPlace(degenerate);
    EXPECT_EQ(3.0f, degenerate.d);
}

TEST(VectorMath, PointInConvexPolygonNeedsClockwiseVertices)
{
    // Clockwise with x right and y up.
    const TVec2 clockwise[] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    const TVec2 counterClockwise[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    struct Case {
        TVec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{1, 1}, true},
        {{0.1f, 1.9f}, true},
        {{3, 1}, false},
        {{1, -0.1f}, false},
        // On an edge or a corner is not strictly inside.
        {{0, 1}, false},
        {{2, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ")");
        EXPECT_EQ(c.inside, PointInConvexPolygon(c.p, clockwise, 3));
        EXPECT_FALSE(PointInConvexPolygon(c.p, counterClockwise, 3));
    }
    EXPECT_TRUE(PointInConvexPolygon(TVec2{100, 100}, nullptr, -1));

    TLine2 line;
    Line2FromPointDirVec3(TVec3{0, 1, 9}, TVec3{2, 0, 9}, line);
    EXPECT_FLOAT_EQ(0.0f, line.a);
    EXPECT_FLOAT_EQ(1.0f, line.b);
    EXPECT_FLOAT_EQ(-1.0f, line.c);
    EXPECT_FLOAT_EQ(2.0f, Line2Evaluate(line, TVec2{5, 3}));
}

// Scalars ------------------------------------------------------------------------------------------

TEST(VectorMath, RoundingToIntegers)
{
    struct Case {
        float x;
        int round, trunc, ceil;
    };
    const Case cases[] = {
        {2.5f, 2, 2, 3},     {3.5f, 4, 3, 4},     {-2.5f, -2, -2, -2}, {-3.5f, -4, -3, -3},
        {-2.7f, -3, -2, -2}, {-1.5f, -2, -1, -1}, {0.5f, 0, 0, 1},     {-0.5f, 0, 0, 0},
        {1.0f, 1, 1, 1},     {-1.0f, -1, -1, -1}, {2.7f, 3, 2, 3},     {0.0f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x = " << c.x);
        EXPECT_EQ(c.round, RoundToInt(c.x));
        EXPECT_EQ(c.trunc, TruncToInt(c.x));
        EXPECT_EQ(c.ceil, CeilToInt(c.x));
        EXPECT_EQ(c.round, RoundToInt64(c.x));
        EXPECT_EQ(c.trunc, TruncToInt64(c.x));
    }
    EXPECT_NEAR(-0.7f, FracSingle(-2.7f), 1e-6f);
    EXPECT_EQ(int64_t(1) << 40, RoundToInt64(1099511627776.4L));
}

TEST(VectorMath, OutOfRangeConversionsGiveIntegerIndefinite)
{
    for (const float x : {NaN, Inf, -Inf, 3e9f, -3e9f}) {
        SCOPED_TRACE(testing::Message() << "x = " << x);
        EXPECT_EQ(INT_MIN, TruncToInt(x));
        EXPECT_EQ(INT_MIN, RoundToInt(x));
        EXPECT_EQ(INT_MIN, CeilToInt(x));
        EXPECT_EQ(INT64_MIN, TruncToInt64(x * 1e20L));
    }
    EXPECT_EQ(INT_MIN, TruncToInt(-2147483648.0f));
    EXPECT_EQ(2147483520, TruncToInt(2147483520.0f));
}

TEST(VectorMath, ClampAndBetween)
{
    struct Case {
        float value, min, max, expected;
    };
    const Case cases[] = {
        {5, 0, 10, 5},
        {-1, 0, 10, 0},
        {11, 0, 10, 10},
        // min > max: below min gives min, everything else max.
        {0, 5, 1, 5},
        {3, 5, 1, 5},
        {5, 5, 1, 1},
        {7, 5, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ClampSingle(c.value, c.min, c.max)) << c.value << " in " << c.min << ".." << c.max;

    EXPECT_TRUE(IsBetween(3, 5, 1));
    EXPECT_TRUE(IsBetween(1, 5, 1));
    EXPECT_TRUE(IsBetween(5, 1, 5));
    EXPECT_FALSE(IsBetween(0, 5, 1));
    EXPECT_FALSE(IsBetween(NaN, 0, 1));
    EXPECT_EQ(-1, SignSingle(-0.1f));
    EXPECT_EQ(0, SignSingle(-0.0f));
    EXPECT_EQ(1, SignSingle(Inf));
}

TEST(VectorMath, Powers)
{
    EXPECT_EQ(1.0f, PowerSingle(0, 0));
    EXPECT_EQ(1.0f, PowerSingle(NaN, 0));
    EXPECT_EQ(0.0f, PowerSingle(0, 2.5f));
    EXPECT_NEAR(8.0f, PowerSingle(4, 1.5f), 1e-5f);
    EXPECT_TRUE(std::isnan(PowerSingle(-8, 1.0f / 3)));
    EXPECT_TRUE(std::isinf(PowerSingle(0, -1)));

    EXPECT_EQ(1.0f, IntPowerSingle(7, 0));
    EXPECT_EQ(1024.0f, IntPowerSingle(2, 10));
    EXPECT_EQ(-27.0f, IntPowerSingle(-3, 3));
    EXPECT_EQ(0.125f, IntPowerSingle(2, -3));
    EXPECT_EQ(1.0f, IntPowerSingle(1, INT_MIN));

    EXPECT_FALSE(IsPowerOfTwo(0));
    EXPECT_FALSE(IsPowerOfTwo(-4));
    EXPECT_FALSE(IsPowerOfTwo(6));
    EXPECT_TRUE(IsPowerOfTwo(1));
    EXPECT_TRUE(IsPowerOfTwo(1 << 30));
    EXPECT_EQ(0u, FloorPowerOfTwo(0));
    EXPECT_EQ(1u, FloorPowerOfTwo(1));
    EXPECT_EQ(256u, FloorPowerOfTwo(511));
    EXPECT_EQ(0x80000000u, FloorPowerOfTwo(0xFFFFFFFFu));

    EXPECT_NEAR(3.0, double(Log10Ext(1000.0L)), 1e-12);
    EXPECT_FLOAT_EQ(5.0f, Log2Single(32));
    EXPECT_NEAR(1.0f, ArcCosSingle(std::cos(1.0f)), 1e-6f);
    EXPECT_NEAR(1.0, double(CotangentExt(3.14159265358979323846L / 4)), 1e-12);
    EXPECT_NEAR(3.14159265358979, double(DegreesToRadians(180)), 1e-14);
    EXPECT_NEAR(90.0f, RadiansToDegreesSingle(DegreesToRadiansSingle(90)), 1e-4f);
}

// Colours ------------------------------------------------------------------------------------------

TEST(VectorMath, ColorVecToRGBKeepsTheLowByteOfEachChannel)
{
    struct Case {
        TVec3 c;
        int32_t rgb;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0x0000FF},
        {{0, 1, 0}, 0x00FF00},
        {{0, 0, 1}, 0xFF0000},
        // 1.2 * 255 = 306, of which 306 - 256 = 50 remains.
        {{1.2f, 0, 0}, 50},
        // 0.5 * 255 = 127.5 rounds to even 128; -0.2 * 255 = -51 wraps to 205.
        {{0.5f, -0.2f, 0}, 128 + 205 * 256},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rgb, ColorVecToRGB(c.c)) << c.c.x << ", " << c.c.y << ", " << c.c.z;
}

TEST(VectorMath, ColorToVec4ResolvesPlainAndSystemColours)
{
    TVec4 out;
    ColorToVec4(0x336699, out, 0.25f);
    EXPECT_FLOAT_EQ(0x99 / 255.0f, out.x);
    EXPECT_FLOAT_EQ(0x66 / 255.0f, out.y);
    EXPECT_FLOAT_EQ(0x33 / 255.0f, out.z);
    EXPECT_EQ(0.25f, out.w);

    // System colour 5 (window background) is white, 8 (window text) black.
    ColorToVec4(static_cast<int32_t>(0xFF000005u), out, 1);
    EXPECT_EQ(1.0f, out.x);
    EXPECT_EQ(1.0f, out.z);
    ColorToVec4(static_cast<int32_t>(0xFF000008u), out, 1);
    EXPECT_EQ(0.0f, out.x);
    EXPECT_EQ(0.0f, out.y);
    // An index past the table is black rather than a read out of bounds.
    ColorToVec4(static_cast<int32_t>(0xFF0000FFu), out, 0.5f);
    EXPECT_EQ(0.0f, out.x);
    EXPECT_EQ(0.5f, out.w);

    // Round trip of a plain colour.
    const int32_t colour = 0x102030;
    ColorToVec4(colour, out, 1);
    EXPECT_EQ(colour, ColorVecToRGB(Vec3FromVec4(out)));
}
