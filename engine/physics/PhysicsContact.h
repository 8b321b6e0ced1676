#pragma once

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"

namespace kt {

class Node;

// Two shapes touching, as contact listeners see them. Valid only during the callback.
class PhysicsContact {
public:
    PhysicsContact(PhysicsShape* shapeA, PhysicsShape* shapeB) : _shapeA(shapeA), _shapeB(shapeB) {}

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    PhysicsBody* getBodyA() const { return _shapeA->getBody(); }
    PhysicsBody* getBodyB() const { return _shapeB->getBody(); }
    Node* getNodeA() const { return getBodyA() ? getBodyA()->getNode() : nullptr; }
    Node* getNodeB() const { return getBodyB() ? getBodyB()->getNode() : nullptr; }

private:
    PhysicsShape* _shapeA;
    PhysicsShape* _shapeB;
};

}  // namespace kt
