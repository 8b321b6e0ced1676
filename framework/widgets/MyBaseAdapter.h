#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace Zub {

class EventSprite;
class MyScollView;

// Feeds an item list: one picture path per icon, and what a tap on an icon does.
class MyBaseAdapter : public kt::Ref {
public:
    using ItemClick = std::function<void(EventSprite* icon, std::size_t index, MyScollView* list)>;

    static MyBaseAdapter* create(std::vector<std::string> paths = {});
    virtual bool init(std::vector<std::string> paths);

    // A new icon made from path i; an index past the paths throws std::out_of_range.
    virtual EventSprite* getItem(std::size_t index);
    virtual std::size_t getCount();
    virtual void setItemClick(ItemClick callback) { itemClick = std::move(callback); }
    virtual const ItemClick& getItemClick() { return itemClick; }
    virtual void setMyScollView(MyScollView* list) { owner = list; }

    std::vector<std::string> getFilePath() const { return paths; }
    MyScollView* getMyScollView() const { return owner; }

protected:
    std::vector<std::string> paths;
    ItemClick itemClick;
    MyScollView* owner = nullptr;  // not retained: the list holds the adapter
};

}  // namespace Zub
