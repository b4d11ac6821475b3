// The stage map file read into the object tree and written back, the loading progress it
// drives, and the registration of the visible objects in the render groups.

#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/mfc/CStdioFile.h"
#include "render/CBoneManager.h"
#include "render/CCamera.h"
#include "render/CFieldLoader.h"
#include "render/CPartsRenderer.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace field_test;

namespace {

// This call runs while globals are being set up, before the tests start, which is how the
// environment is already registered when they run. GoogleTest takes ownership of the object, so
// the pointer must not be deleted; it exists only to give the call a place at namespace scope.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

const std::string kStage = TARVIN_FIXTURES "/world/stage.map";

// The tree, the message list, the loader flags and the progress ratio are process-wide, so state
// would leak from test to test. The fixture therefore resets before a test and clears again after
// it.
class StageMapTest : public ::testing::Test {
protected:
    // The map loader tells the scene manager which map it read; built once here, as in the
    // game (its first start shows the splash and runs the model loader).
    static void SetUpTestSuite() { CSceneManager::GetInstance()->WaitForLoaders(); }

    void SetUp() override
    {
        ResetGameSingletons();
        ResetWorld();
        // Added after both resets, so the tests start with this one-unit box definition in place.
        AddDefine("box", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
    }
    void TearDown() override
    {
        // ProgressIsLeftAloneOutsideTheStageLoaderOrBesideTheModelLoader ends with both flags
        // still TRUE and relies on these two calls to keep later tests from seeing a running
        // loader.
        CGeneral::GetInstance()->SetStageLoaderRunning(FALSE);
        CGeneral::GetInstance()->SetModelLoaderRunning(FALSE);
        ResetWorld();
    }

    // Writes the tree to the path and returns the bytes that reached the disk. The file has to be
    // closed before it is read back, or buffered text could be absent. modeCreate empties an
    // existing file, so a path can be reused. The checks are EXPECT because a fatal ASSERT cannot
    // be used in a function that returns a value.
    std::string Save(const std::string& path)
    {
        CStdioFile file;
        EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        root->SaveObject(file);
        EXPECT_TRUE(file.Close());
        return ReadBytes(path);
    }

    // Compares whole lines, not parts of them, so a test has to spell out the complete message.
    bool HasMessage(const std::string& text) const
    {
        const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
        for (int i = 0; i < messages.GetSize(); ++i) {
            if (text == messages[i].GetString())
                return true;
        }
        return false;
    }

    // Copies the list as it stands now. AddedMessageLines answers a different question: a line
    // raised in three frames shows up there three times but only once here.
    static std::vector<std::string> MessageLinesNow()
    {
        std::vector<std::string> lines;
        const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
        for (int i = 0; i < messages.GetSize(); ++i)
            lines.emplace_back(messages[i].GetString());
        return lines;
    }

    // Fetched when the test object is built, before SetUp runs, and used until the test ends. The
    // resets must therefore empty this root and not replace it.
    CCompositeField* root = CCompositeField::GetInstance();
};

// The instance names of a map text, line by line.
std::vector<std::string> NamesOf(const std::string& text)
{
    std::vector<std::string> names;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t open = line.find('"');
        // Takes what stands between the first two quotes. In a line starting [Profile], "a", the
        // quotes are at 11 and 13, so one character from 12 is kept. A line without quotes comes
        // back whole: open + 1 wraps to 0 and the length wraps to npos. The '\r' that getline
        // leaves at the end lies outside the quotes.
        names.push_back(line.substr(open + 1, line.find('"', open + 1) - open - 1));
    }
    return names;
}

// In the expected text the root's own objects stand before the first bar and its two children
// follow in braces. The second save is compared with the first save and not with the fixture,
// because the fixture has blank lines that a save does not write.
TEST_F(StageMapTest, LoadSaveLoadSaveGivesTheSameText)
{
    // The progress ratio moves only while the stage loader is marked as running; without this flag
    // the check for 1.0 below would fail.
    CGeneral::GetInstance()->SetStageLoaderRunning(TRUE);
    root->LoadObjectFile(kStage.c_str());
    CGeneral::GetInstance()->SetStageLoaderRunning(FALSE);

    // Blank lines are no objects; the rest are filed by the split at x = 3.6.
    EXPECT_EQ("{@temp,e|{a,床}|{c,d}}", Describe(root));
    EXPECT_EQ(kStage, std::string(CSceneManager::GetInstance()->GetMapFile()));
    // Every line was a step, blank ones too.
    EXPECT_FLOAT_EQ(1.0f, CFieldLoader::GetInstance()->GetRatio());
    ASSERT_NE(nullptr, root->FindObject("床"));
    EXPECT_EQ("wood.bmp", std::string(root->FindObject("d")->GetStoredTexture()));

    TempFolder folder;
    const std::string first = Save(folder.path + "/first.map");
    // The file's order, whichever node holds each object ("@temp" too: it was read from the
    // file), CRLF lines.
    EXPECT_EQ((std::vector<std::string>{"a", "床", "@temp", "e", "c", "d"}), NamesOf(first));
    EXPECT_EQ(0u, first.find("[Profile], \"a\", \"box\", [Position], "));
    size_t lines = 0;
    // Walks from one '\n' to the next and looks at the byte before it. Six line ends for six names
    // also show that no blank line was written.
    for (size_t at = first.find('\n'); at != std::string::npos; at = first.find('\n', at + 1)) {
        EXPECT_EQ('\r', first[at - 1]);
        ++lines;
    }
    EXPECT_EQ(6u, lines);

    root->LoadObjectFile((folder.path + "/first.map").c_str());
    EXPECT_EQ("{@temp,e|{a,床}|{c,d}}", Describe(root));
    EXPECT_EQ(first, Save(folder.path + "/second.map"));
}

// Adds nothing between the lines, so they must still carry their own CR LF.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

TEST_F(StageMapTest, TheSampleMapInAnyLineOrderIsWrittenBackInThatOrder)
{
    // Stage 1 of the sample with its definitions, so that the tree splits it as the game does.
    ResetWorld();
    CObjPartsManager* defines = CObjPartsManager::GetInstance();
    defines->LoadScenarioDefine(TARVIN_DATA "/sample/scenario_obj_define.txt");
    defines->LoadStageDefine(TARVIN_DATA "/sample/stage1/obj_define.txt");
    const std::vector<std::string> shipped = CrLfLinesOf(ReadBytes(TARVIN_DATA "/sample/stage1/stage.map"));
    ASSERT_GT(shipped.size(), 40u);

    std::vector<std::string> reversed(shipped.rbegin(), shipped.rend());
    std::vector<std::string> shuffled = shipped;
    // The fixed seed gives the same generator output in each run, so a failure can be repeated.
    // How std::shuffle uses that output is up to the standard library, so the order itself may
    // differ between toolchains.
    std::mt19937 random(55);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    };
    const Case cases[] = {{"as shipped", shipped}, {"reversed", reversed}, {"shuffled", shuffled}};
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.path + "/" + c.what + ".map";
        WriteBytes(path, Joined(c.lines));
        root->LoadObjectFile(path.c_str());
        // With everything in a single node, the walk would have no reason to differ from the file
        // order, and the comparison below would prove nothing.
        ASSERT_NE(nullptr, root->GetFirstChild()) << "the map was not split";
        std::vector<CObjParts*> walked;
        root->CollectAllObjects(walked);
        std::string walkedNames;
        for (const CObjParts* object : walked)
            walkedNames += std::string(object->GetName()) + " ";
        // Built like walkedNames, with a blank after each name, so the two strings can be compared
        // whole. The check below works both ways: the orders must agree for the shipped map and
        // must differ for the other two, which rules out a save that merely follows the walk.
        std::string fileNames;
        for (const std::string& name : NamesOf(Joined(c.lines)))
            fileNames += name + " ";
        // The shipped map is in the order of the tree's walk; the others are not.
        EXPECT_EQ(c.lines == shipped, walkedNames == fileNames) << walkedNames;

