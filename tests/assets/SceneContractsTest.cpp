// The built asset tree against what the code relies on: every scene file reads cleanly and
// finds everything it names, and each screen's scene has the nodes, widget types,
// animations and key frames its code uses. A screen adds its row to kContracts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SceneContract.h"
#include "app/drivers/AlbumDriver.h"
#include "app/drivers/MachineDriver.h"
#include "app/drivers/PopcornDecorationDriver.h"
#include "app/drivers/PopcornEatDriver.h"
#include "app/drivers/ScoopDriver.h"
#include "app/drivers/ShellDriver.h"
#include "app/drivers/SodaAddCreamDriver.h"
#include "app/drivers/SodaChooseDriver.h"
#include "app/drivers/SodaDecorationDriver.h"
#include "app/drivers/SodaEatDriver.h"
#include "app/drivers/SodaFallDriver.h"
#include "app/drivers/StripCornDriver.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneReader.h"

namespace {

namespace fs = std::filesystem;

// Each row holds the scene file, its nodes with the kind each must have, its animations, and pairs
// of an animation and a node that needs key frames in it. An empty list asks for nothing, as in
// the particleLayer row. Row 1 must stay the yes/no dialog, because ABrokenSceneIsCaught picks it
// by index.
const std::vector<SceneContract> kContracts = {
    {"popLayer/pop_ok.csb",
     {{AlbumDriver::kDialogOk, NodeKind::Button},
      {"btn_close", NodeKind::Button},
      {"pop_Text", NodeKind::Text},
      {"popup_bg", NodeKind::Widget},
      {"pop_picture", NodeKind::ImageView},
      {"showAudio", NodeKind::Sound}},
     {"in", "out"},
     {}},
    {"popLayer/pop_yesno.csb",
     {{"btn_yes", NodeKind::Button},
      {"btn_no", NodeKind::Button},
      {"pop_Text", NodeKind::Text},
      {"popup_bg", NodeKind::Widget},
      {"pop_picture", NodeKind::ImageView},
      {"showAudio", NodeKind::Sound}},
     {"in", "out"},
     {}},
    {"popLayer/pop_gate.csb",
     {{"btn_close", NodeKind::Button},
      {"gate_key_0", NodeKind::Button},
      {"gate_key_1", NodeKind::Button},
      {"gate_key_2", NodeKind::Button},
      {"gate_key_3", NodeKind::Button},
      {"gate_key_4", NodeKind::Button},
      {"gate_key_5", NodeKind::Button},
      {"gate_key_6", NodeKind::Button},
      {"gate_key_7", NodeKind::Button},
      {"gate_key_8", NodeKind::Button},
      {"gate_key_9", NodeKind::Button},
      {"gate_Text", NodeKind::Text},
      {"gate_answer", NodeKind::Text},
      {"showAudio", NodeKind::Sound}},
     {"in", "out"},
     {}},
    {"popLayer/albumLayer.csb",
     {{"container", NodeKind::Any},
      {"popup_bg", NodeKind::Any},
      {AlbumDriver::kSave, NodeKind::Button},
      {AlbumDriver::kShare, NodeKind::Button},
      {AlbumDriver::kClose, NodeKind::Button},
      {"showAudio", NodeKind::Sound}},
     {"in", "out"},
     {}},
    {"loading/LoadingLayer.csb",
     {{"optionlayer", NodeKind::Any},
      {"food0", NodeKind::Any},
      {"food1", NodeKind::Any},
      {"food2", NodeKind::Any},
      {"food3", NodeKind::Any},
      {"logo", NodeKind::Any},
      {"loading", NodeKind::Text},
      {"dian0", NodeKind::Any},
      {"dian1", NodeKind::Any},
      {"dian2", NodeKind::Any},
      {"bg", NodeKind::Sprite}},
     {},
     {}},
    {"HomeLayer.csb",
     {{"food0", NodeKind::Any},
      {"logo", NodeKind::Any},
      {ShellDriver::kPlayButton, NodeKind::Button},
      {"btn_privacy", NodeKind::Button},
      {"btn_rate", NodeKind::Button},
      {"btn_more", NodeKind::Button},
      {"particle", NodeKind::Particle},
      {"popcornparticle", NodeKind::Particle},
      {"bg", NodeKind::Sprite}},
     {},
     {}},
    {"ChooseLayer.csb",
     {{ShellDriver::kPopcornChoice, NodeKind::Button},
      {ShellDriver::kSodaChoice, NodeKind::Button},
      {"finger", NodeKind::Any},
      {"bg", NodeKind::Sprite},
      {"btn_home", NodeKind::Button}},
     {},
     {}},
    {"particleLayer.csb", {{"particle", NodeKind::Sound}}, {}, {}},
    {"Popcorn/StripCorn.csb",
     {{StripCornDriver::kBowl, NodeKind::Sound},
      {"bowlUp", NodeKind::Any},
      {"bowl_shadow", NodeKind::Any},
      {"plate", NodeKind::Any},
      {"plate_popcorn0", NodeKind::Any},
      {"plate_popcorn1", NodeKind::Any},
      {"plate_popcorn2", NodeKind::Any},
      {"fallNode0", NodeKind::Any},
      {"fallNode1", NodeKind::Any},
      {"fallNode2", NodeKind::Any},
      {StripCornDriver::kHint, NodeKind::Any},
      {"bg", NodeKind::Any}},
     {},
     {}},
    {"Popcorn/EatLayer.csb",
     {{"boxDec", NodeKind::Sprite},
      {PopcornEatDriver::kBox, NodeKind::Sprite},
      {"box_shadow", NodeKind::Sprite},
      {PopcornEatDriver::kPopcorn, NodeKind::Any},
      {PopcornEatDriver::kCup, NodeKind::Sound},
      {"drink_cupUp", NodeKind::Any},
      {"title", NodeKind::Any},
      {"uiLayer", NodeKind::Any},
      {"btn_home", NodeKind::Button},
      {PopcornEatDriver::kCamera, NodeKind::Button},
      {PopcornEatDriver::kBack, NodeKind::Button},
      {PopcornEatDriver::kNext, NodeKind::Button},
      {PopcornEatDriver::kAgain, NodeKind::Button},
      {"bg", NodeKind::Sprite}},
     {},
     {}},
    {"Soda/EatLayer.csb",
     {{SodaEatDriver::kCup, NodeKind::Any},
      {"cupDec", NodeKind::Sprite},
      {"strawDec", NodeKind::Sprite},
      {SodaEatDriver::kHold, NodeKind::Sound},
      {"eatContainer0", NodeKind::Any},
      {"eatContainer", NodeKind::Any},
      {"lid0", NodeKind::Any},
      {"title", NodeKind::Any},
      {"uiLayer", NodeKind::Any},
      {"btn_home", NodeKind::Button},
      {SodaEatDriver::kCamera, NodeKind::Button},
      {SodaEatDriver::kBack, NodeKind::Button},
      {SodaEatDriver::kNext, NodeKind::Button},
      {SodaEatDriver::kAgain, NodeKind::Button},
      {"bg", NodeKind::Sprite}},
     {},
     {}},
    {"Popcorn/ScoopLayer.csb",
     {{"box", NodeKind::Any},
      {"boxUp", NodeKind::Any},
      {"boxContainer", NodeKind::Any},
      {"drawer", NodeKind::Any},
      {"drawerUp", NodeKind::Any},
      {ScoopDriver::kSpoon, NodeKind::Sound},
      {"spoonUp", NodeKind::Any},
      {ScoopDriver::kPopcorn, NodeKind::Any},
      {ScoopDriver::kBox, NodeKind::Any},
      {"finger", NodeKind::Any},
      {"bg", NodeKind::Any}},
     {"get", "put"},
     {{"get", ScoopDriver::kSpoon}, {"put", ScoopDriver::kSpoon}}},
    {"Popcorn/MachineLayer.csb",
     {{"bowl", NodeKind::Sound},
      {"bowlUp", NodeKind::Sprite},
      {"pot0", NodeKind::Sprite},
      {"pot2", NodeKind::Sprite},
      {MachineDriver::kKettle, NodeKind::Any},
      {MachineDriver::kLid, NodeKind::Panel},
      {"lid", NodeKind::Sprite},
      {MachineDriver::kHint, NodeKind::Any},
      {MachineDriver::kButton, NodeKind::Button},
      {"cornContainer", NodeKind::Any},
      {"bg", NodeKind::Sprite},
      {MachineDriver::kOil, NodeKind::Sprite},
      {MachineDriver::kKernels, NodeKind::Sprite},
      {"oilInner", NodeKind::Sprite},
      {"bowlCornInner", NodeKind::Sprite},
      {"noshade", NodeKind::Sprite},
      {"particle", NodeKind::Any},
      {"gravityPrompt", NodeKind::Any}},
     {"pouring", "pourEnd", "mixPos"},
     {{"pouring", MachineDriver::kOil},
      {"pourEnd", MachineDriver::kOil},
      {"pouring", MachineDriver::kKernels},
      {"pourEnd", MachineDriver::kKernels},
      {"pouring", "bowl"},
      {"mixPos", "bowl"},
      {"pouring", "bowlUp"},
      {"mixPos", "bowlUp"}}},
    {"Soda/ChooseLayer.csb",
     {{SodaChooseDriver::kStrip, NodeKind::Any},
      {"finger", NodeKind::Any},
      {"bg", NodeKind::Sprite}},
     {},
     {}},
    {"Soda/FallLayer.csb",
     {{"machine", NodeKind::Sprite},
      {"title", NodeKind::Sprite},
      {SodaFallDriver::kButton, NodeKind::Button},
      {"finger", NodeKind::Any},
      {SodaFallDriver::kCup, NodeKind::Sprite},
      {"cupUp", NodeKind::Sprite},
      {"fallSprite", NodeKind::Sprite},
      {"ice0", NodeKind::Any},
      {"ice1", NodeKind::Any},
      {SodaFallDriver::kLastIce, NodeKind::Any},
      {"bg", NodeKind::Sprite}},
     {},
     {}},
    {"Soda/AddCreamLayer.csb",
     {{"finger", NodeKind::Any},
      {SodaAddCreamDriver::kShelf, NodeKind::Any},
      {"cupdec", NodeKind::Any},
      {"soda_cola0", NodeKind::Sprite},
      {"soda_cola1", NodeKind::Sprite},
      {SodaAddCreamDriver::kCream, NodeKind::Any},
      {SodaAddCreamDriver::kTool, NodeKind::Any},
      {SodaAddCreamDriver::kNext, NodeKind::Button},
      {"bg", NodeKind::Sprite}},
     {"showIcon", "hideIcon"},
     {}},
    {"Popcorn/DecorationLayer.csb",
     {{PopcornDecorationDriver::kContainer, NodeKind::Panel},
      {"finger", NodeKind::Any},
      {PopcornDecorationDriver::kTray, NodeKind::Any},
      {PopcornDecorationDriver::kNextStep, NodeKind::Button},
      {PopcornDecorationDriver::kReset, NodeKind::Button},
      {"bg_1", NodeKind::Any},
      {PopcornDecorationDriver::kBar, NodeKind::ScrollView},
      {"box", NodeKind::CheckBox},
      {"drink", NodeKind::CheckBox},
      {"candy", NodeKind::CheckBox},
      {PopcornDecorationDriver::kBoxPrint, NodeKind::Sprite},
      {PopcornDecorationDriver::kBox, NodeKind::Sprite},
      {"box_shadow", NodeKind::Sprite},
      {"coneIce", NodeKind::Any},
      {"bg", NodeKind::Sprite},
      {PopcornDecorationDriver::kLimit, NodeKind::Any},
      {PopcornDecorationDriver::kCup, NodeKind::Sprite},
      {"drink_cupUp", NodeKind::Sprite},
      {PopcornDecorationDriver::kDrink, NodeKind::Sprite},
      {PopcornDecorationDriver::kTapSpot, NodeKind::Any},
      {PopcornDecorationDriver::kBarBack, NodeKind::Button},
      {PopcornDecorationDriver::kBarOn, NodeKind::Button}},
     {"showIcon", "hideIcon"},
     {{"showIcon", PopcornDecorationDriver::kTray}, {"hideIcon", PopcornDecorationDriver::kTray}}},
    {"Soda/DecorationLayer.csb",
     {{SodaDecorationDriver::kBar, NodeKind::ScrollView},
      {SodaDecorationDriver::kCategories[0], NodeKind::CheckBox},
      {SodaDecorationDriver::kCategories[1], NodeKind::CheckBox},
      {SodaDecorationDriver::kCategories[2], NodeKind::CheckBox},
      {SodaDecorationDriver::kCategories[3], NodeKind::CheckBox},
      {SodaDecorationDriver::kCategories[4], NodeKind::CheckBox},
      {SodaDecorationDriver::kCategories[5], NodeKind::CheckBox},
      {"finger", NodeKind::Any},
      {SodaDecorationDriver::kStrip, NodeKind::Sprite},
      {SodaDecorationDriver::kNext, NodeKind::Button},
      {SodaDecorationDriver::kReset, NodeKind::Button},
      {SodaDecorationDriver::kCup, NodeKind::Any},
      {SodaDecorationDriver::kCupDesign, NodeKind::Sprite},
      {SodaDecorationDriver::kStraw, NodeKind::Sprite},
      {SodaDecorationDriver::kLid, NodeKind::Sprite},
      {SodaDecorationDriver::kLidPlaced, NodeKind::Sprite},
      {"lid1", NodeKind::Sprite},
      {SodaDecorationDriver::kLidTarget, NodeKind::Any},
      {"bg", NodeKind::Sprite},
      {"eatContainer", NodeKind::Widget},
      {SodaDecorationDriver::kCreamPlace, NodeKind::Any},
      {"soda_cola0", NodeKind::Sprite},
      {"soda_cola1", NodeKind::Sprite},
      {"down", NodeKind::Any},
      {"uiLayer", NodeKind::Any},
      {SodaDecorationDriver::kStrawFlight, NodeKind::Any},
      {"strawTempLayer", NodeKind::Any}},
     {"addLid", "decCup", "showIcon", "hideIcon"},
     {{"addLid", "bg"},
      {"addLid", SodaDecorationDriver::kCup},
      {"decCup", "bg"},
      {"decCup", SodaDecorationDriver::kCup}}},
};

// Pictures and sounds the code opens by name, outside any scene.
const std::vector<std::string> kCodeAssets = {
    "hand.png",
    // Eating and the photo.
    "PNG/eat.png",
    "biting.plist",
    "sound/eat 2.mp3",
    "sound/camera.mp3",
    "sound/ingredients_fly_in.mp3",
    "ui/ui_photo/photo_mask.png",
    "PNG/soda_make2/lidmask.png",
    "ui/mute/speaker_on.png",
    "ui/mute/speaker_off.png",
    "sound/general/pick_up.mp3",
    "sound/general/put_down.mp3",
    "sound/popcorn/cob_done.mp3",
    "fonts/ComicNeue-Bold.otf",
    "sound/general/button_general.mp3",
    "sound/general/ingredients_fly_in.mp3",
    "sound/general/pop_up_open.mp3",
    "sound/general/award stick_in.mp3",
    "sound/general/draw_success.mp3",
    "sound/start.mp3",
    "sound/bg/music MAKE-ML16.mp3",
    "sound/bg/start page.mp3",
    "sound/bg/ice cream soda.mp3",
    "PNG/popcorn_make_1/corn_fall.png",
    "PNG/popcorn_make_1/corn1.png",
    "PNG/popcorn_make_1/corn2.png",
    "PNG/popcorn_make_1/corn3.png",
    "PNG/popcorn_make_1/corn4.png",
    "PNG/popcorn_make_2/corn1.png",
    "sound/scrape_ice.mp3",
    "sound/Pouring juice.mp3",
    "sound/pour_ice.mp3",
    "particles/sodaBubble.plist",
    "PNG/iceCreamMask.png",
    "PNG/soda_make1/soda_machine0.png",
    "PNG/soda_make1/soda_machine1.png",
    "PNG/soda_make1/soda_machine2.png",
    "PNG/soda_make1/off.png",
    "sound/select.mp3",
    "PNG/popcorn_make_4dec/popcorn_normal.png",
    "PNG/popcorn_make_4dec/box1.png",
    "PNG/soda_make2/lidmask.png",
    "PNG/soda_make2/cup1.png",
    "PNG/soda_make3dec/sprinkles/Plist.plist",
    "ui/ui_dec/icon.png",
    "ui/decorate/no.png",
    "particles/decorateParticle.plist",
    "sound/choose.mp3",
    "sound/7.reset.mp3",
    "sound/other/category_selection_1.mp3",
    "sound/general/decoration_tap.mp3",
    "sound/general/decoration_others.mp3",
    "sound/general/decoration_sprinkle.mp3",
};

// The game's search paths over the built tree (GAME_ASSET_ROOT, set by the test runner).
class AssetTreeTest : public ::testing::Test {
protected:
    // The paths are folder names without a root, so BrokenTreeTest can switch the asset root
    // afterwards and leave them as they are. A name counts as found when either the studio folder
    // or the android folder holds it.
    void SetUp() override {
        kt::Director::getInstance()->reset();
        files->setSearchPaths({GAME_STUDIO_FOLDER, "android"});
    }
    // FileUtils and Director are shared instances, so what a test changed in them would otherwise
    // carry over into the next one.
    void TearDown() override {
        files->setSearchPaths({});
        kt::Director::getInstance()->reset();
    }

