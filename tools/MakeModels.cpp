// Writes the demo world's models into the folder given as the only argument:
// Cube.am/.obo (a unit cube), Boat.ent/.bob (a procedural motor boat with hull
// skin, deck with cabin and glass, in two levels of detail), Boat2.ent/.bob
// and Boat3.ent/.bob (the second and third boats; all carry the nodes of their seats, rudder and
// propeller),
// passenger1.am/.obo (the mascot), the fares passenger<p>_v<r>.am/.obo
// (see MakeFares), Seaplane.ent/.bob, dolphin1.am and dolphin2.am/.obo, and Rock.am/.obo
// (a low island rock) and SkyDome.am/.obo (the sky: a dome of radius 50 seen
// from inside, one sub-mesh with SkyDome.tga), the game's markers (see
// MakeMarkers) and the island map's props: Lighthouse.am/.obo (a tapering
// white tower with an orange lantern), Jetty.am/.obo (a plank deck on piles)
// and Buoy.am/.obo (the channel buoy of Buoy.phys), race1's jump ramp
// Ramp.am/.obo, the weapons (see MakeWeapons), the sailor's coins and the
// swimmer arrow (see MakeCoins). Units are metres, X
// forward, Z up.
#include "core/EngineError.h"
#include "core/VectorMath.h"
#include "render/ModelWriters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

using TVec = TVec3;

// A vertex that no triangle reaches gets an upward normal.
TVec Normalized(const TVec& v)
{
    if (Vec3Length(v) <= 0) return TVec{0, 0, 1};
    TVec unit;
    Vec3Normalize(v, unit);
    return unit;
}

