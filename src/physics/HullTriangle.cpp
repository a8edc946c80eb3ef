#include "physics/HullTriangle.h"

namespace {

constexpr float OneThird = 0.33333334f;

void FillPiece(THullTriangle& triangle)
{
    TVec3 ab, ac, cross;
    Vec3Subtract(triangle.B, triangle.A, ab);
    Vec3Subtract(triangle.C, triangle.A, ac);
    Vec3Cross(ab, ac, cross);
    triangle.Area = Vec3Length(cross) * 0.5f;
    TVec3 sum;
    Vec3Add(triangle.A, triangle.B, sum);
    Vec3AddInPlace(sum, triangle.C);
    Vec3Scale(sum, OneThird, triangle.Centroid);
}

}  // namespace

THullTriangle MakeHullTriangle(const TVec3& a, const TVec3& b, const TVec3& c)
{
    THullTriangle triangle;
    triangle.A = a;
    triangle.B = b;
    triangle.C = c;
    TVec3 ca, ba, inward;
    Vec3Subtract(c, a, ca);
    Vec3Subtract(b, a, ba);
    Vec3Cross(ca, ba, inward);
    Vec3Normalize(inward, triangle.Normal);
    FillPiece(triangle);
    return triangle;
}

THullTriangle MakeHullPiece(const TVec3& a, const TVec3& b, const TVec3& c, const TVec3& normal)
{
    THullTriangle piece;
    piece.A = a;
    piece.B = b;
    piece.C = c;
    piece.Normal = normal;
    FillPiece(piece);
    return piece;
}
