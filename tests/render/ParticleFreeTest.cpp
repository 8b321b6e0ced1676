// A free stream from a tipped, shrunk container falls straight down in the world, at the size
// its file gives, wherever the container turns afterwards.
#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "tests/render/RenderFixture.h"

namespace {

class ParticleFreeTest : public RenderFixture {
public:
    static void run(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i)
            kt::Director::getInstance()->step(1 / 60.0f);
    }
    // The bright pixels of one frame row across the band x0..x1: their leftmost and count.
    struct Row {
        int first = -1, count = 0;
    };
    Row brightIn(const kt::Image& frame, float y, float x0, float x1) {
        Row row;
        for (float x = x0; x <= x1; x += 0.5f)
            if (at(frame, x, y).r > 128) {
                if (row.first < 0) row.first = int(x * 2);
                ++row.count;
            }
        return row;
    }
};

TEST_F(ParticleFreeTest, AStreamFromATippedShrunkContainerFallsStraightDownAtItsOwnSize) {
    useFrame(200, 200);  // two pixels a point
    writeSolid("drop.png", 8, 8, {255, 255, 255, 255});
    // A thin steady stream: born going down, pulled down, 10 points wide all its life.
    folder.write("stream.plist",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                 "<key>texture</key><string>drop.png</string>"
                 "<key>totalParticles</key><integer>400</integer>"
                 "<key>emissionRate</key><real>120</real><key>life</key><real>2</real>"
                 "<key>angle</key><real>270</real><key>speed</key><real>20</real>"
                 "<key>gravity</key><array><real>0</real><real>-120</real></array>"
                 "<key>startSize</key><real>10</real><key>endSize</key><real>-1</real>"
                 "<key>positionType</key><string>free</string></dict></plist>");
    kt::Scene* scene = newScene();
    kt::Director::getInstance()->runWithScene(scene);
    kt::Node* jug = kt::Node::create();
    jug->setPosition(60, 70);
    jug->setRotation(-55);
    jug->setScale(0.75f);
    scene->addChild(jug);
    kt::ParticleSystem* stream = kt::ParticleSystem::create("stream.plist");
    ASSERT_NE(stream, nullptr);
    stream->setPosition(0, 20);  // the spout, up the jug's axis
    jug->addChild(stream);
    const kt::Vec2 spout = jug->convertToWorldSpace({0, 20});
    run(0.6f);
    jug->setRotation(-100);  // tipping on does not carry the fallen stream along

    const kt::Image& frame = renderer.renderScene(scene);
    // The "kettle's opening": a band 10 to 40 points under the spout, 14 points wide.
    for (float depth : {12.0f, 20.0f, 30.0f}) {
        const float y = spout.y - depth;
        const Row row = brightIn(frame, y, spout.x - 30, spout.x + 30);
        EXPECT_GT(row.count, 0) << "no stream " << depth << " points under the spout";
        EXPECT_GE(row.first, int((spout.x - 7) * 2)) << "the stream drifts left at " << depth;
        EXPECT_LE(row.first + row.count, int((spout.x + 7) * 2) + 1)
            << "the stream drifts right at " << depth;
        // Its own 10 points (20 pixels), not shrunk with the jug to 7.5.
        EXPECT_GE(row.count, 18) << "the drops are sized by the jug at " << depth;
    }
}

}  // namespace