// Builds "T2N3V3" geometry; normals are smoothed over the triangles that
// share a vertex, so hard edges need vertices of their own.
class TMeshBuilder {
public:
    uint32_t Vertex(const TVec& position, float u, float v)
    {
        Positions.push_back(position);
        TexCoords.push_back({u, v});
        Normals.push_back({0, 0, 0});
        return static_cast<uint32_t>(Positions.size() - 1);
    }
    // Counter-clockwise seen from the front.
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        TVec ab, ac, n;
        Vec3Subtract(Positions[b], Positions[a], ab);
        Vec3Subtract(Positions[c], Positions[a], ac);
        Vec3Cross(ab, ac, n);
        for (uint32_t i : {a, b, c})
            for (int k = 0; k < 3; ++k) Normals[i][k] += n[k];
        Indices.insert(Indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    int TriangleCount() const { return static_cast<int>(Indices.size() / 3); }

    TModelGeometry Geometry() const
    {
        TModelGeometry geometry;
        geometry.VertexType = vtT2N3V3;
        for (size_t i = 0; i < Positions.size(); ++i) {
            const TVec n = Normalized(Normals[i]);
            geometry.Vertices.insert(geometry.Vertices.end(), {TexCoords[i][0], TexCoords[i][1], n[0], n[1], n[2],
                                                               Positions[i][0], Positions[i][1], Positions[i][2]});
        }
        geometry.Indices = Indices;
        return geometry;
    }

private:
    std::vector<TVec> Positions;
    std::vector<std::array<float, 2>> TexCoords;
    std::vector<TVec> Normals;
    std::vector<uint32_t> Indices;
};

// An axis-aligned box with its own vertices per face.
void AddBox(TMeshBuilder& mesh, const TVec& lo, const TVec& hi, bool withBottom)
{
    const TVec c[8] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {lo[0], hi[1], lo[2]},
                       {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
    const int faces[6][4] = {{4, 5, 6, 7}, {1, 2, 6, 5}, {3, 0, 4, 7}, {2, 3, 7, 6}, {0, 1, 5, 4}, {3, 2, 1, 0}};
    for (int f = 0; f < (withBottom ? 6 : 5); ++f) {
        const uint32_t a = mesh.Vertex(c[faces[f][0]], 0, 0), b = mesh.Vertex(c[faces[f][1]], 1, 0),
                       d = mesh.Vertex(c[faces[f][2]], 1, 1), e = mesh.Vertex(c[faces[f][3]], 0, 1);
        mesh.Quad(a, b, d, e);
    }
}

void MakeCube(const std::string& folder)
{
    TMeshBuilder mesh;
    AddBox(mesh, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true);
    WriteOboFile(folder + "/Cube.obo", mesh.Geometry());
    WriteOmvoDescription(folder + "/Cube.am", {{"Cube", "Cube", "", 0, mesh.TriangleCount() - 1}});
}

// The hull's shape along its length: t = 0 at the transom, 1 at the bow.
constexpr float HullLength = 6.0f;
constexpr float HalfBeam = 1.1f;
float HalfBeamAt(float t) { return HalfBeam * std::sqrt(std::max(0.0f, 1.0f - std::pow(t, 2.5f))) * (0.9f + 0.1f * t); }
float KeelAt(float t) { return -0.55f + 0.35f * t * t; }
float GunwaleAt(float t) { return 0.35f + 0.2f * t * t; }
float StationX(float t) { return -HullLength / 2 + HullLength * t; }

// One level of detail of the boat appended to the builders' geometry; the
// sub-mesh ranges are given back as (first, end) index positions.
struct TBoatRanges {
    int HullFirst, HullEnd, DeckFirst, DeckEnd, GlassFirst, GlassEnd;
};

TBoatRanges AddBoat(TMeshBuilder& mesh, int stations, int around)
{
    TBoatRanges ranges{};
    // Hull skin: a grid over (station, angle), the angle running from
    // starboard gunwale (-pi/2, y < 0) over the keel to port gunwale (+pi/2).
    // The skin covers the hull once, transom to bow, so that a sticker baked
    // into it shows in one place.
    ranges.HullFirst = mesh.TriangleCount() * 3;
    std::vector<std::vector<uint32_t>> grid(static_cast<size_t>(stations) + 1);
    for (int s = 0; s <= stations; ++s) {
        const float t = float(s) / float(stations);
        for (int a = 0; a <= around; ++a) {
            const float angle = -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * float(a) / float(around);
            const float y = HalfBeamAt(t) * std::sin(angle);
            const float z = GunwaleAt(t) - (GunwaleAt(t) - KeelAt(t)) * std::cos(angle);
            grid[static_cast<size_t>(s)].push_back(mesh.Vertex({StationX(t), y, z}, t, float(a) / float(around)));
        }
    }
    for (int s = 0; s < stations; ++s)
        for (int a = 0; a < around; ++a) {
            const auto& g0 = grid[static_cast<size_t>(s)];
            const auto& g1 = grid[static_cast<size_t>(s) + 1];
            mesh.Quad(g0[static_cast<size_t>(a)], g0[static_cast<size_t>(a) + 1], g1[static_cast<size_t>(a) + 1],
                      g1[static_cast<size_t>(a)]);
        }
    // Transom: a fan over the stern section, facing aft.
    {
        const uint32_t centre = mesh.Vertex({StationX(0), 0, (GunwaleAt(0) + KeelAt(0)) / 2}, 0.5f, 0.5f);
        std::vector<uint32_t> rim;
        for (int a = 0; a <= around; ++a) {
            const float angle = -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * float(a) / float(around);
            rim.push_back(mesh.Vertex({StationX(0), HalfBeamAt(0) * std::sin(angle),
                                       GunwaleAt(0) - (GunwaleAt(0) - KeelAt(0)) * std::cos(angle)},
                                      0.5f + 0.5f * std::sin(angle), 0.5f - 0.5f * std::cos(angle)));
        }
        for (int a = 0; a < around; ++a)
            mesh.Triangle(centre, rim[static_cast<size_t>(a) + 1], rim[static_cast<size_t>(a)]);
        mesh.Triangle(centre, rim.front(), rim.back());
    }
    ranges.HullEnd = mesh.TriangleCount() * 3;

    // Deck between the gunwales, then the cabin on it.
    ranges.DeckFirst = ranges.HullEnd;
    std::vector<std::array<uint32_t, 2>> deck;
    for (int s = 0; s <= stations; ++s) {
        const float t = float(s) / float(stations);
        const float x = StationX(t), b = HalfBeamAt(t), z = GunwaleAt(t);
        deck.push_back({mesh.Vertex({x, -b, z}, t * 3, 0), mesh.Vertex({x, b, z}, t * 3, 1)});
    }
    for (int s = 0; s < stations; ++s)
        mesh.Quad(deck[static_cast<size_t>(s)][0], deck[static_cast<size_t>(s) + 1][0],
                  deck[static_cast<size_t>(s) + 1][1], deck[static_cast<size_t>(s)][1]);
    const float cabinBottom = GunwaleAt(0.5f) - 0.02f;
    const float cabinTop = cabinBottom + 0.9f;
    AddBox(mesh, {-1.6f, -0.65f, cabinBottom}, {0.4f, 0.65f, cabinTop}, false);
    ranges.DeckEnd = mesh.TriangleCount() * 3;

    // Glass: a windscreen and two side windows just outside the cabin walls.
    ranges.GlassFirst = ranges.DeckEnd;
    const float lo = cabinBottom + 0.4f, hi = cabinTop - 0.1f;
    {
        const float x = 0.41f;
        mesh.Quad(mesh.Vertex({x, -0.55f, lo}, 0, 0), mesh.Vertex({x, 0.55f, lo}, 1, 0),
                  mesh.Vertex({x, 0.55f, hi}, 1, 1), mesh.Vertex({x, -0.55f, hi}, 0, 1));
    }
    for (const float side : {-1.0f, 1.0f}) {
        const float y = side * 0.66f;
        const uint32_t a = mesh.Vertex({-1.4f, y, lo}, 0, 0), b = mesh.Vertex({0.2f, y, lo}, 1, 0),
                       c = mesh.Vertex({0.2f, y, hi}, 1, 1), d = mesh.Vertex({-1.4f, y, hi}, 0, 1);
        if (side > 0)
            mesh.Quad(b, a, d, c);
        else
            mesh.Quad(a, b, c, d);
    }
    ranges.GlassEnd = mesh.TriangleCount() * 3;
    return ranges;
}

// The empty nodes a boat finds on its model: the driver's and a passenger's
// seat aft of the cabin, two more passengers' on a bench across the
// transom (the rescue boat's swimmers), the rudder and the propeller under
// the transom.
void AddBoatNodes(TBrinovaleNodeDescription& top)
{
    const auto node = [&top](const char* name, float x, float y, float z) {
        TBrinovaleNodeDescription& n = top.Nodes.emplace_back();
        n.Name = name;
        n.Translation[0] = x;
        n.Translation[1] = y;
        n.Translation[2] = z;
    };
    node("character", -2.2f, 0.35f, 0.3f);
    node("passenger1", -2.2f, -0.35f, 0.3f);
    node("passenger2", -2.7f, 0.35f, 0.3f);
    node("passenger3", -2.7f, -0.35f, 0.3f);
    node("steersman", -1.2f, 0.0f, 0.3f);  // where a civil boat's helmsman stands
    node("BoatPart_Rudder0", StationX(0) - 0.05f, 0, KeelAt(0) + 0.1f);
    node("BoatPart_Propeller0", StationX(0) + 0.1f, 0, KeelAt(0) - 0.05f);
}

// The bow camera's node above the foredeck: its Y axis (where a camera on
// it looks) turned to the boat's heading, its X axis to starboard.
void AddCamNode(TBrinovaleNodeDescription& top)
{
    TBrinovaleNodeDescription& cam = top.Nodes.emplace_back();
    cam.Name = "Cam";
    cam.Translation[0] = 1.6f;
    cam.Translation[2] = 1.1f;
    cam.RotationAngle = 90;
}

void MakeBoat(const std::string& folder)
{
    TMeshBuilder mesh;
    const TBoatRanges lods[2] = {AddBoat(mesh, 24, 12), AddBoat(mesh, 8, 4)};
    const TModelGeometry geometry = mesh.Geometry();
    const TBoundsRecord bounds = geometry.CalcBounds();
    WriteBobFile(folder + "/Boat.bob", geometry, bounds);

    TBrinovaleModelDescription model;
    model.Version = 102;
    model.TopNode.LodFactor = 1;
    std::copy(std::begin(bounds.Mins), std::end(bounds.Mins), model.TopNode.Mins);
    std::copy(std::begin(bounds.Maxs), std::end(bounds.Maxs), model.TopNode.Maxs);
    model.TopNode.SphereRadius = bounds.SphereRadius;
    for (const TBoatRanges& r : lods) {
        auto& lod = model.Lods.emplace_back();
        lod.push_back({"Hullskin", "", "BoatHull", {{"HullPaint.tga", true}}, true, r.HullFirst, r.HullEnd});
        lod.push_back({"Deck", "", "BoatDeck", {}, true, r.DeckFirst, r.DeckEnd});
        lod.push_back({"Glass", "", "BoatGlass", {}, false, r.GlassFirst, r.GlassEnd});
    }
    AddBoatNodes(model.TopNode);
    AddCamNode(model.TopNode);
    WriteBrinovaleDescription(folder + "/Boat.ent", model);
}

// The second demo boat, the "Skua", and the third, the heavy "Eider"
// (number 3): the same hull in one finer level of detail, each with its own
// skins, seats and parts.
void MakeFineBoat(const std::string& folder, int number)
{
    const std::string name = "Boat" + std::to_string(number);
    TMeshBuilder mesh;
    const TBoatRanges r = AddBoat(mesh, 32, 16);
    const TModelGeometry geometry = mesh.Geometry();
    const TBoundsRecord bounds = geometry.CalcBounds();
    WriteBobFile(folder + "/" + name + ".bob", geometry, bounds);

    TBrinovaleModelDescription model;
    model.Version = 102;
    model.TopNode.LodFactor = 1;
    std::copy(std::begin(bounds.Mins), std::end(bounds.Mins), model.TopNode.Mins);
    std::copy(std::begin(bounds.Maxs), std::end(bounds.Maxs), model.TopNode.Maxs);
    model.TopNode.SphereRadius = bounds.SphereRadius;
    auto& lod = model.Lods.emplace_back();
    lod.push_back({"Hullskin",
                   "",
                   "BoatHull",
                   {{"boat" + std::to_string(number) + "_skin1.jpg", true}},
                   true,
                   r.HullFirst,
                   r.HullEnd});
    lod.push_back({"Deck", "", "BoatDeck", {}, true, r.DeckFirst, r.DeckEnd});
    lod.push_back({"Glass", "", "BoatGlass", {}, false, r.GlassFirst, r.GlassEnd});
    AddBoatNodes(model.TopNode);
    AddCamNode(model.TopNode);
    WriteBrinovaleDescription(folder + "/" + name + ".ent", model);
}

// The main menu's boat preview of every catalogue boat: boat<n>.am/.obo, the
// hull in one level of detail, its "Hull_skin" dressed in boat<n>_skin1.jpg.
void MakePreviewBoat(const std::string& folder, int number)
{
    const std::string name = "boat" + std::to_string(number);
    TMeshBuilder mesh;
    const TBoatRanges r = AddBoat(mesh, 32, 16);
    WriteOboFile(folder + "/" + name + ".obo", mesh.Geometry());
    WriteOmvoDescription(folder + "/" + name + ".am",
                         {{"Hull_skin", "BoatHull", name + "_skin1.jpg", r.HullFirst / 3, r.HullEnd / 3 - 1},
                          {"Deck", "BoatDeck", "", r.DeckFirst / 3, r.DeckEnd / 3 - 1},
                          {"Glass", "BoatGlass", "", r.GlassFirst / 3, r.GlassEnd / 3 - 1}});
}

// The mascot that rides on a passenger seat: a small seated figure, all of
// it one "sit" sub-mesh.
void MakePassenger(const std::string& folder)
{
    TMeshBuilder mesh;
    AddBox(mesh, {-0.15f, -0.15f, 0}, {0.15f, 0.15f, 0.45f}, true);
    AddBox(mesh, {-0.1f, -0.1f, 0.47f}, {0.1f, 0.1f, 0.67f}, true);
    WriteOboFile(folder + "/passenger1.obo", mesh.Geometry());
    WriteOmvoDescription(folder + "/passenger1.am", {{"sit", "BoatDeck", "", 0, mesh.TriangleCount() - 1}});
}

// The taxi fares and the civil boats' helmsmen: passenger<p>_v<r>.am for two
// people in four variants each, every one in the poses "stand" (waiting at a
// stand), "sit" (on a seat), "steer" (at a wheel) and "drown" (lying in the
// water, arms up). The variants differ in build.
void MakeFares(const std::string& folder)
{
    for (int p = 1; p <= 2; ++p)
        for (int r = 1; r <= 4; ++r) {
            const float tall = 0.92f + 0.04f * float(r) + 0.05f * float(p - 1);
            const float wide = 1.0f + 0.08f * float((r + p) % 3);
            TMeshBuilder figure;
            std::vector<TOmvoSubMeshDescription> poses;
            const auto upright = [&](const std::string& name, float hipHeight, float lean) {
                const int first = figure.TriangleCount();
                AddBox(figure, {-0.14f, -0.18f * wide, 0.0f}, {0.14f, 0.18f * wide, hipHeight}, true);
                AddBox(figure, {-0.15f + lean, -0.21f * wide, hipHeight},
                       {0.15f + lean, 0.21f * wide, hipHeight + 0.6f * tall}, true);
                AddBox(figure, {-0.1f + lean, -0.1f, hipHeight + 0.6f * tall},
                       {0.1f + lean, 0.1f, hipHeight + 0.85f * tall}, true);
                poses.push_back({name, "Marker", "", first, figure.TriangleCount() - 1});
            };
            upright("stand", 0.9f * tall, 0.0f);
            upright("sit", 0.45f, 0.0f);
            upright("steer", 0.8f * tall, 0.12f);
            const int first = figure.TriangleCount();
            AddBox(figure, {-0.8f * tall, -0.2f * wide, -0.15f}, {0.5f * tall, 0.2f * wide, 0.1f}, true);  // afloat
            AddBox(figure, {0.5f * tall, -0.1f, -0.1f}, {0.72f * tall, 0.1f, 0.12f}, true);                // head
            for (const float y : {-0.3f, 0.3f}) AddBox(figure, {0.3f, y - 0.05f, 0.1f}, {0.4f, y + 0.05f, 0.8f}, true);
            poses.push_back({"drown", "Marker", "", first, figure.TriangleCount() - 1});
            const std::string name = "passenger" + std::to_string(p) + "_v" + std::to_string(r);
            WriteOboFile(folder + "/" + name + ".obo", figure.Geometry());
            WriteOmvoDescription(folder + "/" + name + ".am", poses);
        }
}

// The float plane of Physics\Seaplane.phys: fuselage, a high wing 1.5 m above
// the centre of gravity spanning +-7 m, tail, and two floats whose bottoms
// lie 1.2 m below it. X forward, Z up, origin at the centre of gravity.
//
// Seaplane.ent: the node tree that an Omvo ".am" cannot carry (that format
// has no nodes), so the plane's moving parts, cargo slots, seat and camera
// come with the Brinovale model. The painted body is the sub-mesh
// "Seaplane_skin" (the airport paints it with the skin it names); the
// parts are "Deck". Each moving part is a node at its hinge with its own
// geometry around it: "tm_rudder", "tm_water_rudder", "tm_aileron_left",
// "tm_aileron_right", "tm_elevator", "tm_flap_left"/"tm_flap_right",
// "tm_propeller" (the solid blades "prop" and the blurred disc
// "prop_whirl") and "tm_doors" (the cabin door, hidden while the plane
// waits). Empty nodes: "tm_package1" to "tm_package4" under the wing,
// "character" (the pilot's seat) and "Cam" (the cockpit camera's).
void MakeSeaplane(const std::string& folder)
{
    TMeshBuilder mesh;
    struct TRange {
        std::string Name, Node, Material;
        int First, End;
    };
    std::vector<TRange> ranges;
    const auto part = [&](const std::string& name, const std::string& node, const std::string& material,
                          const auto& build) {
        const int first = mesh.TriangleCount() * 3;
        build();
        ranges.push_back({name, node, material, first, mesh.TriangleCount() * 3});
    };
    part("Seaplane_skin", "", "Cube", [&] {
        AddBox(mesh, {-1.2f, -0.55f, -0.2f}, {2.4f, 0.55f, 1.2f}, true);  // cabin and engine
        AddBox(mesh, {-4.6f, -0.25f, 0.3f}, {-1.2f, 0.25f, 1.0f}, true);  // tail boom
        AddBox(mesh, {-4.5f, -0.05f, 1.0f}, {-3.9f, 0.05f, 2.3f}, true);  // fin
    });
    part("Deck", "", "BoatDeck", [&] {
        AddBox(mesh, {-0.1f, -7.0f, 1.45f}, {1.2f, 7.0f, 1.6f}, true);  // wing ahead of its flaps
        AddBox(mesh, {-4.5f, -1.9f, 0.9f}, {-4.0f, 1.9f, 1.0f}, true);  // tailplane
        for (const float y : {-1.225f, 1.225f}) {
            AddBox(mesh, {-2.6f, y - 0.275f, -1.2f}, {2.9f, y + 0.275f, -0.5f}, true);  // float
            AddBox(mesh, {-0.1f, y - 0.05f, -0.5f}, {0.1f, y + 0.05f, -0.2f}, false);   // strut
        }
        AddBox(mesh, {2.4f, -0.12f, 0.38f}, {2.7f, 0.12f, 0.62f}, true);  // spinner
    });
    // Moving parts, around their hinges.
    part("rudder", "tm_rudder", "BoatDeck", [&] { AddBox(mesh, {-0.4f, -0.04f, 0}, {0, 0.04f, 1.2f}, true); });
    part("water_rudder", "tm_water_rudder", "BoatDeck", [&] {
        AddBox(mesh, {-0.3f, -0.03f, -0.3f}, {0, 0.03f, 0}, true);
    });
    for (const char* side : {"left", "right"}) {
        part(std::string("aileron_") + side, std::string("tm_aileron_") + side, "Cube", [&] {
            AddBox(mesh, {-0.4f, -1.6f, -0.05f}, {0, 1.6f, 0.05f}, true);
        });
        part(std::string("flap_") + side, std::string("tm_flap_") + side, "Cube", [&] {
            AddBox(mesh, {-0.4f, -1.6f, -0.05f}, {0, 1.6f, 0.05f}, true);
        });
    }
    part("elevator", "tm_elevator", "Cube", [&] { AddBox(mesh, {-0.35f, -1.9f, -0.04f}, {0, 1.9f, 0.04f}, true); });
    part("prop", "tm_propeller", "BoatDeck", [&] {
        AddBox(mesh, {-0.04f, -0.08f, -1.0f}, {0.04f, 0.08f, 1.0f}, true);
        AddBox(mesh, {-0.04f, -1.0f, -0.08f}, {0.04f, 1.0f, 0.08f}, true);
    });
    part("prop_whirl", "tm_propeller", "BoatGlass", [&] {
        // A disc in the propeller's Y-Z plane, seen from both sides.
        constexpr int around = 24;
        const uint32_t front = mesh.Vertex({0.06f, 0, 0}, 0.5f, 0.5f), back = mesh.Vertex({-0.06f, 0, 0}, 0.5f, 0.5f);
        std::vector<uint32_t> rimFront, rimBack;
        for (int a = 0; a <= around; ++a) {
            const float t = 2 * std::numbers::pi_v<float> * float(a) / float(around);
            const float y = std::cos(t) * 1.05f, z = std::sin(t) * 1.05f;
            rimFront.push_back(mesh.Vertex({0.06f, y, z}, 0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)));
            rimBack.push_back(mesh.Vertex({-0.06f, y, z}, 0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)));
        }
        for (int a = 0; a < around; ++a) {
            mesh.Triangle(front, rimFront[size_t(a)], rimFront[size_t(a) + 1]);
            mesh.Triangle(back, rimBack[size_t(a) + 1], rimBack[size_t(a)]);
        }
    });
    part("doors", "tm_doors", "BoatDeck", [&] { AddBox(mesh, {-0.45f, 0, -0.4f}, {0.45f, 0.04f, 0.4f}, true); });

