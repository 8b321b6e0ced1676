#pragma once

#include "app/robot/GameRobot.h"

// Makes popcorn like a child: from the loading screen it waits for each screen, taps play,
// picks popcorn, drags each cob onto the bowl and rubs it bare, and goes on through every
// popcorn screen the game has.
class PopcornRobot : public GameRobot {
protected:
    bool playRound() override;

private:
    bool startGame();
    bool stripCorn();
    bool takeCob(int cobsDone);
    bool rubCob(int cobsDone);
};