        const std::string once = Save(folder.path + "/once.map");
        EXPECT_TRUE(once == Joined(c.lines)) << once;
        // Loads what was just saved, so the second save shows that the order survives a full round
        // trip. once.map is overwritten in the next case.
        root->LoadObjectFile((folder.path + "/once.map").c_str());
        EXPECT_TRUE(once == Save(folder.path + "/twice.map"));
    }
}

// A line without its "[Profile]" group places nothing (it was an object of no definition,
// never drawn and named every frame) and is named with its number; random bytes are one line.
TEST_F(StageMapTest, LinesWithoutAProfilePlaceNothingAndAreNamed)
{
    TempFolder folder;
    const std::string path = folder.path + "/partly.map";
    WriteBytes(path, "[Profile], \"a\", \"box\", [Position], 0, 0, 0, \r\n"
                     "[Position], 5, 5, 5, \r\n"
                     "\r\n"
                     "[Profile], \"c\", \"box\", [Position], 9, 0, 9, \r\n");
    CGeneral::GetInstance()->ForgetReportedOnce();
    AddedMessageLines added;
    root->LoadObjectFile(path.c_str());
    std::vector<CObjParts*> objects;
    root->CollectAllObjects(objects);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_NE(root->FindObject("a"), nullptr);
    EXPECT_NE(root->FindObject("c"), nullptr);
    EXPECT_EQ(added.Lines(), std::vector<std::string>{"Map line not usable : partly.map line 2 : no [Profile]"});

    std::string noise;
    uint32_t x = 7;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so the start value 7 gives the same bytes in each
        // run. The top byte is used because the low bits of such a generator repeat after a short
        // cycle. First step: 7 becomes 3429651764, whose top byte is 204.
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(x >> 24));
    }
    const std::string random = folder.path + "/random.map";
    WriteBytes(random, noise);
    // Drops the message from the first map, so the count of 1 belongs to the random file alone.
    added.Clear();
    root->LoadObjectFile(random.c_str());
    // The two objects of the previous map are gone as well: a load replaces the tree even when it
    // places nothing.
    EXPECT_EQ(Describe(root), "{}");
    ASSERT_EQ(added.Count(), 1);
    // rfind with position 0 can match only at the start, so this is a prefix test. The reason at
    // the end of the message is left open.
    EXPECT_EQ(added.Lines()[0].rfind("Map not usable : random.map : ", 0), 0u) << added.Lines()[0];
}