    const TModelGeometry geometry = mesh.Geometry();
    const TBoundsRecord bounds = geometry.CalcBounds();
    WriteBobFile(folder + "/Seaplane.bob", geometry, bounds);
    TBrinovaleModelDescription model;
    model.Version = 102;
    model.TopNode.LodFactor = 1;
    std::copy(std::begin(bounds.Mins), std::end(bounds.Mins), model.TopNode.Mins);
    std::copy(std::begin(bounds.Maxs), std::end(bounds.Maxs), model.TopNode.Maxs);
    model.TopNode.SphereRadius = bounds.SphereRadius;
    auto& lod = model.Lods.emplace_back();
    for (const TRange& r : ranges) {
        std::vector<TBrinovaleTextureDescription> textures;
        if (r.Name == "Seaplane_skin") textures.push_back({"seaplane_skin1.jpg", true});
        lod.push_back({r.Name, r.Node, r.Material, textures, r.Name != "prop_whirl", r.First, r.End});
    }
    // A node with geometry needs bounds of its own to be drawn.
    const auto node = [&model](const char* name, TVec at, bool drawn) -> TBrinovaleNodeDescription& {
        TBrinovaleNodeDescription& n = model.TopNode.Nodes.emplace_back();
        n.Name = name;
        for (int k = 0; k < 3; ++k) n.Translation[k] = at[k];
        if (drawn) {
            for (int k = 0; k < 3; ++k) {
                n.Mins[k] = -2;
                n.Maxs[k] = 2;
            }
            n.SphereRadius = 3.5f;
        }
        return n;
    };
    node("tm_rudder", {-4.5f, 0, 1.0f}, true);
    node("tm_water_rudder", {-2.6f, 1.225f, -1.2f}, true);
    node("tm_aileron_left", {-0.1f, 5.2f, 1.52f}, true);
    node("tm_aileron_right", {-0.1f, -5.2f, 1.52f}, true);
    node("tm_flap_left", {-0.1f, 1.9f, 1.52f}, true);
    node("tm_flap_right", {-0.1f, -1.9f, 1.52f}, true);
    node("tm_elevator", {-4.5f, 0, 0.95f}, true);
    node("tm_propeller", {2.75f, 0, 0.5f}, true);
    node("tm_doors", {0.7f, 0.56f, 0.5f}, true);
    // The crates hang under the wing, outboard of the floats' struts.
    node("tm_package1", {0.5f, 2.4f, 1.0f}, false);
    node("tm_package2", {0.5f, -2.4f, 1.0f}, false);
    node("tm_package3", {0.5f, 3.6f, 1.0f}, false);
    node("tm_package4", {0.5f, -3.6f, 1.0f}, false);
    node("character", {1.2f, 0, 0.2f}, false);
    TBrinovaleNodeDescription& cam = node("Cam", {1.3f, 0, 1.15f}, false);
    cam.RotationAngle = 90;
    WriteBrinovaleDescription(folder + "/Seaplane.ent", model);
}

