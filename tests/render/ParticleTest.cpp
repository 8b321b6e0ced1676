/*
 * Drives particle systems from their definition text through to rendered pixels: reading keys,
 * refusing bad definitions, counting particles over time, and checking what live particles follow.
 * Most tests build a property list as a string, write it to the fixture's temp folder and load it
 * by name. Time moves only when a test steps the shared Director, so counts can be worked out from
 * rate, life and duration. A system is added to a scene that is already running and is then
 * stepped.
 */
#include "engine/render/ParticleSystem.h"
#include "tests/render/RenderFixture.h"

namespace {

// `extra` is pasted unescaped into the dict, so it must hold whole key and value pairs. The total
// of 50 set here is the ceiling that the emission counts must stay under and that the position
// test fills.
std::string particleFile(const std::string& extra) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>texture</key><string>dot.png</string>"
           "<key>totalParticles</key><integer>50</integer>" +
           extra + "</dict></plist>";
}

class ParticleTest : public RenderFixture {
public:
    void SetUp() override {
        RenderFixture::SetUp();
        // White, so a particle shows in the red channel when its file sets no colour.
        writeSolid("dot.png", 8, 8, {255, 255, 255, 255});
    }
    static void run(float seconds) {
        // Adding 0.5 rounds to the nearest whole step, so a product that lands just under a whole
        // number loses no frame: 0.1 s gives 6 steps, 0.5 s gives 30.
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i)
            kt::Director::getInstance()->step(1 / 60.0f);
    }
    kt::Scene* running() {
        kt::Scene* scene = newScene();
        kt::Director::getInstance()->runWithScene(scene);
        // This step is spent before a test adds its system, so a later run() counts only time the
        // system has spent in the scene.
        kt::Director::getInstance()->step(1 / 60.0f);
        return scene;
    }
};

