#include "physics/PhysicsBodyFormat.h"

#include <memory>

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "physics/BuoyObject.h"
#include "physics/PowerBoat.h"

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
    } else if (type == "rocket" || type == "torpedo" || type == "balloon" || type == "seaplane") {
        throw EEngineError(
            Format("CreatePhysicalObject: %s: no body is built for physical object type \"%s\" yet",
                   fileName.c_str(), type.c_str()));
    } else {
        throw EEngineError(Format("Unknown physical object type: \"%s\"", type.c_str()));
    }
    return body.release();
}
