// Shared pieces of the floating-body tests: box hulls written as ".phys"
// XML, bodies read from such text, and the demo world's physics files.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "PhysicsTestSupport.h"
#include "core/XmlBinding.h"
#include "physics/BuoyObject.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PowerBoat.h"

namespace floating_test {

inline std::string Vector(const char* name, const TVec3& v)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << '<' << name << " X=\"" << v.x << "\" Y=\"" << v.y << "\" Z=\"" << v.z << "\"/>";
    return out.str();
}

inline std::string TriangleXml(const TVec3& a, const TVec3& b, const TVec3& c)
{
    return "<Triangle>" + Vector("VertexA", a) + Vector("VertexB", b) + Vector("VertexC", c) + "</Triangle>\n";
}

// The 12 triangles of the box [low, high], counter-clockwise seen from
// outside (inverted: clockwise).
inline std::string BoxTriangles(const TVec3& low, const TVec3& high, bool inverted = false)
{
    std::string out;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // Corners in (u, v) order around +axis; reversed for the low side.
            const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            TVec3 corner[4];
            for (int k = 0; k < 4; ++k) {
                const int index = side == 1 ? k : 3 - k;
                TVec3 p;
                p[axis] = side == 1 ? high[axis] : low[axis];
                p[u] = order[index][0] ? high[u] : low[u];
                p[v] = order[index][1] ? high[v] : low[v];
                corner[k] = p;
            }
            if (inverted) {
                out += TriangleXml(corner[0], corner[2], corner[1]);
                out += TriangleXml(corner[0], corner[3], corner[2]);
            } else {
                out += TriangleXml(corner[0], corner[1], corner[2]);
                out += TriangleXml(corner[0], corner[2], corner[3]);
            }
        }
    return out;
}

inline std::string BoxProbe(const TVec3& low, const TVec3& high, const std::string& settings = "")
{
    return "<Buoy>" + settings + BoxTriangles(low, high) + "</Buoy>\n";
}

// A BuoyObject element (or Boat with element "Boat") with a diagonal inertia.
inline std::string BodyXml(const char* element, float mass, const TVec3& inertia, const std::string& inside)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << '<' << element << "><Mass>" << mass << "</Mass><InertiaTensor>" << Vector("Vect0", TVec3{inertia.x, 0, 0})
        << Vector("Vect1", TVec3{0, inertia.y, 0}) << Vector("Vect2", TVec3{0, 0, inertia.z}) << "</InertiaTensor>"
        << inside << "</" << element << '>';
    return out.str();
}

inline std::string PhysicalObjectXml(const char* type, const std::string& body)
{
    return std::string("<PhysicalObject Type=\"") + type + "\">" + body + "</PhysicalObject>";
}

// What a boat needs beside its hull: one propulsion and one rudder at the
// stern, box drag factors.
inline std::string BoatParts(const std::string& propulsion =
                                 "<PropPosition X=\"-2\" Y=\"0\" Z=\"-0.4\"/>"
                                 "<MaxThrust>5000</MaxThrust>")
{
    return "<Propulsion>" + propulsion +
           "</Propulsion>"
           "<Rudder Area=\"0.1\" MaxAngle=\"30\"><Position X=\"-2\" Y=\"0\" Z=\"-0.4\"/>"
           "<ReturnFactor>0.5</ReturnFactor></Rudder>"
           "<BoundingBoxResistance><Air X=\"0.5\" Y=\"1\" Z=\"1\"/><MinWater X=\"0.02\" Y=\"1.5\" Z=\"0.8\"/>"
           "<MaxWater X=\"0.05\" Y=\"3\" Z=\"1.5\"/></BoundingBoxResistance>";
}

// A parsed document kept alive beside the bodies read from it.
struct TParsed {
    std::unique_ptr<TXmlDocument> Document;
    TXMLPhysicalObjectType Root;
};

inline TParsed Parse(const std::string& text, const std::string& name = "test.phys")
{
    TParsed parsed;
    parsed.Document = TXmlDocument::LoadText(text, name);
    parsed.Root = parsed.Document->RootAs<TXMLPhysicalObjectType>("PhysicalObject");
    return parsed;
}

inline std::string DemoFile(const char* name)
{
    return std::string(SEAWAY_SOURCE_DIR) + "/data/demo/Data/Physics/" + name;
}
inline std::string Fixture(const char* name) { return std::string(SEAWAY_FIXTURES_DIR) + "/physics/phys/" + name; }

inline bool IsFinite(const TVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The fixture of the physics tests with helpers to make floating bodies.
class TFloatingFixture : public physics_test::TPhysicsFixture {
protected:
    TWaterSurface& Water() { return *Environment.WaterSurface; }

    // A floating body on a new node at the position, read from the body XML
    // (a BuoyObject element).
    TBuoyObject* MakeBuoyObject(const TVec3& position, const std::string& bodyXml)
    {
        Parsed = Parse(PhysicalObjectXml("BuoyObject", bodyXml));
        auto* body = new TBuoyObject(MakeNode(position, "floating"));
        body->ReadFromXml(Parsed.Root.BuoyObject());
        return body;
    }

    TPowerBoat* MakeBoat(const TVec3& position, const std::string& bodyXml)
    {
        Parsed = Parse(PhysicalObjectXml("Boat", bodyXml));
        auto* boat = new TPowerBoat(MakeNode(position, "boat"));
        boat->ReadFromXml(Parsed.Root.Boat());
        return boat;
    }

    // Steps the solver and animates the water every other step, as the
    // frame loop does (0.025 s update steps, 0.0125 s physics steps).
    void Simulate(float seconds)
    {
        const int steps = static_cast<int>(std::lround(seconds / physics_test::StepTime));
        for (int i = 0; i < steps; ++i) {
            if (i % 2 == 0) Water().Animate(0, 2 * physics_test::StepTime);
            Solver.Step(physics_test::StepTime);
        }
    }

    void SetWaves(float waveLength, float halfHeight, float animSpeed)
    {
        Water().WaveLength = waveLength;
        Water().WaveHalfHeight = halfHeight;
        Water().AnimSpeed = animSpeed;
    }

    TParsed Parsed;
};

}  // namespace floating_test
