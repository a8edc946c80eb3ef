#include "core/VectorMath.h"

#include <climits>
#include <iterator>
#include <utility>

namespace {

constexpr double Pi = 3.14159265358979323846;

// The adjoint of a 4x4 matrix through its twelve 2x2 sub-determinants
// (Laplace expansion by the row pairs 0-1 and 2-3): far fewer products than
// sixteen separate 3x3 minors.
void Adjoint4(const TMat4& matrix, TMat4& adjoint)
{
    const auto& m = matrix.m;
    const float a0 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const float a1 = m[0][0] * m[1][2] - m[0][2] * m[1][0];
    const float a2 = m[0][0] * m[1][3] - m[0][3] * m[1][0];
    const float a3 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    const float a4 = m[0][1] * m[1][3] - m[0][3] * m[1][1];
    const float a5 = m[0][2] * m[1][3] - m[0][3] * m[1][2];
    const float b0 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    const float b1 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    const float b2 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    const float b3 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    const float b4 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    const float b5 = m[2][2] * m[3][3] - m[2][3] * m[3][2];
    auto& r = adjoint.m;
    r[0][0] = m[1][1] * b5 - m[1][2] * b4 + m[1][3] * b3;
    r[1][0] = -m[1][0] * b5 + m[1][2] * b2 - m[1][3] * b1;
    r[2][0] = m[1][0] * b4 - m[1][1] * b2 + m[1][3] * b0;
    r[3][0] = -m[1][0] * b3 + m[1][1] * b1 - m[1][2] * b0;
    r[0][1] = -m[0][1] * b5 + m[0][2] * b4 - m[0][3] * b3;
    r[1][1] = m[0][0] * b5 - m[0][2] * b2 + m[0][3] * b1;
    r[2][1] = -m[0][0] * b4 + m[0][1] * b2 - m[0][3] * b0;
    r[3][1] = m[0][0] * b3 - m[0][1] * b1 + m[0][2] * b0;
    r[0][2] = m[3][1] * a5 - m[3][2] * a4 + m[3][3] * a3;
    r[1][2] = -m[3][0] * a5 + m[3][2] * a2 - m[3][3] * a1;
    r[2][2] = m[3][0] * a4 - m[3][1] * a2 + m[3][3] * a0;
    r[3][2] = -m[3][0] * a3 + m[3][1] * a1 - m[3][2] * a0;
    r[0][3] = -m[2][1] * a5 + m[2][2] * a4 - m[2][3] * a3;
    r[1][3] = m[2][0] * a5 - m[2][2] * a2 + m[2][3] * a1;
    r[2][3] = -m[2][0] * a4 + m[2][1] * a2 - m[2][3] * a0;
    r[3][3] = m[2][0] * a3 - m[2][1] * a1 + m[2][2] * a0;
}

// Cofactor expansion along row 0: the cofactor of m[0][c] is adjoint[c][0].
float RowZeroExpansion(const TMat4& m, const TMat4& adjoint)
{
    return m.m[0][0] * adjoint.m[0][0] + m.m[0][1] * adjoint.m[1][0] + m.m[0][2] * adjoint.m[2][0] +
           m.m[0][3] * adjoint.m[3][0];
}

float Minor3(const TMat3& m, int row, int column)
{
    float e[4];
    int k = 0;
    for (int r = 0; r < 3; ++r) {
        if (r == row) continue;
        for (int c = 0; c < 3; ++c)
            if (c != column) e[k++] = m.m[r][c];
    }
    return e[0] * e[3] - e[1] * e[2];
}

// Typical desktop defaults for the system colour indices 0..30 (scroll bar,
// desktop, captions, menu, window, frame, texts, borders, workspace,
// highlight, button face/shadow/text/highlight, 3-D shades, tooltip, hot
// light, caption gradients, menu highlight, menu bar). Index 25 is unused.
constexpr unsigned char SystemColours[31][3] = {
    {200, 200, 200}, {0, 0, 0},     {153, 180, 209}, {191, 205, 219}, {240, 240, 240}, {255, 255, 255},
    {100, 100, 100}, {0, 0, 0},     {0, 0, 0},       {0, 0, 0},       {180, 180, 180}, {244, 247, 252},
    {171, 171, 171}, {0, 120, 215}, {255, 255, 255}, {240, 240, 240}, {160, 160, 160}, {109, 109, 109},
    {0, 0, 0},       {0, 0, 0},     {255, 255, 255}, {105, 105, 105}, {227, 227, 227}, {0, 0, 0},
    {255, 255, 225}, {0, 0, 0},     {0, 102, 204},   {185, 209, 234}, {215, 228, 242}, {51, 153, 255},
    {240, 240, 240},
};

}  // namespace

// Vectors -------------------------------------------------------------------------

float FloatArrayLength(const float* values, int highIndex)
{
    float sum = 0;
    for (int i = 0; i <= highIndex; ++i) sum += values[i] * values[i];
    return std::sqrt(sum);
}

void Vec3RotateAboutAxis(TVec3& v, const TVec3& axis, float angle)
{
    TMat3 rotation;
    Mat3Rotation(axis, rotation, angle);
    const TVec3 original = v;
    Vec3TransformByMat3(original, rotation, v);
}

