#include "game/soda/SadaMachineAdapter.h"

#include <new>

#include "engine/render/MovingGroup.h"
#include "engine/render/Sprite.h"
#include "framework/widgets/EventSprite.h"

namespace {

// Where the pour button sits on a machine, in the machine's own points.
const kt::Vec2 kButtonPlace{208.01f, 376.46f};

}  // namespace

// Returns null if allocation or init fails. The result is autoreleased, so a caller that keeps it
// must retain it.
SadaMachineAdapter* SadaMachineAdapter::create(std::vector<std::string> labels) {
    auto* adapter = new (std::nothrow) SadaMachineAdapter();
    if (adapter && adapter->init(std::move(labels))) {
        adapter->autorelease();
        return adapter;
    }
    delete adapter;
    return nullptr;
}

Zub::EventSprite* SadaMachineAdapter::getItem(std::size_t index) {
    const std::string& label = paths.at(index);
    kt::Sprite* body = kt::Sprite::create(kBody);
    Zub::EventSprite* machine = body ? Zub::EventSprite::create() : nullptr;
    kt::MovingGroup* parts = machine ? kt::MovingGroup::create() : nullptr;
    if (!parts) return nullptr;
    // The chosen machine grows as it jumps onto the pouring step's: its pictures grow as one.
    // Sliding along the strip they keep their own pictures.
    const kt::Size size = body->getContentSize();
    machine->setContentSize(size);
    parts->setContentSize(size);
    parts->setSlidesDrawnStraight(true);
    machine->addChild(parts);
    // Each later picture is drawn over the earlier ones.
    body->setPosition(size.width / 2, size.height / 2);
    parts->addChild(body);
    for (const std::string& path : {std::string(kBay), std::string(kGloss), label}) {
        if (kt::Sprite* part = kt::Sprite::create(path)) {
            part->setPosition(size.width / 2, size.height / 2);
            parts->addChild(part);
        }
    }
    if (kt::Sprite* button = kt::Sprite::create(kButton)) {
        button->setPosition(kButtonPlace);
        parts->addChild(button);
    }
    return machine;
}