// The dolphins of dolphin.phys: a 2.4 m body tapering to the beak, a dorsal
// fin and the flukes, X forward, origin at the centre. dolphin2 is the
// darker, stockier kind.
void MakeDolphins(const std::string& folder)
{
    for (int n = 1; n <= 2; ++n) {
        const float girth = n == 1 ? 1.0f : 1.15f;
        TMeshBuilder mesh;
        AddBox(mesh, {-0.7f, -0.22f * girth, -0.22f * girth}, {0.6f, 0.22f * girth, 0.24f * girth}, true);
        AddBox(mesh, {0.6f, -0.15f * girth, -0.15f * girth}, {1.0f, 0.15f * girth, 0.17f * girth}, true);
        AddBox(mesh, {1.0f, -0.05f, -0.06f}, {1.2f, 0.05f, 0.03f}, true);                         // beak
        AddBox(mesh, {-1.1f, -0.1f * girth, -0.1f * girth}, {-0.7f, 0.1f * girth, 0.12f}, true);  // tail stock
        AddBox(mesh, {-1.2f, -0.35f, -0.03f}, {-1.05f, 0.35f, 0.03f}, true);                      // flukes
        AddBox(mesh, {-0.2f, -0.03f, 0.2f * girth}, {0.15f, 0.03f, 0.5f * girth}, true);          // dorsal fin
        const std::string name = "dolphin" + std::to_string(n);
        WriteOboFile(folder + "/" + name + ".obo", mesh.Geometry());
        WriteOmvoDescription(folder + "/" + name + ".am",
                             {{name, n == 1 ? "Rock" : "DarkDolphin", "", 0, mesh.TriangleCount() - 1}});
    }
}

