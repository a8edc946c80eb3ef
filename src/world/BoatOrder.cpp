#include "world/BoatOrder.h"

#include "app/GameDataBase.h"

TBoatOrder CatalogueBoatOrder(const TDataEntity& entry, int assembly, int skin)
{
    TBoatOrder order;
    order.Assembly = assembly;
    order.Name = entry.HasAttrib("Name") ? entry.GetAttrib("Name").AsString() : entry.Name;
    order.Skin = skin;
    order.Entity = &entry;
    if (entry.HasAttrib("Seats")) order.Seats = entry.GetAttrib("Seats").AsInt();
    if (entry.HasAttrib("Nitros")) order.NitroSlots = entry.GetAttrib("Nitros").AsInt();
    return order;
}
