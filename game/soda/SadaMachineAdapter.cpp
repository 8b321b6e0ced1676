/*
 * Builds each item of the strip on demand by stacking pictures on a machine body, with the label
 * chosen by the item's index.
 */
#include "game/soda/SadaMachineAdapter.h"

#include <new>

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
    // An index past the last label throws std::out_of_range. A missing body picture gives null,
    // while any other missing picture is just left out.
    const std::string& label = paths.at(index);
    Zub::EventSprite* machine = Zub::EventSprite::create(kBody);
    if (!machine) return nullptr;
    const kt::Size size = machine->getContentSize();
    // Each later picture is drawn over the earlier ones.
    for (const std::string& path : {std::string(kBay), std::string(kGloss), label}) {
        if (kt::Sprite* part = kt::Sprite::create(path)) {
            part->setPosition(size.width / 2, size.height / 2);
            machine->addChild(part);
        }
    }
    if (kt::Sprite* button = kt::Sprite::create(kButton)) {
        button->setPosition(kButtonPlace);
        machine->addChild(button);
    }
    return machine;
}