// A map that ends inside a line (saved or copied in part) names that line; the line still
// places what it holds. A last line without a line end that ends as written lines do, or one
// a hand kept without its ",", says nothing.
TEST_F(StageMapTest, AMapCutShortNamesItsLastLine)
{
    const std::string first = "[Profile], \"a\", \"box\", [Position], 0, 0, 0, \r\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    // Each text starts with the same good line, so two objects are expected throughout, even where
    // the cut falls inside the name and no definition name follows. The third text has no line end
    // but closes with a comma and blank as saved lines do; the fourth lacks that comma but has its
    // line end.
    const Case cases[] = {
        {"cut inside its last line", first + "[Profile], \"c\", \"box\", [Position], 9, 0", {"Map line not usable : cut.map line 2 : cut short"}},
        {"cut inside a quoted name", first + "[Profile], \"c", {"Map line not usable : cut.map line 2 : cut short"}},
        {"no line end after a whole line", first + "[Profile], \"c\", \"box\", [Position], 9, 0, 9, ", {}},
        {"a whole file", first + "[Profile], \"c\", \"box\", [Position], 9, 0, 9\r\n", {}},
    };
    TempFolder folder;
    const std::string path = folder.path + "/cut.map";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.text);
        // The first two cases expect the very same message for the same file name, so what was
        // reported for one case must not silence the next.
        CGeneral::GetInstance()->ForgetReportedOnce();
        AddedMessageLines added;
        root->LoadObjectFile(path.c_str());
        EXPECT_EQ(added.Lines(), c.lines);
        std::vector<CObjParts*> objects;
        root->CollectAllObjects(objects);
        EXPECT_EQ(objects.size(), 2u);
        EXPECT_NE(root->FindObject("a"), nullptr);
    }
}

TEST_F(StageMapTest, AMissingMapLeavesAnEmptyTreeAndIsRemembered)
{
    // An object placed beforehand shows that the failed load still empties the tree, instead of
    // leaving the old stage standing.
    Add("old", "box", 0, 0, 0);
    root->LoadObjectFile("/nonexistent/folder/stage.map");
    EXPECT_EQ("{}", Describe(root));
    EXPECT_EQ("(0 0 0)+(1024 1024 1024)", Box(root));
    EXPECT_EQ("/nonexistent/folder/stage.map", std::string(CSceneManager::GetInstance()->GetMapFile()));
}