    // Every runtime scene file, as the game names it (relative to the export folder).
    std::vector<std::string> sceneFiles() const {
        // Collects the regular files under the studio folder, subfolders included, whose extension
        // is exactly .csb. Paths are made relative with forward slashes, so pop_ok.csb in the
        // popLayer folder becomes popLayer/pop_ok.csb, spelt as in kContracts. A studio folder
        // that does not exist makes the iterator throw, which fails the calling test; one without
        // scenes gives an empty list.
        std::vector<std::string> scenes;
        const fs::path studio = fs::path(files->getAssetRoot()) / GAME_STUDIO_FOLDER;
        for (const auto& entry : fs::recursive_directory_iterator(studio))
            if (entry.is_regular_file() && entry.path().extension() == ".csb")
                scenes.push_back(fs::relative(entry.path(), studio).generic_string());
        // Directory iteration has no fixed order, so sorting keeps the failure list the same from
        // run to run.
        std::sort(scenes.begin(), scenes.end());
        return scenes;
    }

    kt::FileUtils* files = kt::FileUtils::getInstance();
};

// Goes by the scenes on disk rather than the rows of kContracts, so a newly exported scene is
// covered with no edit here. An empty result from checkSceneReferences means the scene passed.
TEST_F(AssetTreeTest, EverySceneReadsCleanlyAndFindsEverythingItNames) {
    const auto scenes = sceneFiles();
    // Without this check an empty tree would pass, since the loop below would have nothing to look
    // at.
    ASSERT_FALSE(scenes.empty()) << "no scene in " << files->getAssetRoot();
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        // ADD_FAILURE records the problem and carries on, so one run lists the problems of all
        // scenes instead of stopping at the first.
        for (const std::string& problem : checkSceneReferences(scene)) ADD_FAILURE() << problem;
    }
}

