// The "Invalid Data" lines of the placed objects drawn without a model: the lines each frame
// adds through every kind of change to the map, the view and the models, and that the map is
// not walked again while nothing changed.

#include "engine/CGeneral.h"
#include "render/CBoneManager.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CInvalidDataLines.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace field_test;

namespace {

// Drives the drawing of a small map through a series of changes and compares the message lines of
// every frame with a plain reference. The fixture resets the shared singletons and sets up two
// definitions without a model read; Frame() renders the map and returns the lines that drawing
// added. LinesOfTheWholeWalk() works out the same lines from the map's present state, keeping
// nothing between calls. The first test checks both against hand-written lines, the second
// compares them over a random run of changes, and the third counts how often the map's table is
// built again.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The model reported for "box", although SetUp sets no model name on that definition; LoadModel()
// must use this same name for the boxes to find their piece.
constexpr const char* kBoxModel = "collision_box:";
// Set on "post" in SetUp, so that the two definitions name different models and one can be read
// while the other stays missing.
constexpr const char* kPostModel = "post_model:";

// Every test works on process-wide singletons, so the fixture clears them on both sides of a test:
// a piece or an object left over would change the next test's counts.
class UndrawnObjectReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSingletons();
        ResetWorld();
        CPartsManager::GetInstance()->RemoveAll();
        // A usable model list: without one, its own line stands for every model missing.
        const std::string list = ProgramFolderEnvironment::Folder() + "/usable_modelz.txt";
        WriteBytes(list, "1, \"box\", \"box.x\"\r\n");
        CBoneManager::GetInstance()->CheckModelList(list.c_str());
        AddDefine("box", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
        AddDefine("post", CDoubleVector(0, 0, 0), CDoubleVector(0.5, 1, 0.5))->SetModelName(kPostModel);
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEFIELDCONPOSITELEVEL, 3);
        LookAtTheNearRow();
        CPartsRenderer::GetInstance()->RemoveAll();
    }
    void TearDown() override
    {
        CPartsRenderer::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        ResetWorld();
        ResetGameSingletons();
    }

    // The view is updated last, once both the eye and the point looked at are set, so that no view
    // is made from one new and one old point.
    static void Look(const CDoubleVector& eye, const CDoubleVector& at)
    {
        CCamera* camera = CCamera::GetInstance();
        camera->SetEye(eye);
        camera->SetLookAt(at);
        camera->UpdateView();
    }
    // Faces +z towards the boxes placed around the origin.
    static void LookAtTheNearRow() { Look(CDoubleVector(2, 1.5, -6), CDoubleVector(2, 1, 2)); }
    // Faces -z from z = -890 towards the boxes at x = 900 to 910, z = -900.
    static void LookAtTheFarCorner() { Look(CDoubleVector(910, 1.5, -890), CDoubleVector(910, 1, -900)); }
    // The same eye as for the near row, turned to face -z, which leaves the row behind it.
    static void LookAway() { Look(CDoubleVector(2, 1.5, -6), CDoubleVector(2, 1, -20)); }

    // One frame's drawing: the lines it added.
    std::vector<std::string> Frame()
    {
        // Drops what the previous frame left in the renderer, so that repeated frames start alike.
        CPartsRenderer::GetInstance()->RemoveAll();
        // Made before the drawing starts, so that lines from earlier frames stay out of the
        // result.
        const AddedMessageLines added;
        root->Render();
        return added.Lines();
    }

    // A model file read: the piece appears and the placed objects look their models up again,
    // as the editors do after the model list was read again.
    void LoadModel(const char* model)
    {
        CPartsManager::GetInstance()->AddMeshParts(model, {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        // The piece has to be there before the reset, since the reset is where the objects look it
        // up; filing them anew comes after that.
        root->ResetAllObjects();
        root->RelocateAllObjects();
    }

    // Moved as the editor moves an object: placed anew, then filed where it now stands.
    void Move(CObjParts* object, double x, double y, double z)
    {
        // The position goes first: filing before it would put the object under the place it is
        // leaving.
        object->SetPosition(CDoubleVector(x, y, z));
        root->RelocateObject(object);
    }

    // Fetched when the fixture is constructed, which is before SetUp runs, so the resets there
    // must leave this instance in place.
    CCompositeField* root = CCompositeField::GetInstance();
};

// The lines the report gave when it walked the whole map at each frame: the drawing walk's
// objects in view without a piece, noted by definition name in the order met (the model their
// definition names taken from the first); each name seen counted over the whole map by name,
// one line a name in the order the whole walk first met it; the names that found no definition
// in one line after them.
std::vector<std::string> LinesOfTheWholeWalk()
{
    if (CBoneManager::GetInstance()->IsListUnusable() || CObjPartsManager::GetInstance()->IsDefineFileUnusable())
        return {};
    // Holds each definition name once, with the model of the first object met. Its order does not
    // reach the result: the lines follow the second pass below. The order of the missing names
    // does, as they are passed on as they stand.
    std::vector<std::pair<CString, CString>> seen;
    std::vector<CString> missing;
    // A std::function rather than auto, because the lambda calls itself through the captured name.
    const std::function<void(const CCompositeField*)> walk = [&](const CCompositeField* node) {
        // A node that is not visible takes its whole subtree with it, its own objects included.
        if (!node->IsVisible())
            return;
        // Children come before the node's own objects, so a missing name held at the root is noted
        // after those found deeper down.
        if (node->GetFirstChild())
            walk(node->GetFirstChild());
        if (node->GetSecondChild())
            walk(node->GetSecondChild());
        for (const CObjParts* object : node->GetObjects()) {
            // Hidden objects have to drop out here as well, since the walk makes no separate test
            // for them.
            if (!object->IsInView() || object->GetPartsId() != TPartsNode::kNoParts)
                continue;
            const CString& name = object->GetDefineName();
            // Without a definition there is no model to name, so the object goes into the closing
            // line and is never counted by definition.
            if (object->GetDefine() == nullptr) {
                if (std::find(missing.begin(), missing.end(), name) == missing.end())
                    missing.push_back(name);
                continue;
            }
            bool known = false;
            for (const auto& [define, model] : seen)
                known = known || define == name;
            if (!known)
                seen.emplace_back(name, object->GetModelName());
        }
    };
    CCompositeField* root = CCompositeField::GetInstance();
    walk(root);
    std::vector<CObjParts*> all;
    // The second pass takes the whole map, whatever is hidden or out of view: one box in view is
    // enough for all boxes to be counted.
    root->CollectAllObjects(all);
    CInvalidDataLines gathered;
    for (const CObjParts* object : all) {
        if (object->GetPartsId() != TPartsNode::kNoParts)
            continue;
        for (const auto& [define, model] : seen) {
            if (define == object->GetDefineName()) {
                // The object's own name is passed along because a count of one prints it, as in
                // "lonely (post)", while two or more print only the number and the definition.
                gathered.Add(object->GetName(), define, model);
                break;
            }
        }
    }
    std::vector<std::string> lines;
    for (const CString& line : gathered.GetLines())
        lines.emplace_back(line.GetString());
    if (!missing.empty())
        lines.emplace_back(CObjPartsManager::GetInstance()->DescribeMissingDefines(missing).GetString());
    return lines;
}

TEST_F(UndrawnObjectReportTest, EachChangeGivesTheLinesOfTheMapAsItNowIs)
{
    // Kept in a list because later steps hide these boxes together and turn the first into a post.
    std::vector<CObjParts*> near;
    for (int i = 0; i < 4; ++i)
        near.push_back(Add(("near" + std::to_string(i)).c_str(), "box", 0.5 * i, 0, 0));
    // Six boxes at x = 900, 902 and so on to 910: counted from the start, but seen only once the
    // camera goes to the far corner.
    for (int i = 0; i < 6; ++i)
        Add(("far" + std::to_string(i)).c_str(), "box", 900 + 2 * i, 0, -900);
    CObjParts* lonely = Add("lonely", "post", 3, 0, 3);
    Add("ghost", "nodefine", 1, 0, 2);
    Add("piece", "floor/4x4", 0, 0, 0);
    root->Rebuild();
    // The far boxes have nodes of their own, behind the eye.
    ASSERT_EQ(Describe(root), "{ghost|{|{far0,far1,far2}|{far3,far4,far5}}|{piece|{near1,near2|{near0}|{near3}}|{lonely}}}");

    // Four near boxes and six far ones, although only the near ones are in view.
    const std::string boxes10 = "Invalid Data : 10 objects of box [collision_box:]";
    const std::string missing = "Object definitions not found : nodefine";
    // Filled by the step that adds the post and captured by reference, so the steps after it
    // depend on that one having run.
    CObjParts* post2 = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> lines;
    };
    // The steps build on each other and must stay in this order: each set of lines describes the
    // map after all changes so far. The boxes go from 10 to 11 with near4 and back to 10 when
    // near0 becomes a post.
    const Step steps[] = {
        {"as loaded", [] {}, {boxes10, "Invalid Data : lonely (post) [post_model:]", missing}},
        {"nothing changed", [] {}, {boxes10, "Invalid Data : lonely (post) [post_model:]", missing}},
        {"an object added in view",
         [&] { near.push_back(Add("near4", "box", 2, 0, 0)); },
         {"Invalid Data : 11 objects of box [collision_box:]", "Invalid Data : lonely (post) [post_model:]", missing}},
        {"the lone post deleted",
         [&] { root->DeleteObject(lonely); },
         {"Invalid Data : 11 objects of box [collision_box:]", missing}},
        {"a post added in view",
         [&] { post2 = Add("post2", "post", 3, 0, 4); },
         {"Invalid Data : 11 objects of box [collision_box:]", "Invalid Data : post2 (post) [post_model:]", missing}},
        {"the post moved out of view: counted, not seen",
         [&] { Move(post2, 900.5, 0, -899.8); },
         {"Invalid Data : 11 objects of box [collision_box:]", missing}},
        {"the post moved into view",
         [&] { Move(post2, 3, 0, 4); },
         {"Invalid Data : 11 objects of box [collision_box:]", "Invalid Data : post2 (post) [post_model:]", missing}},
        {"the post and the ghost hidden",
         [&] {
             // Two separate flags are used, one for each object; either must be enough to keep an
             // object from being seen.
             post2->SetEditorHidden(TRUE);
             root->FindObject("ghost")->SetHiddenByArea(TRUE);
         },
         {"Invalid Data : 11 objects of box [collision_box:]"}},
        {"every box in view hidden: nothing",
         [&] {
             // By now the list holds near4 too, so five boxes are hidden and only the six far ones
             // remain to be seen.
             for (CObjParts* object : near)
                 object->SetEditorHidden(TRUE);
         },
         {}},
        {"only the far boxes in view: the hidden ones are counted all the same",
         [&] { LookAtTheFarCorner(); },
         {"Invalid Data : 11 objects of box [collision_box:]"}},
        {"everything shown, the view back",
         [&] {
             // The area flag on the ghost is cleared by its own call, next to the one that shows
             // all objects.
             root->ShowAllObjects();
             root->FindObject("ghost")->SetHiddenByArea(FALSE);
             LookAtTheNearRow();
         },
         {"Invalid Data : 11 objects of box [collision_box:]", "Invalid Data : post2 (post) [post_model:]", missing}},
        {"the post renamed",
         [&] { post2->SetName("post3"); },
         {"Invalid Data : 11 objects of box [collision_box:]", "Invalid Data : post3 (post) [post_model:]", missing}},
        {"a box turned into a post",
         [&] {
             // The new name takes effect through the reset, then the transform is renewed and the
             // object filed again. With post3 this makes two posts, so their line changes from a
             // name to a count.
             near[0]->SetDefineName("post");
             near[0]->Reset();
             near[0]->UpdateTransform();
             root->RelocateObject(near[0]);
         },
         {"Invalid Data : 10 objects of box [collision_box:]", "Invalid Data : 2 objects of post [post_model:]",
          missing}},
        {"the posts' model read", [&] { LoadModel(kPostModel); }, {"Invalid Data : 10 objects of box [collision_box:]", missing}},
        {"the boxes' model read", [&] { LoadModel(kBoxModel); }, {missing}},
        {"looking away", [&] { LookAway(); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Checking the reference against the written lines as well gives the random test below,
        // which has only the reference, something firm to rest on.
        const std::vector<std::string> expected = LinesOfTheWholeWalk();
        EXPECT_EQ(expected, step.lines);
        EXPECT_EQ(Frame(), step.lines);
    }
}

TEST_F(UndrawnObjectReportTest, AnyRunOfChangesGivesTheLinesOfTheWholeWalk)
{
    // Definitions with and without a model read, names no definition has, pieces.
    const char* const defines[] = {"box", "post", "nodefine", "other", "floor/4x4"};
    // Four names for thirty objects or more at the start, so many share one and nothing may depend
    // on names being unique.
    const char* const names[] = {"a", "b", "c", "d"};
    // The seed is fixed so that a failure can be repeated with the same build; the standard leaves
    // the distributions to the library, so another one may draw a different run.
    std::mt19937 random(7u);
    // Gives 0 to count - 1. The count must not be zero, as the subtraction would wrap round.
    auto pick = [&random](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    auto coordinate = [&random] {
        // Most objects near the row in view, some far away.
        return std::uniform_int_distribution<int>(0, 9)(random) < 8
                   ? std::uniform_real_distribution<double>(-2.0, 6.0)(random)
                   : std::uniform_real_distribution<double>(880.0, 960.0)(random);
    };
    std::vector<CObjParts*> placed;
    for (int i = 0; i < 30; ++i) {
        // Drawn ahead because z depends on it: a far x such as 905 gets z = -905, which puts the
        // object near the corner the far view looks at.
        const double at = coordinate();
        placed.push_back(Add(names[pick(4)], defines[pick(5)], at, 0, at > 800 ? -at : coordinate()));
    }
    root->Rebuild();

    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const size_t change = pick(11);
        // An empty list gives null, which keeps pick() from a zero count and turns the step into
        // an addition.
        CObjParts* object = placed.empty() ? nullptr : placed[pick(placed.size())];
        if (change == 0 || object == nullptr) {
            const double at = coordinate();
            placed.push_back(Add(names[pick(4)], defines[pick(5)], at, 0, at > 800 ? -at : coordinate()));
        } else if (change == 1) {
            // Taken out of the list before it is deleted, so that no later step picks it again.
            placed.erase(std::find(placed.begin(), placed.end(), object));
            root->DeleteObject(object);
        } else if (change == 2) {
            const double at = coordinate();
            Move(object, at, 0, at > 800 ? -at : coordinate());
        } else if (change == 3) {
            object->SetEditorHidden(object->IsEditorHidden() ? FALSE : TRUE);
        } else if (change == 4) {
            object->SetName(names[pick(4)]);
        } else if (change == 5) {
            object->SetDefineName(defines[pick(5)]);
            object->Reset();
            object->UpdateTransform();
            root->RelocateObject(object);
        } else if (change == 6) {
            LoadModel(pick(2) == 0 ? kPostModel : kBoxModel);
        } else if (change == 7) {
            // The way back from LoadModel(): once both models have been read, boxes and posts
            // could not be reported again without it.
            CPartsManager::GetInstance()->RemoveAll();
            root->ResetAllObjects();
        } else if (change == 8) {
            const size_t view = pick(3);
            if (view == 0)
                LookAtTheNearRow();
            else if (view == 1)
                LookAtTheFarCorner();
            else
                LookAway();
        } else if (change == 9) {
            // Files everything again with nothing moved, which must leave the lines as they were.
            root->RelocateAllObjects();
        }
        // change 10: nothing.
        const std::vector<std::string> expected = LinesOfTheWholeWalk();
        // Stops at the first difference, since every later step starts from the state this one
        // left.
        ASSERT_EQ(Frame(), expected);
    }
}

TEST_F(UndrawnObjectReportTest, TheMapIsWalkedAgainOnlyAfterItChanged)
{
    std::vector<CObjParts*> boxes;
    // Eight boxes to a row and five rows, half a unit apart: i / 8 is a whole-number division, so
    // box 39 stands at x = 3.5, z = 2.
    for (int i = 0; i < 40; ++i)
        boxes.push_back(Add(("box" + std::to_string(i)).c_str(), "box", 0.5 * (i % 8), 0, 0.5 * (i / 8)));
    Add("lonely", "post", 3, 0, 3);
    root->Rebuild();
    const std::vector<std::string> lines = {"Invalid Data : 40 objects of box [collision_box:]",
                                            "Invalid Data : lonely (post) [post_model:]"};

    // Taken after the map is rebuilt, so the checks below measure only what the frames add.
    const size_t before = root->GetUndrawnTableBuilds();
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(Frame(), lines);
    // Five frames cost one build: the first makes the table and the other four use it again.
    EXPECT_EQ(root->GetUndrawnTableBuilds(), before + 1);

    // What changes only what is in view: the view, a hidden object, a move that files nothing.
    const std::function<void()> inViewOnly[] = {
        [] { LookAway(); },
        [] { LookAtTheFarCorner(); },
        [] { LookAtTheNearRow(); },
        [&] { boxes[3]->SetEditorHidden(TRUE); },
        [&] { boxes[3]->SetCurrentPosition(CDoubleVector(0.25, 0, 0)); },
        [&] { boxes[3]->SetEditorHidden(FALSE); },
    };
    // The view returns to the near row before the box is touched, so those three changes act on
    // objects in view.
    for (const auto& change : inViewOnly) {
        change();
        const std::vector<std::string> expected = LinesOfTheWholeWalk();
        EXPECT_EQ(Frame(), expected);
    }
    EXPECT_EQ(root->GetUndrawnTableBuilds(), before + 1);

    // An object added: walked again once.
    Add("box40", "box", 1, 0, 1);
    const std::vector<std::string> grown = {"Invalid Data : 41 objects of box [collision_box:]",
                                            "Invalid Data : lonely (post) [post_model:]"};
    EXPECT_EQ(Frame(), grown);
    EXPECT_EQ(Frame(), grown);
    EXPECT_EQ(root->GetUndrawnTableBuilds(), before + 2);
    // A renamed object and a definition's new model: each once more.
    boxes[0]->SetName("first");
    // The text stays the same, since a count of 41 prints no object names, yet the table is built
    // again: the name is part of what it depends on.
    EXPECT_EQ(Frame(), grown);
    // Index 1 is "post", the second definition SetUp adds, so this relies on the order there.
    CObjPartsManager::GetInstance()->GetStageDefineAt(1)->SetModelName("other_post:");
    const std::vector<std::string> renamed = {"Invalid Data : 41 objects of box [collision_box:]",
                                              "Invalid Data : lonely (post) [other_post:]"};
    EXPECT_EQ(Frame(), renamed);
    EXPECT_EQ(Frame(), renamed);
    // Two more than before: one build for the new name and one for the new model, while the second
    // frame after the model change adds none.
    EXPECT_EQ(root->GetUndrawnTableBuilds(), before + 4);
}

}  // namespace