// A deterministic bump in [-1, 1] per grid point.
float Noise(int i, int j)
{
    uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xFFFF) / 32767.5f - 1.0f;
}

void MakeRock(const std::string& folder)
{
    // A flattened, bumpy dome whose foot lies below the water line.
    constexpr int rings = 10, segments = 24;
    constexpr float radius = 12.0f, height = 6.0f, foot = -2.0f;
    TMeshBuilder mesh;
    std::vector<std::vector<uint32_t>> grid;
    for (int r = 0; r <= rings; ++r) {
        auto& row = grid.emplace_back();
        const float polar = std::numbers::pi_v<float> / 2 * float(r) / float(rings);  // 0 at the top
        for (int s = 0; s < segments; ++s) {
            const float azimuth = 2 * std::numbers::pi_v<float> * float(s) / float(segments);
            const float bump = r == 0 ? 1.0f : 1.0f + 0.18f * Noise(r, s);
            const float ring = radius * std::sin(polar) * bump;
            const float z = foot + (height - foot) * std::cos(polar) * (r == 0 ? 1.0f : 1.0f + 0.1f * Noise(s, r));
            row.push_back(mesh.Vertex({ring * std::cos(azimuth), ring * std::sin(azimuth), z},
                                      float(s) / float(segments) * 4, float(r) / float(rings) * 2));
            if (r == 0) break;  // one apex
        }
    }
    for (int s = 0; s < segments; ++s)
        mesh.Triangle(grid[0][0], grid[1][static_cast<size_t>(s)], grid[1][static_cast<size_t>((s + 1) % segments)]);
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const size_t s0 = static_cast<size_t>(s), s1 = static_cast<size_t>((s + 1) % segments);
            const auto& a = grid[static_cast<size_t>(r)];
            const auto& b = grid[static_cast<size_t>(r) + 1];
            mesh.Quad(a[s0], b[s0], b[s1], a[s1]);
        }
    WriteOboFile(folder + "/Rock.obo", mesh.Geometry());
    WriteOmvoDescription(folder + "/Rock.am", {{"Rock", "Rock", "", 0, mesh.TriangleCount() - 1}});
}

