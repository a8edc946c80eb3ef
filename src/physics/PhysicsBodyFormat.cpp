#include "physics/PhysicsBodyFormat.h"

#include <memory>

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "physics/Balloon.h"
#include "physics/BuoyObject.h"
#include "physics/PowerBoat.h"
#include "physics/Rocket.h"
#include "physics/SeaplaneObject.h"
#include "physics/TorpedoObject.h"

TPhysicalObjectDocument LoadPhysicalObject(const std::string& fileName)
{
    TPhysicalObjectDocument result;
    result.Document = TXmlDocument::LoadFile(fileName);
    result.Root = result.Document->RootAs<TXMLPhysicalObjectType>("PhysicalObject");
    return result;
}

TBuoyObject* CreatePhysicalObject(TSceneNode* node, const std::string& fileName)
{
    const TPhysicalObjectDocument document = LoadPhysicalObject(fileName);
    const std::string type = LowerCase(document.Root.Type());

    // Held until the whole file is read: a failure frees the body, which
    // leaves the solver, the water surface and the node again.
    std::unique_ptr<TBuoyObject> body;
    if (type == "buoyobject") {
        body = std::make_unique<TBuoyObject>(node);
        body->ReadFromXml(document.Root.BuoyObject());
    } else if (type == "boat") {
        auto boat = std::make_unique<TPowerBoat>(node);
        boat->ReadFromXml(document.Root.Boat());
        body = std::move(boat);
    } else if (type == "rocket") {
        auto rocket = std::make_unique<TRocket>(node);
        rocket->ReadFromXml(document.Root.BuoyObject());
        body = std::move(rocket);
    } else if (type == "torpedo") {
        auto torpedo = std::make_unique<TTorpedoObject>(node);
        torpedo->ReadFromXml(document.Root.Torpedo());
        body = std::move(torpedo);
    } else if (type == "balloon") {
        body = std::make_unique<TBalloon>(node);
        body->ReadFromXml(document.Root.BuoyObject());
    } else if (type == "seaplane") {
        auto seaplane = std::make_unique<TSeaplaneObject>(node);
        seaplane->ReadFromXml(document.Root.SeaplaneObject());
        body = std::move(seaplane);
    } else {
        throw EEngineError(Format("Unknown physical object type: \"%s\" (%s)", type.c_str(), fileName.c_str()));
    }
    return body.release();
}