TEST_F(ParticleTest, ReaderTakesEveryKey) {
    const std::optional<kt::ParticleConfig> c = kt::parseParticleConfig(
        particleFile(
            "<key>emitterMode</key><string>radius</string>"
            "<key>positionType</key><string>grouped</string>"
            "<key>blendSource</key><string>ONE_MINUS_SRC_ALPHA</string>"
            "<key>blendDestination</key><string>ONE_MINUS_SRC_ALPHA</string>"
            "<key>emissionRate</key><real>25</real><key>duration</key><real>-1</real>"
            "<key>life</key><real>1.5</real><key>lifeVariance</key><real>0.5</real>"
            "<key>angle</key><real>45</real><key>angleVariance</key><real>10</real>"
            "<key>positionVariance</key><array><real>3</real><real>4</real></array>"
            "<key>startSize</key><real>10</real><key>endSize</key><real>-1</real>"
            "<key>startColor</key><array><real>1</real><real>0.5</real><real>0</real><real>1</"
            "real></array>"
            "<key>gravity</key><array><real>0</real><real>-100</real></array>"
            "<key>startRadius</key><real>40</real><key>endRadius</key><real>0</real>"
            "<key>rotatePerSecond</key><real>90</real><key>rotationIsDirection</key><true/>"),
        "test");
    // Reading through an empty optional is undefined, so a failed parse has to end the test here.
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->texture, "dot.png");
    EXPECT_EQ(c->totalParticles, 50);
    EXPECT_EQ(c->mode, kt::ParticleConfig::Mode::Radius);
    EXPECT_EQ(c->positionType, kt::ParticleConfig::PositionType::Grouped);
    EXPECT_EQ(c->blend, (kt::BlendFunc{kt::BlendFactor::ONE_MINUS_SRC_ALPHA,
                                       kt::BlendFactor::ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(c->emissionRate, 25);
    // The file's -1 is a marker here and in endSize below, not a length of time or a size.
    EXPECT_EQ(c->duration, kt::ParticleConfig::kInfinite);
    EXPECT_EQ(c->positionVariance, kt::Vec2(3, 4));
    EXPECT_EQ(c->endSize, kt::ParticleConfig::kSameAsStart);
    EXPECT_EQ(c->startColor, (kt::Color4F{1, 0.5f, 0, 1}));
    EXPECT_EQ(c->gravity, kt::Vec2(0, -100));
    EXPECT_EQ(c->startRadius, 40);
    EXPECT_EQ(c->rotatePerSecond, 90);
    EXPECT_TRUE(c->rotationIsDirection);
}

// Each definition fails for its own reason, from broken XML to a wrong value type, a colour part
// above 1 or too large a total. In nopicture.plist the definition itself is well formed and only
// the texture is absent; that too must give one line in all, and the line must name the definition
// file.
TEST_F(ParticleTest, BadFilesLogOneLineNamingTheFileAndGiveNoSystem) {
    const std::string good = particleFile("");
    struct Case {
        const char* file;
        std::string content;
    } cases[] = {
        {"truncated.plist", good.substr(0, good.size() / 2)},
        {"notxml.plist", "{\"texture\": \"dot.png\"}"},
        {"notexture.plist",
         "<plist><dict><key>totalParticles</key><integer>5</integer></dict></plist>"},
        {"nototal.plist", "<plist><dict><key>texture</key><string>dot.png</string></dict></plist>"},
        {"badnumber.plist", particleFile("<key>life</key><string>long</string>")},
        {"badcolour.plist", particleFile("<key>startColor</key><array><real>2</real><real>0</"
                                         "real><real>0</real><real>1</real></array>")},
        {"badmode.plist", particleFile("<key>emitterMode</key><string>sideways</string>")},
        {"toomany.plist",
         "<plist><dict><key>texture</key><string>dot.png</string><key>totalParticles</"
         "key><integer>99999999</integer></dict></plist>"},
        {"nopicture.plist",
         "<plist><dict><key>texture</key><string>absent.png</string><key>totalParticles</"
         "key><integer>5</integer></dict></plist>"},
    };
    for (const Case& c : cases) {
        folder.write(c.file, c.content);
        logLines.clear();
        EXPECT_EQ(kt::ParticleSystem::create(c.file), nullptr) << c.file;
        // Has to stop the test when nothing was logged, since the next line indexes the first
        // entry.
        ASSERT_EQ(logLines.size(), 1u) << c.file;
        EXPECT_NE(logLines[0].find(c.file), std::string::npos) << logLines[0];
    }
    logLines.clear();
    EXPECT_EQ(kt::ParticleSystem::create("missing.plist"), nullptr);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("missing.plist"), std::string::npos);
}

TEST_F(ParticleTest, EmitsAtItsRateStopsAndRestarts) {
    folder.write("burst.plist",
                 particleFile("<key>emissionRate</key><real>30</real>"
                              "<key>life</key><real>10</real><key>duration</key><real>1</real>"));
    kt::Scene* scene = running();
    kt::ParticleSystem* system = kt::ParticleSystem::create("burst.plist");
    ASSERT_NE(system, nullptr);
    scene->addChild(system);
    run(0.5f);
    // 30 a second for 0.5 s gives 15. The life of 10 s means none have died yet, and the margin of
    // 1 allows for where the steps fall.
    EXPECT_NEAR(system->getParticleCount(), 15, 1);
    EXPECT_TRUE(system->isActive());
    run(1.0f);  // the duration of 1 s is over: no more particles
    EXPECT_FALSE(system->isActive());
    // 1.5 s have passed but emission ended after 1 s, so 30 are alive. That is below the total of
    // 50, so it is the duration that stopped them and not the ceiling.
    EXPECT_NEAR(system->getParticleCount(), 30, 1);
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    // A reset drops the 30 living particles at once, before any step.
    EXPECT_EQ(system->getParticleCount(), 0);
    run(0.2f);
    EXPECT_GT(system->getParticleCount(), 3);
    system->stopSystem();
    const int alive = system->getParticleCount();
    // At 30 a second, a system still emitting would add about 15 in this time.
    run(0.5f);
    EXPECT_EQ(system->getParticleCount(), alive);  // nobody new; the old ones live on (10 s)
}

TEST_F(ParticleTest, ParticlesDieAndTheSystemCanRemoveItself) {
    folder.write(
        "short.plist",
        particleFile("<key>emissionRate</key><real>60</real>"
                     "<key>life</key><real>0.25</real><key>duration</key><real>0.2</real>"));
    kt::Scene* scene = running();
    // The RefPtr keeps the system alive once it has left the scene, so its count and parent can
    // still be read at the end.
    kt::RefPtr<kt::ParticleSystem> system = kt::ParticleSystem::create("short.plist");
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system.get());
    run(0.1f);
    EXPECT_GT(system->getParticleCount(), 0);
    // The last particle is born by about 0.2 s and lives 0.25 s, so all are gone near 0.45 s, well
    // within the 1.1 s run in total.
    run(1.0f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleTest, PositionTypesDecideWhoParticlesFollow) {
    // Particles that stand still where they are born, one per emission.
    const std::string still =
        "<key>emissionRate</key><real>1000</real><key>life</key><real>100</real>"
        "<key>startSize</key><real>4</real><key>endSize</key><real>-1</real>";
    folder.write("free.plist",
                 particleFile(still + "<key>positionType</key><string>free</string>"));
    folder.write("relative.plist",
                 particleFile(still + "<key>positionType</key><string>relative</string>"));
    folder.write("grouped.plist",
                 particleFile(still + "<key>positionType</key><string>grouped</string>"));
    struct Case {
        const char* file;
        bool followsEmitter, followsParent;
    } cases[] = {{"free.plist", false, false},
                 {"relative.plist", false, true},
                 {"grouped.plist", true, true}};
    for (const Case& c : cases) {
        // Each case starts from a reset Director, so the frame and design size are set again
        // before its scene is made.
        kt::Director::getInstance()->reset();
        useFrame(100, 100);
        kt::Scene* scene = running();
        kt::Node* parent = kt::Node::create();
        scene->addChild(parent);
        kt::ParticleSystem* system = kt::ParticleSystem::create(c.file);
        ASSERT_NE(system, nullptr);
        system->setPosition(20, 50);
        parent->addChild(system);
        run(0.1f);  // the system is full: 50 particles at (20, 50)
        // Stopped before anything moves, so no particle can be born at the new place. No step
        // follows either: the picture shows only how the old particles are carried by the two
        // moves.
        system->stopSystem();
        system->setPosition(40, 50);  // the emitter moves 20 right
        parent->setPosition(0, 30);   // its parent moves 30 up
        const kt::Image& frame = renderer.renderScene(scene);
        // The particles were born at (20, 50). Free ones stay there, relative ones go up with the
        // parent to (20, 80), and grouped ones also take the emitter's move, to (40, 80).
        const float x = c.followsEmitter ? 40 : 20, y = c.followsParent ? 80 : 50;
        EXPECT_GT(at(frame, x, y).r, 200) << c.file;
        const float otherX = c.followsEmitter ? 20 : 40;
        // The other column must be dark, or a picture bright everywhere would pass. Particles 4
        // points wide cannot reach across the 20 points between.
        EXPECT_LT(at(frame, otherX, y).r, 50) << c.file;
    }
}

}  // namespace