float HeadingDegrees(const TVec3& v)
{
    const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y);
    // Rounding may push the cosine a hair past 1; a NaN (zero vector) stays.
    double cosine = v.y / length;
    if (cosine > 1.0) cosine = 1.0;
    if (cosine < -1.0) cosine = -1.0;
    const double h = std::acos(cosine);
    const float degrees = static_cast<float>((v.x >= 0 ? h : 2 * Pi - h) * (180.0 / Pi));
    // A heading just west of north would otherwise round up to 360.
    return degrees >= 360.0f ? 0.0f : degrees;
}

// Matrices ----------------------------------------------------------------------------

void Mat4Rotation(const TVec3& axis, TMat4& out, float angle)
{
    TMat3 rotation;
    Mat3Rotation(axis, rotation, angle);
    out = IdentityMat4;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.m[r][c] = rotation.m[r][c];
}

void Mat3Rotation(const TVec3& axis, TMat3& out, float angle)
{
    TVec3 n;
    Vec3Normalize(axis, n);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1 - c;
    const float x = n.x, y = n.y, z = n.z;
    out.m[0][0] = c + x * x * t;
    out.m[0][1] = x * y * t - z * s;
    out.m[0][2] = z * x * t + y * s;
    out.m[1][0] = x * y * t + z * s;
    out.m[1][1] = c + y * y * t;
    out.m[1][2] = y * z * t - x * s;
    out.m[2][0] = z * x * t - y * s;
    out.m[2][1] = y * z * t + x * s;
    out.m[2][2] = c + z * z * t;
}

void Mat3FromSinCos(TMat3& out, float s, float c) { out = TMat3{{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}}; }

TMat4 Mat4FromScale(const TVec3& v)
{
    TMat4 result;
    result.m[0][0] = v.x;
    result.m[1][1] = v.y;
    result.m[2][2] = v.z;
    return result;
}

float Determinant3x3(float a1, float a2, float a3, float b1, float b2, float b3, float c1, float c2, float c3)
{
    return a1 * (b2 * c3 - b3 * c2) - a2 * (b1 * c3 - b3 * c1) + a3 * (b1 * c2 - b2 * c1);
}

float Mat3Determinant(const TMat3& m)
{
    return Determinant3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1],
                          m.m[2][2]);
}

float Mat4Determinant(const TMat4& m)
{
    TMat4 adjoint;
    Adjoint4(m, adjoint);
    return RowZeroExpansion(m, adjoint);
}

void Mat3AdjointInPlace(TMat3& m)
{
    TMat3 adjoint;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const float cofactor = Minor3(m, r, c);
            adjoint.m[c][r] = ((r + c) & 1) ? -cofactor : cofactor;
        }
    m = adjoint;
}

void Mat4AdjointInPlace(TMat4& m)
{
    TMat4 adjoint;
    Adjoint4(m, adjoint);
    m = adjoint;
}

void Mat3InvertInPlace(TMat3& m)
{
    const float determinant = Mat3Determinant(m);
    if (std::fabs(determinant) > 0.0f) {
        Mat3AdjointInPlace(m);
        Mat3ScaleInPlace(m, 1.0f / determinant);
    } else {
        m = IdentityMat3;
    }
}

void Mat4InvertInPlace(TMat4& m)
{
    TMat4 adjoint;
    Adjoint4(m, adjoint);
    const float determinant = RowZeroExpansion(m, adjoint);
    if (std::fabs(determinant) > 0.0f) {
        Mat4ScaleInPlace(adjoint, 1.0f / determinant);
        m = adjoint;
    } else {
        m = IdentityMat4;
    }
}

void Mat3ScaleInPlace(TMat3& m, float s)
{
    for (auto& row : m.m)
        for (float& e : row) e *= s;
}

void Mat4ScaleInPlace(TMat4& m, float s)
{
    for (auto& row : m.m)
        for (float& e : row) e *= s;
}

void Mat3TransposeInPlace(TMat3& m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = r + 1; c < 3; ++c) std::swap(m.m[r][c], m.m[c][r]);
}

void Mat4TransposeInPlace(TMat4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c) std::swap(m.m[r][c], m.m[c][r]);
}

TMat4 Mat4Perspective(float fovY, float aspect, float zNear, float zFar)
{
    const float f = static_cast<float>(1.0 / std::tan(double(fovY) * Pi / 360.0));
    TMat4 result;
    result.m[0][0] = f / aspect;
    result.m[1][1] = f;
    result.m[2][2] = (zNear + zFar) / (zNear - zFar);
    result.m[2][3] = -1;
    result.m[3][2] = 2 * zNear * zFar / (zNear - zFar);
    result.m[3][3] = 0;
    return result;
}

TMat4 Mat4Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    TMat4 result;
    result.m[0][0] = 2 / (right - left);
    result.m[1][1] = 2 / (top - bottom);
    result.m[2][2] = 2 / (zFar - zNear);
    result.m[3][0] = -(right + left) / (right - left);
    result.m[3][1] = -(top + bottom) / (top - bottom);
    result.m[3][2] = -(zFar + zNear) / (zFar - zNear);
    result.m[3][3] = 1;
    return result;
}

