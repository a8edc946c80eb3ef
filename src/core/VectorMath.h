// Vector, matrix and plane maths shared by the whole program.
//
// Plain single-precision value types and free routines on them; nothing here
// allocates. Row vectors: a point p is transformed as p x M, transforms
// compose left to right, rows 0-2 of a TMat4 are the X, Y and Z axes and row 3
// the translation. The world is Z-up. Angles are radians unless a routine says
// degrees.
#pragma once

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

// The routines follow below; they are declared in VectorMath.cpp's order.