TEST_F(StageMapTest, ProgressIsLeftAloneOutsideTheStageLoaderOrBesideTheModelLoader)
{
    CFieldLoader* loader = CFieldLoader::GetInstance();
    // A value that is neither the start nor the end of the progress, so any step taken by the
    // loads below would show.
    loader->SetRatio(0.25f);
    root->LoadObjectFile(kStage.c_str());
    EXPECT_FLOAT_EQ(0.25f, loader->GetRatio());
    EXPECT_FALSE(HasMessage("thread conflict. CCompositeField::LoadObject()"));

    CGeneral::GetInstance()->SetStageLoaderRunning(TRUE);
    CGeneral::GetInstance()->SetModelLoaderRunning(TRUE);
    root->LoadObjectFile(kStage.c_str());
    EXPECT_FLOAT_EQ(0.25f, loader->GetRatio());
    EXPECT_TRUE(HasMessage("thread conflict. CCompositeField::LoadObject()"));
    EXPECT_EQ("{@temp,e|{a,床}|{c,d}}", Describe(root));   // loaded all the same
}

// --- Drawing registration.

class RenderGroupTest : public StageMapTest {
protected:
    // The base SetUp comes first because it resets the singletons; the camera is placed after
    // that. UpdateView has to follow the new eye and target for the view to match them.
    void SetUp() override
    {
        StageMapTest::SetUp();
        CCamera* camera = CCamera::GetInstance();
        camera->SetEye(CDoubleVector(2, 1.5, -6));
        camera->SetLookAt(CDoubleVector(2, 1, 2));
        camera->UpdateView();
        CPartsRenderer::GetInstance()->RemoveAll();
    }
    void TearDown() override
    {
        CPartsRenderer::GetInstance()->RemoveAll();
        StageMapTest::TearDown();
    }
};

// Adds up the instances inside the groups. One group holding three objects counts as 3, where the
// array's own size would give 1.
size_t Count(const CPartsRenderer::GroupArray& groups)
{
    size_t n = 0;
    for (const TPartsDesc& group : groups)
        n += group.instances.size();
    return n;
}

TEST_F(RenderGroupTest, EachObjectJoinsExactlyOneGroup)
{
    struct Row {
        const char* what;
        bool additive, translucent, sorted, backlight;
        float alpha;
        const char* group;
    };
    // Together the rows fix an order of precedence: additive first, then translucent or an alpha
    // other than 1, then sorted, then backlight, and otherwise the lighting mode. An alpha of
    // 1.0001 still counts as 1, while 0.5 makes even a sorted object translucent.
    const Row rows[] = {
        {"plain: by lighting mode", false, false, false, false, 1.0f, "mode"},
        {"backlight lit: field opaque", false, false, false, true, 1.0f, "fieldOpaque"},
        {"sorted", false, false, true, false, 1.0f, "sorted"},
        {"sorted and backlight lit: sorted", false, false, true, true, 1.0f, "sorted"},
        {"translucent", false, true, false, false, 1.0f, "translucent"},
        {"translucent and sorted: translucent", false, true, true, true, 1.0f, "translucent"},
        {"alpha not 1: translucent", false, false, false, false, 0.5f, "translucent"},
        {"alpha 1 within the tolerance: by mode", false, false, false, false, 1.0001f, "mode"},
        {"alpha not 1, sorted: translucent", false, false, true, false, 0.5f, "translucent"},
        {"additive", true, false, false, false, 1.0f, "additive"},
        {"additive beats everything", true, true, true, true, 0.5f, "additive"},
    };
    CPartsRenderer* groups = CPartsRenderer::GetInstance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        root->RemoveAll();
        groups->RemoveAll();
        std::string more;
        // Sorted has no switch of its own in this text: the row gets it through the texture,
        // glass.dds or wall.bmp. In [VisibleEx] the first flag is the translucent one and the last
        // the additive one.
        more += row.sorted ? "[Material], \"glass.dds\", " : "[Material], \"wall.bmp\", ";
        more += std::string("[VisibleEx], ") + (row.translucent ? "TRUE" : "FALSE") + ", TRUE, FALSE, 1, 1, 1, " +
                (row.additive ? "TRUE" : "FALSE") + ", ";
        CFurniture* object = Add("o", "floor/4x4", 0, 0, 0, more);
        object->SetAlpha(row.alpha);
        if (row.backlight)
            object->GetBacklight() = CBacklightParameter(1.0f, 0.5f, 0.5f, 0.5f, 1.0f);
        // Without a resolved piece the renderer would keep nothing, and every count below would be
        // 0 for the wrong reason.
        ASSERT_NE(TPartsNode::kNoParts, object->GetPartsId());

        root->ClearCounters();
        root->Render();
        // Lit and coloured groups are summed, since which of them takes the piece depends on its
        // own lighting mode, which this test leaves open.
        const size_t mode = Count(groups->GetLitFieldGroups()) + Count(groups->GetColoredFieldGroups());
        const size_t found[] = {mode,
                                Count(groups->GetFieldOpaqueGroups()),
                                groups->GetSorted().size(),
                                groups->GetTranslucent().size(),
                                Count(groups->GetAdditiveGroups()),
                                Count(groups->GetOpaqueGroups()) + Count(groups->GetDirectionalGroups())};
        // Runs parallel to found, so both must keep the same order. No row names "other", so that
        // count has to be 0 each time.
        const char* names[] = {"mode", "fieldOpaque", "sorted", "translucent", "additive", "other"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(std::string(names[i]) == row.group ? 1u : 0u, found[i]) << names[i];
        EXPECT_EQ(1, root->GetCounter(CCompositeField::kObjectsDrawn));
        EXPECT_EQ(1, root->GetCounter(CCompositeField::kNodesDrawn));
    }
}