// A dome of radius 50 around the origin from a little below the horizon to
// the zenith, its triangles facing the centre; v follows the elevation as
// SkyDome.tga does.
void MakeSkyDome(const std::string& folder)
{
    constexpr int rings = 12, segments = 32;
    constexpr float radius = 50.0f, lowest = -0.1f;  // sine of the lowest elevation
    TMeshBuilder mesh;
    std::vector<std::vector<uint32_t>> grid;
    for (int r = 0; r <= rings; ++r) {
        auto& row = grid.emplace_back();
        const float t = float(r) / float(rings);
        const float sine = lowest + (1 - lowest) * t;
        const float cosine = std::sqrt(std::max(0.0f, 1 - sine * sine));
        for (int s = 0; s <= segments; ++s) {
            const float azimuth = 2 * std::numbers::pi_v<float> * float(s) / float(segments);
            row.push_back(
                mesh.Vertex({radius * cosine * std::cos(azimuth), radius * cosine * std::sin(azimuth), radius * sine},
                            float(s) / float(segments), t));
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto& a = grid[size_t(r)];
            const auto& b = grid[size_t(r) + 1];
            // Counter-clockwise seen from inside.
            mesh.Quad(a[size_t(s)], b[size_t(s)], b[size_t(s) + 1], a[size_t(s) + 1]);
        }
    WriteOboFile(folder + "/SkyDome.obo", mesh.Geometry());
    WriteOmvoDescription(folder + "/SkyDome.am", {{"SkyDome", "SkyDome", "SkyDome.tga", 0, mesh.TriangleCount() - 1}});
}

// The markers the game scene preloads from the generic layer, unlit in the
// "Marker" material: a checkpoint buoy (the channel buoy's column with a
// pole), a pick-up box, a package crate, a flat arrow pointing along X, a
// location pillar and a balloon. Sizes fit the bodies in Data\Physics.
void WriteMarker(const std::string& folder, const std::string& name, const TMeshBuilder& mesh)
{
    WriteOboFile(folder + "/" + name + ".obo", mesh.Geometry());
    WriteOmvoDescription(folder + "/" + name + ".am", {{name, "Marker", "", 0, mesh.TriangleCount() - 1}});
}

void MakeMarkers(const std::string& folder)
{
    TMeshBuilder buoy;
    AddBox(buoy, {-0.4f, -0.4f, -0.2f}, {0.4f, 0.4f, 1.4f}, true);
    AddBox(buoy, {-0.08f, -0.08f, 1.4f}, {0.08f, 0.08f, 4.0f}, false);
    WriteMarker(folder, "CheckPointBuoy", buoy);

    TMeshBuilder pickUp;
    AddBox(pickUp, {-0.5f, -0.5f, -0.3f}, {0.5f, 0.5f, 0.7f}, true);
    WriteMarker(folder, "PickUp", pickUp);

    TMeshBuilder package;
    AddBox(package, {-0.5f, -0.4f, -0.3f}, {0.5f, 0.4f, 0.5f}, true);
    AddBox(package, {-0.55f, -0.1f, -0.3f}, {0.55f, 0.1f, 0.55f}, false);  // the strap
    WriteMarker(folder, "Package", package);

    TMeshBuilder arrow;
    AddBox(arrow, {-1.5f, -0.3f, 0.0f}, {0.5f, 0.3f, 0.2f}, true);
    const uint32_t tip = arrow.Vertex({1.5f, 0, 0.2f}, 1, 0.5f), left = arrow.Vertex({0.5f, 0.8f, 0.2f}, 0, 1),
                   right = arrow.Vertex({0.5f, -0.8f, 0.2f}, 0, 0);
    arrow.Triangle(right, tip, left);
    WriteMarker(folder, "Arrow", arrow);
    // The HUD's navigation arrow, which the HUD turns with its Y axis along
    // the way and its X axis down: pointing along Y, flat in the Y-Z plane
    // and thin along X, so that it lies level ahead of the camera; small,
    // for it floats a few metres away. Its skin is the sub-mesh whose name
    // ends in "_skin", which the HUD swaps for a taxi job.
    TMeshBuilder navArrow;
    AddBox(navArrow, {-0.05f, -0.8f, -0.16f}, {0.05f, 0.1f, 0.16f}, true);
    for (const float x : {-0.05f, 0.05f}) {
        const uint32_t tip = navArrow.Vertex({x, 0.8f, 0}, 1, 0.5f), left = navArrow.Vertex({x, 0.1f, 0.45f}, 0, 1),
                       right = navArrow.Vertex({x, 0.1f, -0.45f}, 0, 0);
        // One face on each side, each turned outwards.
        if (x < 0)
            navArrow.Triangle(left, tip, right);
        else
            navArrow.Triangle(right, tip, left);
    }
    WriteOboFile(folder + "/NavArrow.obo", navArrow.Geometry());
    WriteOmvoDescription(folder + "/NavArrow.am",
                         {{"NavArrow_skin", "Marker", "arrow.tga", 0, navArrow.TriangleCount() - 1}});

    TMeshBuilder pillar;
    AddBox(pillar, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 6.0f}, false);
    // The game scene skins the sub-mesh whose name ends in "_skin".
    WriteOboFile(folder + "/LocationPillar.obo", pillar.Geometry());
    WriteOmvoDescription(folder + "/LocationPillar.am",
                         {{"LocationPillar_skin", "Marker", "location_1.tga", 0, pillar.TriangleCount() - 1}});

    // An octahedron stretched upwards, subdivided once.
    TMeshBuilder balloon;
    const TVec corners[6] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1.3f}, {0, 0, -1.3f}};
    for (int side = 0; side < 4; ++side)
        for (int cap : {4, 5}) {
            TVec a = corners[side], b = corners[(side + 1) % 4];
            if (cap == 5) std::swap(a, b);
            const TVec& c = corners[cap];
            const auto mid = [](const TVec& p, const TVec& q) {
                return Normalized(TVec{(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2});
            };
            const uint32_t va = balloon.Vertex(a, 0, 0), vb = balloon.Vertex(b, 1, 0), vc = balloon.Vertex(c, 0.5f, 1);
            const uint32_t ab = balloon.Vertex(mid(a, b), 0.5f, 0), bc = balloon.Vertex(mid(b, c), 0.75f, 0.5f),
                           ca = balloon.Vertex(mid(c, a), 0.25f, 0.5f);
            balloon.Triangle(va, ab, ca);
            balloon.Triangle(ab, vb, bc);
            balloon.Triangle(ca, bc, vc);
            balloon.Triangle(ab, bc, ca);
        }
    WriteMarker(folder, "Balloon", balloon);
}

// A roadside billboard: a 6 x 3 m panel facing -Y on two posts, 2 m above
// its foot. The panel's front is the sub-mesh "Billboard_skin", which the
// game scene paints with a sponsor's ad.
void MakeBillboard(const std::string& folder)
{
    TMeshBuilder mesh;
    const uint32_t a = mesh.Vertex({-3, -0.11f, 2}, 0, 0), b = mesh.Vertex({3, -0.11f, 2}, 1, 0),
                   c = mesh.Vertex({3, -0.11f, 5}, 1, 1), d = mesh.Vertex({-3, -0.11f, 5}, 0, 1);
    mesh.Quad(a, b, c, d);
    const int front = mesh.TriangleCount();
    AddBox(mesh, {-3.05f, -0.1f, 1.95f}, {3.05f, 0.1f, 5.05f}, true);  // the board's back and edges
    AddBox(mesh, {-2.6f, -0.1f, 0}, {-2.4f, 0.1f, 2}, false);
    AddBox(mesh, {2.4f, -0.1f, 0}, {2.6f, 0.1f, 2}, false);
    WriteOboFile(folder + "/Billboard.obo", mesh.Geometry());
    WriteOmvoDescription(folder + "/Billboard.am", {{"Billboard_skin", "Cube", "billboard_skin1.jpg", 0, front - 1},
                                                    {"Billboard", "Cube", "", front, mesh.TriangleCount() - 1}});
}

// The player's characters character1.am to character8.am: one figure in
// three poses, each pose its own sub-mesh ("sit" on a seat, "stand" on a
// stand, "steer" at a wheel), so whoever places one shows the pose it needs.
// The figures differ in height.
void MakeCharacters(const std::string& folder)
{
    for (int n = 1; n <= 8; ++n) {
        const float tall = 1.0f + 0.03f * float(n - 4);
        TMeshBuilder figure;
        std::vector<TOmvoSubMeshDescription> poses;
        const auto pose = [&](const std::string& name, float hipHeight, float lean) {
            const int first = figure.TriangleCount();
            AddBox(figure, {-0.15f, -0.2f, 0.0f}, {0.15f, 0.2f, hipHeight}, true);  // legs or seat
            AddBox(figure, {-0.15f + lean, -0.22f, hipHeight}, {0.15f + lean, 0.22f, hipHeight + 0.6f * tall}, true);
            AddBox(figure, {-0.1f + lean, -0.1f, hipHeight + 0.6f * tall},
                   {0.1f + lean, 0.1f, hipHeight + 0.85f * tall},
                   true);  // the head
            poses.push_back({name, "Marker", "", first, figure.TriangleCount() - 1});
        };
        pose("sit", 0.45f, 0.0f);
        pose("stand", 0.9f * tall, 0.0f);
        pose("steer", 0.8f * tall, 0.12f);
        const std::string name = "character" + std::to_string(n);
        WriteOboFile(folder + "/" + name + ".obo", figure.Geometry());
        WriteOmvoDescription(folder + "/" + name + ".am", poses);
    }
}

// The island's props -------------------------------------------------------