// Checks in both directions. Rows against scenes finds a node, kind, animation or key frame that a
// scene has lost; scenes against rows finds a scene added without a row.
TEST_F(AssetTreeTest, EachScreensSceneHasWhatItsCodeUses) {
    for (const SceneContract& contract : kContracts) {
        SCOPED_TRACE(contract.file);
        for (const std::string& problem : checkSceneContract(contract)) ADD_FAILURE() << problem;
    }
    // Every scene file has its row, so no screen's scene goes unchecked.
    for (const std::string& scene : sceneFiles()) {
        // Names must match in full, folder included: a row for Popcorn/EatLayer.csb does not cover
        // Soda/EatLayer.csb.
        const bool listed = std::any_of(kContracts.begin(), kContracts.end(),
                                        [&](const SceneContract& c) { return c.file == scene; });
        EXPECT_TRUE(listed) << scene << " has no row in kContracts";
    }
}

// Looks the names up through the search paths from SetUp, so they are written relative to those
// folders, with their spaces kept.
TEST_F(AssetTreeTest, TheAssetsTheCodeOpensByNameExist) {
    for (const std::string& name : kCodeAssets) EXPECT_TRUE(files->isFileExist(name)) << name;
}

// A small broken tree (written by the test) as GAME_ASSET_ROOT would point at.
class BrokenTreeTest : public AssetTreeTest {
protected:
    // The order matters. The real root is saved while it is still in force, because the copy below
    // reads from it, and the switch to the scratch root comes last, when the tree is ready.
    void SetUp() override {
        AssetTreeTest::SetUp();
        savedRoot = files->getAssetRoot();
        // The process id keeps test processes that run at the same time out of each other's
        // folders: process 4321 uses kt_broken_assets_4321.
        root = fs::temp_directory_path() / ("kt_broken_assets_" + std::to_string(::getpid()));
        // Clears what a run that ended without TearDown may have left under the same process id.
        fs::remove_all(root);
        fs::create_directories(root / GAME_STUDIO_FOLDER / "popLayer");
        // The real ui pictures are copied so that the good references in a test scene resolve. No
        // sound folder is copied, so a path under sound/ has no file in this tree.
        fs::copy(fs::path(savedRoot) / GAME_STUDIO_FOLDER / "ui", root / GAME_STUDIO_FOLDER / "ui",
                 fs::copy_options::recursive);
        files->setAssetRoot(root.string());
    }
    // Undoes SetUp in reverse. The root is put back before the scratch folder is deleted, so the
    // shared FileUtils does not point at a folder that is gone.
    void TearDown() override {
        files->setAssetRoot(savedRoot);
        fs::remove_all(root);
        AssetTreeTest::TearDown();
    }
    // Takes a name relative to the studio folder and replaces a file already there. The folder
    // must exist, since opening a stream does not create it; SetUp makes popLayer for this. The
    // stream is a temporary, so the file is flushed and closed by the end of the statement, before
    // the test reads it.
    void write(const std::string& name, const std::string& content) {
        std::ofstream(root / GAME_STUDIO_FOLDER / name, std::ios::binary) << content;
    }

