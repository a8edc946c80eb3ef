// The base of the program's listener and component classes.
//
// Objects of it implement interfaces (console, input and animation listeners,
// scene objects) without reference counting: their creators own and free
// them, and an interface pointer to one never keeps it alive or frees it.
// The virtual destructor lets an owner free a derived object through a base
// pointer.
#pragma once

class TNonRefInterfacedObject {
public:
    virtual ~TNonRefInterfacedObject() = default;
};