// Planes and lines ----------------------------------------------------------------------

TVec3 PlaneNormalFromPoints(const TVec3& p1, const TVec3& p2, const TVec3& p3)
{
    TVec3 edge1, edge2, normal;
    Vec3Subtract(p2, p1, edge1);
    Vec3Subtract(p3, p1, edge2);
    Vec3Cross(edge1, edge2, normal);
    Vec3NormalizeInPlace(normal);
    return normal;
}

void PlaneNormalizeInPlace(TPlane& plane)
{
    const float length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
    if (length == 0.0f) return;
    plane.x /= length;
    plane.y /= length;
    plane.z /= length;
    plane.d /= length;
}

int IntersectLinePlane(const TVec3& point, const TVec3& direction, const TPlane& plane, TVec3* out)
{
    const float a = plane.x * direction.x + plane.y * direction.y + plane.z * direction.z;
    const float b = PlaneEvaluate(plane, point);
    if (a == 0.0f) return b == 0.0f ? -1 : 0;
    if (out) {
        const float t = -b / a;
        *out = TVec3{point.x + direction.x * t, point.y + direction.y * t, point.z + direction.z * t};
    }
    return 1;
}

void Line2FromPointDir(const TVec2& p, const TVec2& d, TLine2& line)
{
    const float length = Vec2Length(d.x, d.y);
    line.a = -d.y / length;
    line.b = d.x / length;
    line.c = -(line.a * p.x + line.b * p.y);
}

void Line2FromPointDirVec3(const TVec3& p, const TVec3& d, TLine2& line)
{
    Line2FromPointDir(TVec2{p.x, p.y}, TVec2{d.x, d.y}, line);
}

bool PointInConvexPolygon(const TVec2& p, const TVec2* vertices, int highIndex)
{
    for (int i = 0; i <= highIndex; ++i) {
        const TVec2& from = vertices[i];
        const TVec2& to = vertices[i == highIndex ? 0 : i + 1];
        TLine2 edge;
        Line2FromPointDir(from, TVec2{to.x - from.x, to.y - from.y}, edge);
        // Written as "not below zero" so that a degenerate edge (NaN) fails.
        if (!(Line2Evaluate(edge, p) < 0.0f)) return false;
    }
    return true;
}

// Scalars ---------------------------------------------------------------------------------

int TruncToInt(float x)
{
    if (!(x >= -2147483648.0 && x < 2147483648.0)) return INT_MIN;
    return static_cast<int>(x);
}

int64_t TruncToInt64(long double x)
{
    if (!(x >= -9223372036854775808.0L && x < 9223372036854775808.0L)) return INT64_MIN;
    return static_cast<int64_t>(x);
}

int RoundToInt(float x) { return TruncToInt(std::nearbyint(x)); }

int64_t RoundToInt64(long double x) { return TruncToInt64(std::nearbyint(x)); }

int CeilToInt(float x)
{
    const int truncated = TruncToInt(x);
    if (truncated == INT_MIN) return truncated;
    return double(x) - truncated > 0 ? truncated + 1 : truncated;
}

float PowerSingle(float base, float exponent)
{
    if (exponent == 0.0f) return 1.0f;
    if (base == 0.0f && exponent > 0.0f) return 0.0f;
    return std::exp(exponent * std::log(base));
}

float IntPowerSingle(float base, int n)
{
    // The magnitude as unsigned: negating INT_MIN would overflow.
    unsigned magnitude = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    float result = 1.0f;
    float square = base;
    while (magnitude != 0) {
        if (magnitude & 1u) result *= square;
        square *= square;
        magnitude >>= 1;
    }
    return n < 0 ? 1.0f / result : result;
}

// Colours -----------------------------------------------------------------------------------

int32_t ColorVecToRGB(const TVec3& c)
{
    const int64_t r = RoundToInt64(static_cast<long double>(c.x) * 255) & 0xFF;
    const int64_t g = RoundToInt64(static_cast<long double>(c.y) * 255) & 0xFF;
    const int64_t b = RoundToInt64(static_cast<long double>(c.z) * 255) & 0xFF;
    return static_cast<int32_t>(r | (g << 8) | (b << 16));
}

void ColorToVec4(int32_t colour, TVec4& out, float alpha)
{
    unsigned r = 0, g = 0, b = 0;
    if (colour < 0) {
        const unsigned index = static_cast<unsigned>(colour) & 0xFFu;
        if (index < std::size(SystemColours)) {
            r = SystemColours[index][0];
            g = SystemColours[index][1];
            b = SystemColours[index][2];
        }
    } else {
        r = static_cast<unsigned>(colour) & 0xFFu;
        g = (static_cast<unsigned>(colour) >> 8) & 0xFFu;
        b = (static_cast<unsigned>(colour) >> 16) & 0xFFu;
    }
    out = TVec4{r / 255.0f, g / 255.0f, b / 255.0f, alpha};
}
