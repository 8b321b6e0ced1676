#pragma once

#include <string>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MyBaseAdapter.h"

namespace Zub {

// The item list: a clipped strip of touchable icons, one per adapter path, laid out in its
// scroll direction. A tap on an icon is handed to the adapter's itemClick; a swipe along the
// list scrolls it instead. What sits in the overlay is drawn above the list, unclipped.
class MyScollView : public kt::ui::ScrollView {
public:
    static MyScollView* create(float width, float height);
    using kt::ui::ScrollView::init;
    bool init(float width, float height);
    ~MyScollView() override;

    void setSpace(float value) { space = value; }
    float getSpace() const { return space; }
    void setMarginLeft(float value) { marginLeft = value; }
    void setMarginRight(float value) { marginRight = value; }
    void setMarginTop(float value) { marginTop = value; }
    void setMarginBottom(float value) { marginBottom = value; }
    MyBaseAdapter* getAdapter() const { return adapter.get(); }
    const std::vector<kt::RefPtr<EventSprite>>& getItems() const { return items; }
    kt::Node* getOverlay() const { return overlay.get(); }
    EventSprite* getTouchedItem() const { return touchedItem.get(); }
    bool isMoved() const { return moved; }
    bool isVertical() const { return getDirection() == Direction::VERTICAL; }

    virtual void setAdapter(MyBaseAdapter* newAdapter);
    virtual void touchEnd(EventSprite* icon, int tag, kt::Touch* touch);
    virtual bool touchDown(EventSprite* icon, int tag, kt::Touch* touch);

    // Empties the list (and its overlay), puts it back at the start and lays out the adapter.
    void changeAdapter(MyBaseAdapter* newAdapter);
    void updateButton() { changeAdapter(getAdapter()); }

    void addChild(kt::Node* child) override;
    void addChild(kt::Node* child, int localZOrder) override;
    void addChild(kt::Node* child, int localZOrder, int tag) override;
    void addChild(kt::Node* child, int localZOrder, const std::string& name) override;

    bool onTouchBegan(kt::Touch* touch, kt::Event* event) override;
    void onTouchMoved(kt::Touch* touch, kt::Event* event) override;
    void onTouchEnded(kt::Touch* touch, kt::Event* event) override;
    void onTouchCancelled(kt::Touch* touch, kt::Event* event) override;
    void visit(kt::Renderer& renderer, const kt::AffineTransform& parentToWorld) override;

    // Within this distance along the list a finger still taps; past it the list has scrolled.
    static constexpr float kTapTravel = 10;
    // Past this distance the direction of the swipe decides who keeps the finger.
    static constexpr float kDecideTravel = 8;

protected:
    void onScrolled() override;

    std::vector<kt::RefPtr<EventSprite>> items;
    bool moved = false;
    float space = 0;
    float marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    kt::RefPtr<MyBaseAdapter> adapter;
    kt::RefPtr<EventSprite> touchedItem;
    kt::RefPtr<kt::Node> overlay;

private:
    void layoutHorizontal(float maxWidth, float maxHeight);
    void layoutVertical(float maxWidth, float maxHeight);
    void hook(EventSprite* icon);
    void decideOwner(kt::Touch* touch);
    void liftOut(EventSprite* icon);
    void releaseTouchedItem();
};

}  // namespace Zub
