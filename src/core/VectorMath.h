// Vector, matrix and plane maths shared by the whole program.
//
// Plain single-precision value types and free routines on them; nothing here
// allocates. Row vectors: a point p is transformed as p x M, transforms
// compose left to right, rows 0-2 of a TMat4 are the X, Y and Z axes and row 3
// the translation. The world is Z-up. Angles are radians unless a routine says
// degrees.
//
// Argument order: inputs first, then the result `out` (a reference), except
// where a routine's comment gives another order. In-place routines change
// their first argument. Routines marked "out must not alias" check it and
// raise EAssertionFailed, because an aliased result would be silently wrong.
// "No zero test" routines give non-finite components for a zero vector (the
// process runs with floating-point exceptions masked).
#pragma once

#include "core/EngineError.h"

#include <bit>
#include <cmath>
#include <cstdint>

struct TVec2 {
    float x = 0, y = 0;
};

struct TVec3 {
    float x = 0, y = 0, z = 0;
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

struct TVec4 {
    float x = 0, y = 0, z = 0, w = 0;
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};

// Row-major: m[row][column].
struct TMat3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

struct TMat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// The plane n.p + d = 0 with the normal (x, y, z).
struct TPlane {
    float x = 0, y = 0, z = 0, d = 0;
};

// The 2-D line a.x + b.y + c = 0.
struct TLine2 {
    float a = 0, b = 0, c = 0;
};

// Constants ------------------------------------------------------------------

inline constexpr TMat3 IdentityMat3{};
inline constexpr TMat4 IdentityMat4{};
inline constexpr TVec3 XAxis{1, 0, 0};
inline constexpr TVec3 YAxis{0, 1, 0};
inline constexpr TVec3 ZAxis{0, 0, 1};
inline constexpr TVec4 TranslationRow{0, 0, 0, 1};

// Vectors: construction and copies ---------------------------------------------

inline TVec2 Vec2Make(float x, float y) { return TVec2{x, y}; }
inline TVec3 Vec3Make(float x, float y, float z) { return TVec3{x, y, z}; }
inline void Vec3Set(TVec3& out, float x, float y, float z) { out = TVec3{x, y, z}; }
inline TVec4 Vec4Make(float x, float y, float z, float w) { return TVec4{x, y, z, w}; }
inline TVec4 Vec4FromVec3(const TVec3& v, float w) { return TVec4{v.x, v.y, v.z, w}; }
inline TVec3 Vec3FromVec4(const TVec4& v) { return TVec3{v.x, v.y, v.z}; }

inline void Vec3Copy(const TVec3& v, TVec3& out)
{
    out.x = v.x;
    out.y = v.y;
    out.z = v.z;
}

// Reads every component before writing.
inline void Vec3CopyBuffered(const TVec3& v, TVec3& out)
{
    const TVec3 copy = v;
    out = copy;
}

// Vectors: arithmetic -----------------------------------------------------------

inline void Vec3Add(const TVec3& a, const TVec3& b, TVec3& out) { out = TVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

// The first operand is the x, y part of a 3-vector.
inline void Vec2Add(const TVec3& a, const TVec2& b, TVec2& out) { out = TVec2{a.x + b.x, a.y + b.y}; }

inline void Vec3AddInPlace(TVec3& v, const TVec3& b)
{
    v.x += b.x;
    v.y += b.y;
    v.z += b.z;
}

inline void Vec3AddScalar(const TVec3& v, float s, TVec3& out) { out = TVec3{v.x + s, v.y + s, v.z + s}; }

inline void Vec3AddScalarInPlace(TVec3& v, float s)
{
    v.x += s;
    v.y += s;
    v.z += s;
}

// v := v + w * f.
inline void Vec3AddScaled(TVec3& v, const TVec3& w, float f)
{
    v.x += w.x * f;
    v.y += w.y * f;
    v.z += w.z * f;
}

inline void Vec3Subtract(const TVec3& a, const TVec3& b, TVec3& out) { out = TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

inline void Vec2Subtract(const TVec2& a, const TVec2& b, TVec2& out) { out = TVec2{a.x - b.x, a.y - b.y}; }

inline void Vec3SubtractInPlace(TVec3& v, const TVec3& b)
{
    v.x -= b.x;
    v.y -= b.y;
    v.z -= b.z;
}

// Writes x, y and z of out; w keeps its value.
inline void Vec3SubtractToVec4(const TVec3& a, const TVec3& b, TVec4& out)
{
    out.x = a.x - b.x;
    out.y = a.y - b.y;
    out.z = a.z - b.z;
}

inline void Vec3Scale(const TVec3& v, float s, TVec3& out) { out = TVec3{v.x * s, v.y * s, v.z * s}; }

inline void Vec3ScaleInPlace(TVec3& v, float s)
{
    v.x *= s;
    v.y *= s;
    v.z *= s;
}

// All four components.
inline void Vec4ScaleInPlace(TVec4& v, float s)
{
    v.x *= s;
    v.y *= s;
    v.z *= s;
    v.w *= s;
}

inline void Vec2Scale(const TVec2& v, float s, TVec2& out) { out = TVec2{v.x * s, v.y * s}; }

inline void Vec2ScaleInPlace(TVec2& v, float s)
{
    v.x *= s;
    v.y *= s;
}

inline void Vec3DivideScalar(const TVec3& v, float s, TVec3& out) { out = TVec3{v.x / s, v.y / s, v.z / s}; }

// Component-wise product.
inline void Vec3MultiplyInPlace(TVec3& v, const TVec3& b)
{
    v.x *= b.x;
    v.y *= b.y;
    v.z *= b.z;
}

// Vectors: products and lengths ---------------------------------------------------

inline float Vec3Dot(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The 4-vector's w is ignored.
inline float Vec4DotVec3(const TVec4& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Both inputs are read first, so out may be one of them.
inline void Vec3Cross(const TVec3& a, const TVec3& b, TVec3& out)
{
    out = TVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Written component by component: out must not alias an input.
inline void Vec3CrossUnaliased(const TVec3& a, const TVec3& b, TVec3& out)
{
    ENGINE_ASSERT(&out != &a && &out != &b, "Vec3CrossUnaliased: out aliases an input");
    out.x = a.y * b.z - a.z * b.y;
    out.y = a.z * b.x - a.x * b.z;
    out.z = a.x * b.y - a.y * b.x;
}

// The cross product in x, y, z and w := 0.
inline void Vec3CrossToVec4(const TVec3& a, const TVec3& b, TVec4& out)
{
    out.x = a.y * b.z - a.z * b.y;
    out.y = a.z * b.x - a.x * b.z;
    out.z = a.x * b.y - a.y * b.x;
    out.w = 0;
}

inline float Vec3LengthSquared(const TVec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline float Vec3Length(const TVec3& v) { return std::sqrt(Vec3LengthSquared(v)); }
inline float Vec2LengthSquared(float x, float y) { return x * x + y * y; }
inline float Vec2Length(float x, float y) { return std::sqrt(x * x + y * y); }
// Length of values[0..highIndex]; highIndex -1 gives 0.
float FloatArrayLength(const float* values, int highIndex);

inline float Vec3DistanceSquared(const TVec3& a, const TVec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

inline float Vec3Distance(const TVec3& a, const TVec3& b) { return std::sqrt(Vec3DistanceSquared(a, b)); }

// Distance of the x, y parts.
inline float Vec3DistanceXY(const TVec3& a, const TVec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// v * (1 / |v|), no zero test.
inline void Vec3Normalize(const TVec3& v, TVec3& out)
{
    const float inverse = 1.0f / Vec3Length(v);
    out = TVec3{v.x * inverse, v.y * inverse, v.z * inverse};
}

inline void Vec3NormalizeInPlace(TVec3& v) { Vec3Normalize(v, v); }

// Divides by the length only when it is not 0.
inline void Vec2NormalizeInPlace(TVec2& v)
{
    const float length = Vec2Length(v.x, v.y);
    if (length != 0.0f) {
        v.x /= length;
        v.y /= length;
    }
}

// Vectors: interpolation and comparison -----------------------------------------

// out := a + (b - a) * t.
inline void Vec3Lerp(const TVec3& a, const TVec3& b, TVec3& out, float t)
{
    out = TVec3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

inline void Vec4Lerp(const TVec4& a, const TVec4& b, TVec4& out, float t)
{
    out = TVec4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

inline float LerpSingle(float start, float stop, float t) { return start + (stop - start) * t; }

// Bit patterns: -0 differs from 0, and a NaN equals an identical NaN.
inline bool Vec3Equal(const TVec3& a, const TVec3& b)
{
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

inline bool Vec4Equal(const TVec4& a, const TVec4& b)
{
    return Vec3Equal(TVec3{a.x, a.y, a.z}, TVec3{b.x, b.y, b.z}) &&
           std::bit_cast<uint32_t>(a.w) == std::bit_cast<uint32_t>(b.w);
}

// Numeric comparison: -0 counts as zero.
inline bool Vec3IsZero(const TVec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

inline void Vec3AbsInPlace(TVec3& v)
{
    v.x = std::fabs(v.x);
    v.y = std::fabs(v.y);
    v.z = std::fabs(v.z);
}

// -e.i <= p.i <= e.i for x, y and z.
inline bool Vec3WithinExtents(const TVec3& p, const TVec3& e)
{
    return -e.x <= p.x && p.x <= e.x && -e.y <= p.y && p.y <= e.y && -e.z <= p.z && p.z <= e.z;
}

// Vectors: rotations and heading ---------------------------------------------------

// v := v x Mat3Rotation(axis, angle).
void Vec3RotateAboutAxis(TVec3& v, const TVec3& axis, float angle);

// out := (c * v.x + s * v.y, c * v.y - s * v.x); out may be v.
inline void Vec2RotateBySinCos(const TVec2& v, TVec2& out, float s, float c)
{
    out = TVec2{c * v.x + s * v.y, c * v.y - s * v.x};
}

inline void Vec2RotateInPlace(TVec2& v, float angle) { Vec2RotateBySinCos(v, v, std::sin(angle), std::cos(angle)); }

// Compass heading of the x, y part in degrees in [0, 360), from +Y towards +X:
// (0, 1) 0, (1, 0) 90, (0, -1) 180, (-1, 0) 270. A zero x, y part gives NaN.
float HeadingDegrees(const TVec3& v);

// Matrices ---------------------------------------------------------------------------

// out := a x b; out must not alias a or b.
inline void Mat3Multiply(const TMat3& a, const TMat3& b, TMat3& out)
{
    ENGINE_ASSERT(&out != &a && &out != &b, "Mat3Multiply: out aliases an input");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
}

// out := a x b; out must not alias a or b.
inline void Mat4Multiply(const TMat4& a, const TMat4& b, TMat4& out)
{
    ENGINE_ASSERT(&out != &a && &out != &b, "Mat4Multiply: out aliases an input");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
}

// out := a x b through a temporary: any of the three may be the same matrix.
inline void Mat4MultiplySafe(const TMat4& a, const TMat4& b, TMat4& out)
{
    TMat4 product;
    Mat4Multiply(a, b, product);
    out = product;
}

// out := v x m; out must not alias v.
inline void Vec4Transform(const TVec4& v, const TMat4& m, TVec4& out)
{
    ENGINE_ASSERT(&out != &v, "Vec4Transform: out aliases the input");
    out.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0];
    out.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1];
    out.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2];
    out.w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3];
}

// out := v x m; out must not alias v.
inline void Vec3TransformByMat3(const TVec3& v, const TMat3& m, TVec3& out)
{
    ENGINE_ASSERT(&out != &v, "Vec3TransformByMat3: out aliases the input");
    out.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0];
    out.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1];
    out.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2];
}

// out := v x the upper-left 3x3 of m (a direction: no translation); out must
// not alias v.
inline void Vec3TransformByMat4(const TVec3& v, const TMat4& m, TVec3& out)
{
    ENGINE_ASSERT(&out != &v, "Vec3TransformByMat4: out aliases the input");
    out.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0];
    out.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1];
    out.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2];
}

// R(axis, angle), the axis normalised first; a positive angle turns clockwise
// looking down the axis from its tip: (1, 0, 0) x R(Z, a) = (cos a, -sin a, 0).
void Mat4Rotation(const TVec3& axis, TMat4& out, float angle);
void Mat3Rotation(const TVec3& axis, TMat3& out, float angle);
// Rotation about Z: rows (c, s, 0), (-s, c, 0), (0, 0, 1).
void Mat3FromSinCos(TMat3& out, float s, float c);
// Identity with the diagonal (v.x, v.y, v.z, 1).
TMat4 Mat4FromScale(const TVec3& v);

// The determinant of the rows (a1 a2 a3), (b1 b2 b3), (c1 c2 c3).
float Determinant3x3(float a1, float a2, float a3, float b1, float b2, float b3, float c1, float c2, float c3);
float Mat3Determinant(const TMat3& m);
// Cofactor expansion along row 0.
float Mat4Determinant(const TMat4& m);
// The matrix becomes its adjoint (the transposed cofactor matrix).
void Mat3AdjointInPlace(TMat3& m);
void Mat4AdjointInPlace(TMat4& m);
// Adjoint x (1 / determinant) when |determinant| > 0, else (singular) the
// identity.
void Mat3InvertInPlace(TMat3& m);
void Mat4InvertInPlace(TMat4& m);
void Mat3ScaleInPlace(TMat3& m, float s);
void Mat4ScaleInPlace(TMat4& m, float s);
void Mat3TransposeInPlace(TMat3& m);
void Mat4TransposeInPlace(TMat4& m);

// The projection of gluPerspective in row-vector form (fovY in degrees).
TMat4 Mat4Perspective(float fovY, float aspect, float zNear, float zFar);
// Diagonal (2 / (right - left), 2 / (top - bottom), 2 / (zFar - zNear), 1) and
// row 3 the centring translation; the z scale is positive, not negated.
TMat4 Mat4Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

// Planes and lines ----------------------------------------------------------------------

// (n.x, n.y, n.z, -p.n).
inline TPlane PlaneFromPointNormal(const TVec3& p, const TVec3& n) { return TPlane{n.x, n.y, n.z, -Vec3Dot(p, n)}; }

// normalise((p2 - p1) x (p3 - p1)), no zero test.
TVec3 PlaneNormalFromPoints(const TVec3& p1, const TVec3& p2, const TVec3& p3);

// n.p + d: the signed distance when the normal has unit length.
inline float PlaneEvaluate(const TPlane& plane, const TVec3& p)
{
    return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.d;
}

// Divides all four components by |n| when |n| is not 0.
void PlaneNormalizeInPlace(TPlane& plane);

// Intersects the whole line (not a ray) with the plane. Returns 1 and, when
// out is given, the intersection point; with the direction parallel to the
// plane returns -1 when the line lies in the plane, else 0, and leaves out
// unchanged.
int IntersectLinePlane(const TVec3& point, const TVec3& direction, const TPlane& plane, TVec3* out);

// The line through p with direction d: a = -d.y / |d|, b = d.x / |d|,
// c = -(a * p.x + b * p.y). The Vec3 form uses x and y.
void Line2FromPointDir(const TVec2& p, const TVec2& d, TLine2& line);
void Line2FromPointDirVec3(const TVec3& p, const TVec3& d, TLine2& line);

inline float Line2Evaluate(const TLine2& line, const TVec2& p) { return line.a * p.x + line.b * p.y + line.c; }

// True when p lies strictly inside the convex polygon vertices[0..highIndex];
// with x to the right and y up the vertices must run clockwise. No vertices
// (highIndex -1) gives True.
bool PointInConvexPolygon(const TVec2& p, const TVec2* vertices, int highIndex);

// Scalars ---------------------------------------------------------------------------------

// min when value < min, else max when value > max, else value (so with
// min > max every value not below min gives max).
inline float ClampSingle(float value, float min, float max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

// Inclusive, bounds in either order.
inline bool IsBetween(float value, float bound1, float bound2)
{
    return bound1 <= bound2 ? (bound1 <= value && value <= bound2) : (bound2 <= value && value <= bound1);
}

// -1, 0 or 1 (0 for a NaN).
inline int SignSingle(float x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// Conversions to integers. A NaN or a value outside the integer's range gives
// the smallest integer (the hardware's "integer indefinite"), never undefined
// behaviour.
int TruncToInt(float x);
int64_t TruncToInt64(long double x);
// To nearest, ties to even (the default rounding mode).
int RoundToInt(float x);
int64_t RoundToInt64(long double x);
// TruncToInt(x), plus 1 when x minus that is greater than 0.
int CeilToInt(float x);
inline float FracSingle(float x) { return x - static_cast<float>(TruncToInt(x)); }

// 1 for exponent 0, 0 for base 0 and a positive exponent, else
// exp(exponent * ln(base)) (NaN for a negative base).
float PowerSingle(float base, float exponent);
// By repeated squaring; n = 0 gives 1, a negative n the reciprocal.
float IntPowerSingle(float base, int n);

inline constexpr float DegToRadSingle = 0.017453292f;
inline constexpr float RadToDegSingle = 57.29578f;

inline long double DegreesToRadians(long double degrees)
{
    return degrees * (3.14159265358979323846264338327950288L / 180.0L);
}
inline long double RadiansToDegrees(long double radians)
{
    return radians * (180.0L / 3.14159265358979323846264338327950288L);
}
inline float DegreesToRadiansSingle(float degrees) { return degrees * DegToRadSingle; }
inline float RadiansToDegreesSingle(float radians) { return radians * RadToDegSingle; }

inline void SinCosSingle(float angle, float& sine, float& cosine)
{
    sine = std::sin(angle);
    cosine = std::cos(angle);
}

// atan2(sqrt(1 - x^2), x).
inline float ArcCosSingle(float x) { return std::atan2(std::sqrt(1.0f - x * x), x); }
inline long double CotangentExt(long double x) { return 1.0L / std::tan(x); }
// log10 as log2(x) * log10(2).
inline long double Log10Ext(long double x) { return std::log2(x) * 0.301029995663981195213738894724493027L; }
inline float Log2Single(float x) { return std::log2(x); }

// True for 1, 2, 4, ...; False for 0 and negative numbers.
inline bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }
// The largest power of two not above n; 0 for 0.
inline uint32_t FloorPowerOfTwo(uint32_t n) { return std::bit_floor(n); }

// Colours -----------------------------------------------------------------------------------

// R + G * 256 + B * 65536, each channel RoundToInt64(channel * 255) of which
// only the low 8 bits count (no clamping: 1.2 gives 306 & 255 = 50).
int32_t ColorVecToRGB(const TVec3& c);

// A colour R + G * 256 + B * 65536 as channels / 255 with w := alpha. A colour
// with the high bit set is a system colour whose low byte is the index of a
// fixed table of typical desktop defaults (button face, window text, ...);
// an unknown index is black.
void ColorToVec4(int32_t colour, TVec4& out, float alpha);
