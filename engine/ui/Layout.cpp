#include "engine/ui/Layout.h"

namespace kt::ui {

Layout* Layout::create() { return make<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0, 0});
    return true;
}

}  // namespace kt::ui