    fs::path root;
    // Needed to restore the real tree and to read intact files from it while the scratch root is
    // in force.
    std::string savedRoot;
};

// The five faults are split between the two checkers. The missing picture and sound show from the
// scene alone, so checkSceneReferences has to report them; the wrong name, wrong kind and absent
// animation show only against a row of kContracts, so they fall to checkSceneContract.
TEST_F(BrokenTreeTest, ABrokenSceneIsCaught) {
    // The yes/no dialog with a misspelt node, a text turned into a sprite, a missing picture,
    // a missing sound and no "out" animation.
    write("popLayer/pop_yesno.csb", R"({"format": "kt-scene", "version": 1,
      "animations": [{"name": "in", "start": 0, "end": 10}],
      "root": {"type": "Node", "children": [
        {"type": "Button", "name": "btn_yes", "normal": "ui/buttons/btn_yes.png"},
        {"type": "Button", "name": "btn_No", "normal": "ui/buttons/btn_no.png"},
        {"type": "Sprite", "name": "pop_Text", "image": "ui/pop/missing.png"},
        {"type": "ImageView", "name": "popup_bg", "image": "ui/pop/popup_bg.png"},
        {"type": "ImageView", "name": "pop_picture", "image": "ui/pop/pic_house.png"},
        {"type": "Node", "name": "showAudio", "children": [
          {"type": "Audio", "file": "sound/general/nothing.mp3"}]}]}})");
    const std::vector<std::string> references = checkSceneReferences("popLayer/pop_yesno.csb");
    // Matches by substring, so the wording around the quoted part may change without breaking the
    // test.
    auto mentions = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(mentions(references, "ui/pop/missing.png"));
    EXPECT_TRUE(mentions(references, "sound/general/nothing.mp3"));

    // Index 1 is the row of the file written above. A row inserted ahead of it would shift the
    // index and check a different scene.
    const std::vector<std::string> contract = checkSceneContract(kContracts[1]);
    // The scene has btn_No, so this also shows that node names are compared with regard to case.
    EXPECT_TRUE(mentions(contract, "no node \"btn_no\""));
    EXPECT_TRUE(mentions(contract, "\"pop_Text\" is not a text"));
    EXPECT_TRUE(mentions(contract, "no animation \"out\""));
    // The exact count shows that the rest of the row is accepted: the ImageView popup_bg passes as
    // a Widget, and showAudio passes as a Sound although it is a plain Node with an Audio child.
    // The missing picture adds no contract problem either.
    EXPECT_EQ(contract.size(), 3u);
}

