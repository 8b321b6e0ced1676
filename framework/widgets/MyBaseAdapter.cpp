/*
 * Keeps a list of picture paths and makes a new sprite from the path at a given index on each
 * request, with the path count bounding the indices.
 */
#include "framework/widgets/MyBaseAdapter.h"

#include "framework/widgets/EventSprite.h"

namespace Zub {

MyBaseAdapter* MyBaseAdapter::create(std::vector<std::string> paths) {
    return kt::make<MyBaseAdapter>(std::move(paths));
}

bool MyBaseAdapter::init(std::vector<std::string> newPaths) {
    paths = std::move(newPaths);
    return true;
}

EventSprite* MyBaseAdapter::getItem(std::size_t index) {
    return EventSprite::create(paths.at(index));
}

std::size_t MyBaseAdapter::getCount() {
    return paths.size();
}

}  // namespace Zub