TEST_F(RenderGroupTest, TheCopyCarriesTheSquaredEyeDistanceAndAnUnresolvedModelIsReported)
{
    // A usable model list: without one, its own line stands for every model missing.
    const std::string list = ProgramFolderEnvironment::Folder() + "/usable_modelz.txt";
    WriteBytes(list, "1, \"box\", \"box.x\"\r\n");
    CBoneManager::GetInstance()->CheckModelList(list.c_str());
    CFurniture* piece = Add("piece", "floor/4x4", 0, 0, 0);
    Add("model", "box", 4, 0, 0);
    Add("hidden", "floor/4x4", 8, 0, 0)->SetVisible(FALSE);
    root->Render();
    const CPartsRenderer* groups = CPartsRenderer::GetInstance();
    std::vector<TPartsNode> nodes;
    for (const auto* list : {&groups->GetLitFieldGroups(), &groups->GetColoredFieldGroups()})
        for (const TPartsDesc& group : *list)
            nodes.insert(nodes.end(), group.instances.begin(), group.instances.end());
    // The unresolved model is handed over all the same; the renderer has no piece to keep
    // for it, so only its message shows.
    EXPECT_TRUE(HasMessage("Invalid Data : model (box) [collision_box:]"));
    EXPECT_FALSE(HasMessage("Invalid Data : piece (floor/4x4) [floor/4x4:]"));
    // The piece and the unresolved model count as drawn, the hidden object does not.
    EXPECT_EQ(2, root->GetCounter(CCompositeField::kObjectsDrawn));
    bool seen = false;
    for (const TPartsNode& node : nodes) {
        // The hidden object uses the same model, so it would pass this filter too if it had been
        // registered, and its distance would then fail the check. The seen flag catches the
        // opposite case, where no instance matches and the loop checks nothing.
        if (node.wPartsId != piece->GetPartsId())
            continue;
        seen = true;
        const double d = DoubleVectorDistanceSq(CCamera::GetInstance()->GetEye(), piece->GetCollisionCenter());
        EXPECT_FLOAT_EQ(static_cast<float>(d), node.fDistance);
    }
    EXPECT_TRUE(seen);
}

