// Particle nodes of a scene file: a running emitter with the node's settings, or a plain node
// of the same name when its particle file cannot be used.
#include "SceneFileFixture.h"

#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scenefile/SceneReader.h"

namespace {

using kt::ParticleSystem;

// Supplies a small particle file and checks what a scene node that names it turns into. SetUp puts
// the picture and the particle file in the test folder, load writes a scene around the given nodes
// and adds the built tree to the running scene, and steps then lets time pass for the emitters.
// The texture is named without a folder, so dot.png has to lie beside the particle file. The log
// is part of the result: good nodes must leave it empty, an unusable one adds exactly one line.
const char* kParticleFile =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
    "<key>texture</key><string>dot.png</string>"
    "<key>totalParticles</key><integer>40</integer>"
    "<key>emissionRate</key><real>30</real>"
    "<key>positionType</key><string>free</string>"
    "<key>life</key><real>2</real>"
    "</dict></plist>";

class SceneParticleTest : public SceneFileFixture {
protected:
    void SetUp() override {
        // The base goes first: it empties the folder and makes it the asset root, so a file
        // written before this call would be deleted.
        SceneFileFixture::SetUp();
        kt::Image dot(8, 8);
        dot.fill({255, 255, 255, 255});
        // The folder is made by hand because the picture is saved straight to its full path.
        // write() makes parent folders itself, but runs only afterwards.
        std::filesystem::create_directories(folder / "particles");
        ASSERT_TRUE(kt::savePng(dot, (folder / "particles" / "dot.png").string()));
        write("particles/bubbles.plist", kParticleFile);
    }
    void TearDown() override {
        // The cache is a singleton that outlives the test, so its textures are dropped here and
        // none carries over to the next test.
        kt::TextureCache::getInstance()->removeAllTextures();
        SceneFileFixture::TearDown();
    }
    // Builds the file's tree and puts it in the running scene.
    kt::Node* load(const std::string& children) {
        write("p.csb", sceneWith(children));
        kt::Node* root = kt::SceneReader::createNodeWithFile("p.csb");
        // A null root is handed back, not added, so that the calling test can assert on it.
        // Director steps reach the emitters through the running scene, which is why the tree is
        // put there.
        if (root) scene->addChild(root);
        return root;
    }
};

TEST_F(SceneParticleTest, AParticleNodeIsARunningEmitterWithTheNodesSettings) {
    kt::Node* root = load(R"(
      {"type": "Particle", "name": "bubbles", "file": "particles/bubbles.plist",
       "position": [320, 100], "z": 3, "positionType": "grouped", "opacity": 200})");
    ASSERT_NE(root, nullptr);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    auto* bubbles = dynamic_cast<ParticleSystem*>(root->getChildByName("bubbles"));
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->getPosition(), (kt::Vec2{320, 100}));
    EXPECT_EQ(bubbles->getLocalZOrder(), 3);
    EXPECT_EQ(bubbles->getOpacity(), 200);
    // The particle file says free, so this shows that the node's own key wins.
    EXPECT_EQ(bubbles->getPositionType(), ParticleSystem::PositionType::Grouped);
    EXPECT_EQ(bubbles->getTotalParticles(), 40);  // from the particle file
    EXPECT_TRUE(bubbles->isActive());
    steps(30);  // half a second at 30 a second
    // 30 particles a second for half a second make about 15, with 3 allowed either way. A life of
    // 2 seconds means none has died yet, and the limit of 40 is still far off.
    EXPECT_GE(bubbles->getParticleCount(), 12);
    EXPECT_LE(bubbles->getParticleCount(), 18);
}

TEST_F(SceneParticleTest, WithoutAPositionTypeTheFilesIsKeptAndAutoStartOffWaits) {
    kt::Node* root = load(R"(
      {"type": "Particle", "name": "kept", "file": "particles/bubbles.plist"},
      {"type": "Particle", "name": "waiting", "file": "particles/bubbles.plist",
       "autoStart": false})");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    auto* kept = dynamic_cast<ParticleSystem*>(root->getChildByName("kept"));
    auto* waiting = dynamic_cast<ParticleSystem*>(root->getChildByName("waiting"));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(kept->getPositionType(), ParticleSystem::PositionType::Free);
    steps(20);
    EXPECT_GT(kept->getParticleCount(), 0);
    EXPECT_FALSE(waiting->isActive());
    EXPECT_EQ(waiting->getParticleCount(), 0);
    // An emitter with autoStart off stays idle until it is reset. The 20 steps after this are a
    // third of a second, time for about 10 particles.
    waiting->resetSystem();
    steps(20);
    EXPECT_GT(waiting->getParticleCount(), 0);
}

TEST_F(SceneParticleTest, AnUnusableParticleFileLogsOneLineAndLeavesANamedPlainNode) {
    write("particles/broken.plist", "<plist><dict><key>texture</key>");
    write("particles/nopicture.plist",
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
          "<key>texture</key><string>gone.png</string>"
          "<key>totalParticles</key><integer>10</integer></dict></plist>");
    struct Case {
        const char* keys;   // of a Particle node named "fx" at (5, 6)
        const char* named;  // what the one log line must name
    };
    // In order: no such file, XML that breaks off inside its dict, a complete particle file whose
    // picture does not exist, and a node without the key. The third line must name the picture,
    // because the particle file itself was found.
    const Case cases[] = {
        {R"("file": "particles/missing.plist")", "particles/missing.plist"},
        {R"("file": "particles/broken.plist")", "particles/broken.plist"},
        {R"("file": "particles/nopicture.plist")", "gone.png"},
        {R"("comment": "no file")", "\"file\""},
    };
    for (const Case& c : cases) {
        // Lines left from the case before would spoil the count of exactly one below.
        logLines.clear();
        const std::string node =
            std::string(R"({"type": "Particle", "name": "fx", "position": [5, 6], )") + c.keys + "}";
        // Every case overwrites the same p.csb, so it passes only if the reader picks up the new
        // content.
        kt::Node* root = load(node);
        ASSERT_NE(root, nullptr) << node;
        ASSERT_EQ(logLines.size(), 1u) << node;
        EXPECT_NE(logLines[0].find(c.named), std::string::npos) << logLines[0];
        kt::Node* fx = root->getChildByName("fx");
        ASSERT_NE(fx, nullptr) << node;
        EXPECT_EQ(dynamic_cast<ParticleSystem*>(fx), nullptr);
        EXPECT_EQ(fx->getPosition(), (kt::Vec2{5, 6}));
        steps(2);  // and nothing breaks while it runs
        // Takes this case's tree out of the running scene, so the next case is stepped without it.
        root->removeFromParent();
    }
}

}  // namespace
