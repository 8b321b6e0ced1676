#pragma once

#include <string>
#include <vector>

#include "framework/widgets/MyBaseAdapter.h"

// Feeds the flavour strip: each item is a whole soda machine wearing its flavour's label.
class SadaMachineAdapter : public Zub::MyBaseAdapter {
public:
    static constexpr const char* kBody = "PNG/soda_make1/soda_machine0.png";
    static constexpr const char* kBay = "PNG/soda_make1/soda_machine1.png";
    static constexpr const char* kGloss = "PNG/soda_make1/soda_machine2.png";
    static constexpr const char* kButton = "PNG/soda_make1/off.png";

    // `labels`: one label picture per machine, in flavour order.
    static SadaMachineAdapter* create(std::vector<std::string> labels);

    Zub::EventSprite* getItem(std::size_t index) override;
};