// A tower of eight sides from radius bottom at z0 to radius top at z1, open
// at both ends.
void AddTaperedTower(TMeshBuilder& mesh, float bottom, float top, float z0, float z1)
{
    constexpr int sides = 8;
    for (int s = 0; s < sides; ++s) {
        const float a0 = 2 * std::numbers::pi_v<float> * float(s) / sides;
        const float a1 = 2 * std::numbers::pi_v<float> * float(s + 1) / sides;
        const uint32_t a = mesh.Vertex({bottom * std::cos(a0), bottom * std::sin(a0), z0}, 0, 0);
        const uint32_t b = mesh.Vertex({bottom * std::cos(a1), bottom * std::sin(a1), z0}, 1, 0);
        const uint32_t c = mesh.Vertex({top * std::cos(a1), top * std::sin(a1), z1}, 1, 1);
        const uint32_t d = mesh.Vertex({top * std::cos(a0), top * std::sin(a0), z1}, 0, 1);
        mesh.Quad(a, b, c, d);
    }
}

// Origin at ground level; the foot reaches 2 m into the slope. The tower is
// one sub-mesh ("Lighthouse"), the lantern room and roof another ("Marker").
void MakeLighthouse(const std::string& folder)
{
    TMeshBuilder mesh;
    AddTaperedTower(mesh, 2.6f, 1.7f, -2.0f, 16.0f);
    AddBox(mesh, {-1.9f, -1.9f, 16.0f}, {1.9f, 1.9f, 16.4f}, true);  // gallery floor
    const int towerEnd = mesh.TriangleCount() - 1;
    AddBox(mesh, {-1.2f, -1.2f, 16.4f}, {1.2f, 1.2f, 18.4f}, false);
    AddTaperedTower(mesh, 1.5f, 0.1f, 18.4f, 19.6f);
    WriteOboFile(folder + "/Lighthouse.obo", mesh.Geometry());
    WriteOmvoDescription(
        folder + "/Lighthouse.am",
        {{"Tower", "Lighthouse", "", 0, towerEnd}, {"Lantern", "Marker", "", towerEnd + 1, mesh.TriangleCount() - 1}});
}

// A deck 4 m wide and 50 m long along Y, its top at the origin, on pairs of
// piles every 10 m that reach 10 m down.
void MakeJetty(const std::string& folder)
{
    TMeshBuilder mesh;
    AddBox(mesh, {-2.0f, -25.0f, -0.4f}, {2.0f, 25.0f, 0.0f}, true);
    for (int i = 0; i <= 5; ++i) {
        const float y = -25.0f + 10.0f * float(i);
        for (const float x : {-1.7f, 1.7f})
            AddBox(mesh, {x - 0.15f, y - 0.15f, -10.0f}, {x + 0.15f, y + 0.15f, -0.4f}, false);
    }
    WriteOboFile(folder + "/Jetty.obo", mesh.Geometry());
    WriteOmvoDescription(folder + "/Jetty.am", {{"Jetty", "BoatDeck", "", 0, mesh.TriangleCount() - 1}});
}

// The channel buoy of Buoy.phys: a 0.8 m square column from 0.2 m below its
// origin to 1.4 m above, with a small cone on top.
void MakeBuoy(const std::string& folder)
{
    TMeshBuilder mesh;
    AddBox(mesh, {-0.4f, -0.4f, -0.2f}, {0.4f, 0.4f, 1.4f}, true);
    AddTaperedTower(mesh, 0.4f, 0.05f, 1.4f, 1.9f);
    WriteOboFile(folder + "/Buoy.obo", mesh.Geometry());
    WriteOmvoDescription(folder + "/Buoy.am", {{"Buoy", "Marker", "", 0, mesh.TriangleCount() - 1}});
}

// The jump ramp of race1: a wooden wedge 11 m long along X and 8 m wide, its
// slope rising from 0.3 m under the water at -X to its lip 2 m above it at
// +X, standing on a base 1 m under the water (the origin is on the water).
// No higher: a boat put back on the lane just before it at respawn speed
// must still get over the lip (see Physics/Ramp.coll).
void MakeRamp(const std::string& folder)
{
    TMeshBuilder mesh;
    const float x0 = -4, x1 = 7, w = 4, low = -0.3f, lip = 2.0f, base = -1;
    const auto face = [&mesh](const TVec& a, const TVec& b, const TVec& c, const TVec& d) {
        mesh.Quad(mesh.Vertex(a, 0, 0), mesh.Vertex(b, 1, 0), mesh.Vertex(c, 1, 1), mesh.Vertex(d, 0, 1));
    };
    face({x0, -w, low}, {x1, -w, lip}, {x1, w, lip}, {x0, w, low});      // the slope
    face({x1, -w, base}, {x1, w, base}, {x1, w, lip}, {x1, -w, lip});    // the lip's face
    face({x0, -w, base}, {x1, -w, base}, {x1, -w, lip}, {x0, -w, low});  // starboard side
    face({x1, w, base}, {x0, w, base}, {x0, w, low}, {x1, w, lip});      // port side
    face({x0, w, base}, {x0, -w, base}, {x0, -w, low}, {x0, w, low});    // the foot
    WriteOboFile(folder + "/Ramp.obo", mesh.Geometry());
    WriteOmvoDescription(folder + "/Ramp.am", {{"Ramp", "BoatDeck", "", 0, mesh.TriangleCount() - 1}});
}

// End of the island's props ------------------------------------------------