// The near boxes form a grid of 8 columns and 5 rows, half a unit apart; i / 8 is an integer
// division, so number 39 stands at x 3.5, z 2. The far boxes stand at x 900 to 919, z -900, behind
// a camera that looks along +z.
TEST_F(RenderGroupTest, ObjectsWithoutAModelMakeOneLineADefinitionCountedOverTheWholeMap)
{
    const std::string list = ProgramFolderEnvironment::Folder() + "/usable_modelz.txt";
    WriteBytes(list, "1, \"box\", \"box.x\"\r\n");
    CBoneManager::GetInstance()->CheckModelList(list.c_str());
    AddDefine("post", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
    CCheat::GetInstance()->SetValue(CheatId::VISIBLEFIELDCONPOSITELEVEL, 3);
    // 40 boxes in view in a row, 20 more far behind the eye; one post alone in view.
    for (int i = 0; i < 40; ++i)
        Add(("near" + std::to_string(i)).c_str(), "box", 0.5 * (i % 8), 0, 0.5 * (i / 8));
    for (int i = 0; i < 20; ++i)
        Add(("far" + std::to_string(i)).c_str(), "box", 900 + i, 0, -900);
    Add("lonely", "post", 3, 0, 3);
    Add("piece", "floor/4x4", 0, 0, 0);
    root->Rebuild();

    CGeneral::GetInstance()->RemoveAllMessages();
    const AddedMessageLines added;
    for (int frame = 0; frame < 3; ++frame) {
        // Empties the groups before each pass, so instances from the last frame do not pile up.
        CPartsRenderer::GetInstance()->RemoveAll();
        root->Render();
    }
    // The 60 is 40 near boxes plus 20 out of view. A definition with a single object is reported
    // by that object's name instead of a count, and the floor piece, which resolves, gets no line.
    const std::vector<std::string> frame = {"Invalid Data : 60 objects of box [collision_box:]",
                                            "Invalid Data : lonely (post) [collision_box:]"};
    // Three frames add both lines each time, six in all, while the message list still holds just
    // the two.
    EXPECT_EQ(added.Lines(), (std::vector<std::string>{frame[0], frame[1], frame[0], frame[1], frame[0], frame[1]}));
    EXPECT_EQ(MessageLinesNow(), frame);

    // Only the far boxes in view: the same line, counted over the map.
    CCamera* camera = CCamera::GetInstance();
    camera->SetEye(CDoubleVector(910, 1.5, -890));
    camera->SetLookAt(CDoubleVector(910, 1, -900));
    camera->UpdateView();
    CPartsRenderer::GetInstance()->RemoveAll();
    // Marks where the last render's messages begin. The post is out of view now, so its line must
    // be absent.
    const int before = added.Count();
    root->Render();
    EXPECT_EQ(added.Since(before), std::vector<std::string>{frame[0]});
}

// Counts calls instead of drawing, which makes it visible whether the tree reached the entity's
// node.
class DrawnEntity : public TestEntity {
public:
    using TestEntity::TestEntity;
    void Render() override { ++renders; }
    int renders = 0;
};

TEST_F(RenderGroupTest, NodesOutOfViewAreSkippedWithTheirEntities)
{
    CCheat::GetInstance()->SetValue(CheatId::VISIBLEFIELDCONPOSITELEVEL, 1);
    Add("front", "floor/4x4", 0, 0, 0);
    Add("behind", "floor/4x4", 900, 0, 900);
    root->Rebuild();
    // The rest depends on this split: one object in each child and none in the root, so that one
    // child can be skipped as a whole.
    ASSERT_EQ("{|{front}|{behind}}", Describe(root));
    DrawnEntity seen("seen", CDoubleVector(2, 2, 2));
    DrawnEntity unseen("unseen", CDoubleVector(950, 2, 950));
    // Registered after the split, when there are two children to tell apart: one entity stands
    // near each object.
    seen.RegisterInField();
    unseen.RegisterInField();
    // Look away from the far corner.
    CCamera* camera = CCamera::GetInstance();
    // From (100, 100) towards (0, 0) the view runs down both axes, while the far object lies 800
    // further up both, straight behind the eye. The camera from SetUp would not do: it looks along
    // +z, only about 45 degrees away from that corner.
    camera->SetEye(CDoubleVector(100, 1.5, 100));
    camera->SetLookAt(CDoubleVector(0, 1, 0));
    camera->UpdateView();
    root->ClearCounters();
    root->Render();
    EXPECT_EQ(1, seen.renders);
    EXPECT_EQ(0, unseen.renders);
    EXPECT_EQ(2, root->GetCounter(CCompositeField::kNodesDrawn));   // the root and one child
    EXPECT_EQ(1, root->GetCounter(CCompositeField::kObjectsDrawn));
}

}  // namespace