// A damaged scene has to be reported once and must not yield a partly built tree.
TEST_F(BrokenTreeTest, ACorruptedSceneLogsOneLineAndGivesNothing) {
    // Reads through savedRoot because the active root is the scratch tree, which has no pop_ok.csb
    // until the write below.
    const std::string good = [&] {
        std::ifstream in(fs::path(savedRoot) / GAME_STUDIO_FOLDER / "popLayer/pop_ok.csb",
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // A file that failed to open would read as an empty string, and half of that would not be a
    // cut-off scene, so the test stops here in that case.
    ASSERT_GT(good.size(), 100u);
    write("popLayer/pop_ok.csb", good.substr(0, good.size() / 2));  // cut off half way
    std::vector<std::string> lines;
    // Installed just before the load, so the lines counted come from this one call. Each view is
    // copied into a string, since the text behind it need not outlive the call.
    kt::setLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    kt::Node* node = kt::SceneReader::createNodeWithFile("popLayer/pop_ok.csb");
    // Taken out before the checks, because a failing ASSERT returns at once and the sink would
    // then hold a reference to the destroyed lines.
    kt::setLogSink(nullptr);
    EXPECT_EQ(node, nullptr);
    // ASSERT rather than EXPECT, since the next check reads lines[0], which does not exist if
    // nothing was logged.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("popLayer/pop_ok.csb"), std::string::npos);
}

}  // namespace