// The weapons, X forward, each centred on its node: Mine (a float with
// horns), Torpedo (3 m), DragnetFloat, Missile (1.6 m with fins), FrogBomb,
// Pulse (an upright emitter mast), DepthCharge (a drum) and DepthChargeRing
// (a flat ring of radius 1 that the depth charge's blast widens).
void MakeWeapons(const std::string& folder)
{
    TMeshBuilder mine;
    AddBox(mine, {-0.5f, -0.5f, -0.3f}, {0.5f, 0.5f, 0.7f}, true);
    for (const TVec& horn : {TVec{0.6f, 0, 0.2f}, TVec{-0.6f, 0, 0.2f}, TVec{0, 0.6f, 0.2f}, TVec{0, -0.6f, 0.2f}})
        AddBox(mine, {horn.x - 0.1f, horn.y - 0.1f, horn.z - 0.1f}, {horn.x + 0.1f, horn.y + 0.1f, horn.z + 0.1f},
               false);
    WriteMarker(folder, "Mine", mine);

    TMeshBuilder torpedo;
    AddBox(torpedo, {-1.5f, -0.25f, -0.25f}, {1.5f, 0.25f, 0.25f}, true);
    AddBox(torpedo, {-1.6f, -0.4f, -0.05f}, {-1.2f, 0.4f, 0.05f}, false);  // the fins
    WriteMarker(folder, "Torpedo", torpedo);

    TMeshBuilder net;
    AddBox(net, {-0.5f, -0.5f, -0.3f}, {0.5f, 0.5f, 0.7f}, true);
    AddBox(net, {-0.05f, -0.05f, 0.7f}, {0.05f, 0.05f, 2.0f}, false);  // the flag pole
    WriteMarker(folder, "DragnetFloat", net);

    TMeshBuilder missile;
    AddBox(missile, {-0.8f, -0.15f, -0.15f}, {0.8f, 0.15f, 0.15f}, true);
    AddBox(missile, {-0.8f, -0.4f, -0.02f}, {-0.4f, 0.4f, 0.02f}, false);
    AddBox(missile, {-0.8f, -0.02f, -0.4f}, {-0.4f, 0.02f, 0.4f}, false);
    WriteMarker(folder, "Missile", missile);

    TMeshBuilder frog;
    AddBox(frog, {-0.5f, -0.4f, -0.2f}, {0.5f, 0.4f, 0.4f}, true);
    AddBox(frog, {0.2f, -0.25f, 0.4f}, {0.5f, 0.25f, 0.6f}, false);  // the head
    WriteMarker(folder, "FrogBomb", frog);

    TMeshBuilder pulse;
    AddBox(pulse, {-0.4f, -0.4f, -0.3f}, {0.4f, 0.4f, 0.3f}, true);
    AddBox(pulse, {-0.06f, -0.06f, 0.3f}, {0.06f, 0.06f, 2.5f}, false);
    AddBox(pulse, {-0.5f, -0.06f, 2.3f}, {0.5f, 0.06f, 2.4f}, false);
    WriteMarker(folder, "Pulse", pulse);

    TMeshBuilder charge;
    AddTaperedTower(charge, 0.35f, 0.35f, -0.4f, 0.4f);
    AddBox(charge, {-0.3f, -0.3f, 0.35f}, {0.3f, 0.3f, 0.4f}, false);
    AddBox(charge, {-0.3f, -0.3f, -0.4f}, {0.3f, 0.3f, -0.35f}, false);
    WriteMarker(folder, "DepthCharge", charge);

    TMeshBuilder ring;
    constexpr int segments = 32;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * std::numbers::pi_v<float> * float(i) / segments;
        const float a1 = 2 * std::numbers::pi_v<float> * float(i + 1) / segments;
        const uint32_t a = ring.Vertex({0.8f * std::cos(a0), 0.8f * std::sin(a0), 0}, 0, 0);
        const uint32_t b = ring.Vertex({std::cos(a0), std::sin(a0), 0}, 1, 0);
        const uint32_t c = ring.Vertex({std::cos(a1), std::sin(a1), 0}, 1, 1);
        const uint32_t d = ring.Vertex({0.8f * std::cos(a1), 0.8f * std::sin(a1), 0}, 0, 1);
        ring.Quad(a, b, c, d);
    }
    WriteMarker(folder, "DepthChargeRing", ring);
}

}  // namespace

// The sailor's coins coin1.am to coin3.am: gold discs standing on edge
// (their faces along Y, so that they show as they turn about Z), larger
// for the higher values, centred on the origin; and SwimmerArrow.am, the
// arrow that floats over the nearest swimmer, pointing down with its tip
// at the origin.
void MakeCoins(const std::string& folder)
{
    constexpr int Segments = 24;
    constexpr float Radii[] = {0.45f, 0.6f, 0.8f};
    for (int type = 1; type <= 3; ++type) {
        const float radius = Radii[type - 1];
        const float half = 0.06f + 0.02f * float(type);
        TMeshBuilder coin;
        for (const float side : {-1.0f, 1.0f}) {
            const uint32_t centre = coin.Vertex({0, side * half, 0}, 0.5f, 0.5f);
            for (int i = 0; i < Segments; ++i) {
                const float a = 2 * std::numbers::pi_v<float> * float(i) / Segments;
                const float b = 2 * std::numbers::pi_v<float> * float(i + 1) / Segments;
                const uint32_t p = coin.Vertex({radius * std::cos(a), side * half, radius * std::sin(a)}, 0, 0);
                const uint32_t q = coin.Vertex({radius * std::cos(b), side * half, radius * std::sin(b)}, 1, 0);
                // Each face turned outwards, along its side of Y.
                if (side > 0)
                    coin.Triangle(centre, q, p);
                else
                    coin.Triangle(centre, p, q);
            }
        }
        for (int i = 0; i < Segments; ++i) {
            const float a = 2 * std::numbers::pi_v<float> * float(i) / Segments;
            const float b = 2 * std::numbers::pi_v<float> * float(i + 1) / Segments;
            const TVec pa{radius * std::cos(a), 0, radius * std::sin(a)},
                pb{radius * std::cos(b), 0, radius * std::sin(b)};
            const uint32_t a0 = coin.Vertex({pa[0], -half, pa[2]}, 0, 0), a1 = coin.Vertex({pa[0], half, pa[2]}, 0, 1);
            const uint32_t b0 = coin.Vertex({pb[0], -half, pb[2]}, 1, 0), b1 = coin.Vertex({pb[0], half, pb[2]}, 1, 1);
            coin.Quad(a0, a1, b1, b0);
        }
        const std::string name = "coin" + std::to_string(type);
        WriteOboFile(folder + "/" + name + ".obo", coin.Geometry());
        WriteOmvoDescription(folder + "/" + name + ".am", {{name, "Gold", "", 0, coin.TriangleCount() - 1}});
    }

    TMeshBuilder arrow;
    AddBox(arrow, {-0.15f, -0.15f, 0.7f}, {0.15f, 0.15f, 1.9f}, true);
    const uint32_t tip = arrow.Vertex({0, 0, 0}, 0.5f, 0);
    const TVec corners[4] = {{-0.5f, -0.5f, 0.7f}, {0.5f, -0.5f, 0.7f}, {0.5f, 0.5f, 0.7f}, {-0.5f, 0.5f, 0.7f}};
    uint32_t base[4];
    for (int i = 0; i < 4; ++i) base[i] = arrow.Vertex(corners[i], float(i % 2), 1);
    for (int i = 0; i < 4; ++i) arrow.Triangle(tip, base[(i + 1) % 4], base[i]);
    arrow.Quad(base[0], base[1], base[2], base[3]);
    WriteMarker(folder, "SwimmerArrow", arrow);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::string folder = argv[1];
        std::filesystem::create_directories(folder);
        MakeCube(folder);
        MakeBoat(folder);
        MakeFineBoat(folder, 2);
        MakeFineBoat(folder, 3);
        for (const int number : {1, 2, 3, 7, 16, 21}) MakePreviewBoat(folder, number);
        MakePassenger(folder);
        MakeFares(folder);
        MakeSeaplane(folder);
        MakeDolphins(folder);
        MakeRock(folder);
        MakeSkyDome(folder);
        MakeMarkers(folder);
        MakeCharacters(folder);
        MakeBillboard(folder);
        MakeLighthouse(folder);
        MakeWeapons(folder);
        MakeJetty(folder);
        MakeBuoy(folder);
        MakeRamp(folder);
        MakeCoins(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MakeModels: %s\n", e.what());
        return 1;
    }
    return 0;
}
