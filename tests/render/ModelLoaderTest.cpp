// The model file reader: whole files of our own read into skeletons, pieces and motions, the
// names it gives, matrices, key blocks taken by order, and malformed files that must read
// what they hold without reading past it, with a message line for a file read in part and
// for a line it skips.

#include "render/CModelLoader.h"

#include "engine/CGeneral.h"
#include "render/CBoneManager.h"
#include "render/CBoneNode.h"
#include "render/CMotion.h"
#include "render/CMotionManager.h"
#include "render/CMotionParts.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/TMotionFrame.h"
#include "platform/d3dx/D3DX.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/window/WinWindow.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Registered while static objects are being built, ahead of main, because googletest sets up
// global environments before the first test runs. It takes ownership of the object, so nothing
// here may delete it. The tests below take their folder from ProgramFolderEnvironment::Folder().
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

const D3DXVECTOR3 kZero(0, 0, 0);
const D3DXVECTOR3 kOne(1, 1, 1);
// An absolute tolerance per component, not a relative one. It suits the rounded four-digit numbers
// in the files, such as 0.7071 for half a quarter turn, while a wrong sign or a missing scale of 2
// still shows.
constexpr float kTolerance = 1e-4f;

// One triangle in the block form of a mesh body, without the closing line.
const std::string kTriangle = "3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n1;\n3;0,1,2;;\n";

// The three managers are singletons, so whatever a reading registers stays there for the next
// reading until ModelLoaderTest::Empty removes it.
CBoneManager* Bones() { return CBoneManager::GetInstance(); }
CPartsManager* Parts() { return CPartsManager::GetInstance(); }
CMotionManager* Motions() { return CMotionManager::GetInstance(); }

// A tree as text: "name<piece>[child,child]", the piece only where the frame has one.
std::string Tree(const CBoneNode* node)
{
    // Walks depth first and calls itself for the children. A root with one child that holds a
    // piece comes out as "model:Root[Body<model:body>]", so one string comparison covers names,
    // nesting, sibling order and pieces together.
    std::string out = node->strFrameName.GetString();
    if (node->wPartsId != CBoneNode::kNoParts) {
        // An id without a name prints "?", which makes the comparison fail with readable text;
        // building a std::string from a null pointer would be undefined.
        const char* piece = Parts()->GetPartsName(node->wPartsId);
        out += std::string("<") + (piece ? piece : "?") + ">";
    }
    if (node->GetChildCount() > 0) {
        out += "[";
        for (int i = 0; i < node->GetChildCount(); ++i)
            out += (i ? "," : "") + Tree(node->GetChild(i));
        out += "]";
    }
    return out;
}

// Every root's tree, blank-separated.
std::string Roots()
{
    // Roots appear in index order, so the expected strings also fix the order in which the reader
    // registers them.
    std::string out;
    for (int i = 0; i < Bones()->GetCount(); ++i)
        out += (i ? " " : "") + Tree(Bones()->GetItemByIndex(static_cast<WORD>(i)));
    return out;
}

std::string PieceNames()
{
    // Pieces are listed by index whether or not a frame holds them. This shows pieces that Tree
    // cannot, such as top-level meshes or one replaced on its frame by a later mesh.
    std::string out;
    for (int i = 0; i < Parts()->GetCount(); ++i)
        out += (i ? " " : "") + std::string(Parts()->GetPartsName(static_cast<WORD>(i)));
    return out;
}

const std::vector<GRADIENTVERTEX>& Vertices(const char* piece)
{
    // Static, because the function hands out a reference that must outlive the call. An unknown
    // piece thus reads as zero corners, and a size assertion fails before anything is indexed. Do
    // not keep the result across Empty(), which removes the pieces.
    static const std::vector<GRADIENTVERTEX> none;
    const CParts* parts = Parts()->FindParts(piece);
    return parts ? parts->GetVertices() : none;
}

::testing::AssertionResult Near(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected)
{
    // Written as "all differences are small" so that a NaN component, for which each comparison is
    // false, ends in the failure branch.
    if (std::fabs(actual.x - expected.x) < kTolerance && std::fabs(actual.y - expected.y) < kTolerance &&
        std::fabs(actual.z - expected.z) < kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}

::testing::AssertionResult Near(const D3DXQUATERNION& actual, const D3DXQUATERNION& expected)
{
    // Compares components, not rotations: q and -q turn alike but do not match here. That is
    // wanted, since the tests pin the sign the reader gives to w.
    if (std::fabs(actual.x - expected.x) < kTolerance && std::fabs(actual.y - expected.y) < kTolerance &&
        std::fabs(actual.z - expected.z) < kTolerance && std::fabs(actual.w - expected.w) < kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", "
                                         << actual.w << ") is not (" << expected.x << ", " << expected.y
                                         << ", " << expected.z << ", " << expected.w << ")";
}

::testing::AssertionResult Near(const D3DXMATRIX& actual, const D3DXMATRIX& expected)
{
    // Runs over the rows: i / 4 is the row and i % 4 the column. The message counts both from 1,
    // so i = 13 (row 3, column 1) is reported as element 42, the y translation.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(actual.m[i / 4][i % 4] - expected.m[i / 4][i % 4]) >= kTolerance)
            return ::testing::AssertionFailure() << "element " << i / 4 + 1 << i % 4 + 1 << " is "
                                                 << actual.m[i / 4][i % 4] << ", not "
                                                 << expected.m[i / 4][i % 4];
    }
    return ::testing::AssertionSuccess();
}

D3DXVECTOR3 Position(const GRADIENTVERTEX& v) { return D3DXVECTOR3(v.x, v.y, v.z); }
D3DXVECTOR3 Normal(const GRADIENTVERTEX& v) { return D3DXVECTOR3(v.nx, v.ny, v.nz); }

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

const CMotionParts* Track(const char* motion, int index)
{
    // The motion name must carry the model's prefix, as in "rig:Wave". The index counts the set's
    // Animation blocks in file order, so 0 is the first bone animated, not the first bone of the
    // skeleton.
    const WORD id = Motions()->FindMotion(motion);
    const CMotion* found = Motions()->GetItemByIndex(id);
    return found ? found->GetParts(static_cast<WORD>(index)) : nullptr;
}

// Gives each test empty managers and an empty message list, and offers two ways into the reader.
// Load goes through a file on disk and the file lookup, and leaves its complaints in the messages;
// Read feeds text straight to ReadModel and hands back its result.
class ModelLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders are set again for each test because CGeneral is shared. "scenario" is where
        // the model list test writes its modelz.txt. Messages are cleared last, so a line added by
        // the steps before would be gone too.
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("scenario");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        Empty();
        general->RemoveAllMessages();
    }

    // Emptied after the test as well, so that nothing read here stays in the singletons for tests
    // of other classes in the same program.
    void TearDown() override { Empty(); }

    static void Empty()
    {
        // Tests that read several texts in a loop call this between them; otherwise indices would
        // not start at 0 and roots of earlier cases would show up in Roots(). It leaves the
        // messages alone, so a loop that compares them must clear those itself.
        Bones()->RemoveAll();
        Parts()->RemoveAll();
        Motions()->RemoveAll();
    }

    // A model file in the shared model folder of the program folder.
    static void WriteModel(const std::string& name, const std::string& text)
    {
        // Load is then given the bare name, without this folder, so the loader's own search for
        // the file is part of what is tested. Writing the same name again is meant to replace the
        // earlier text.
        Touch(ProgramFolderEnvironment::Folder() + "/__common/model/" + name, text);
    }

    static void CopyFixture(const std::string& fixture, const std::string& name, bool crlf = false)
    {
        // Fixtures are copied rather than read in place, because the loader looks for a model by
        // name under the program folder.
        std::string text = ReadBytes(std::string(TARVIN_FIXTURES) + "/render/" + fixture);
        // A fatal assertion returns from this function only, not from the test that called it, and
        // it needs a function returning void. After a missing fixture the test goes on and stops
        // at its own first assertion.
        ASSERT_FALSE(text.empty()) << fixture;
        if (crlf) {
            std::string converted;
            // Puts a carriage return before each line feed. The fixture must have plain LF ends
            // for this, since a CR LF already there would become CR CR LF.
            for (char c : text)
                converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
            text = converted;
        }
        WriteModel(name, text);
    }

    static void Load(const char* model, const char* file, float scale = 1.0f)
    {
        // Passes the default vectors and drops no hint of failure to the caller: tests using this
        // path look at the managers and at Messages() to learn how the reading went.
        CModelLoader::GetInstance()->LoadModelFile(model, file, scale, kZero, kOne);
    }

    // Reads text from memory as model "m"; answers whether it was read whole.
    static BOOL Read(const std::string& text, float scale = 1.0f, const D3DXVECTOR3& first = kZero,
                     const D3DXVECTOR3& second = kOne)
    {
        // No file name is involved here, only the model name "m", which is why names expected
        // after Read begin with "m:". The vectors can be given to see which meshes receive them.
        CStdioFile file;
        file.OpenBytes(text);
        return CModelLoader::GetInstance()->ReadModel(file, "m", scale, first, second);
    }

    static std::vector<std::string> Messages()
    {
        // Copied into standard strings so that whole lists can be compared at once, which checks
        // the order of the lines and that there are no extra ones.
        std::vector<std::string> out;
        const CStringArray& lines = CGeneral::GetInstance()->GetMessages();
        for (int i = 0; i < lines.GetSize(); ++i)
            out.emplace_back(lines[i].GetString());
        return out;
    }
};

TEST_F(ModelLoaderTest, SkinnedQuadWithOneMotionReadsWholeWithLfOrCrLfLines)
{
    // Both line endings must give the same result. A carriage return left on a line would show up
    // in the last token, for instance in a name, or spoil a number.
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        // SetUp ran once for both passes, so the first pass's root, piece and motion must go
        // before the second is counted.
        Empty();
        CopyFixture("skinned_quad.x", "quad.x", crlf);
        Load("model", "quad.x", 2.0f);

        // The root, the piece and the motion carry the model's name as a prefix; the child frame
        // "Body" does not. Bones are later matched by that bare name.
        ASSERT_EQ(Roots(), "model:Root[Body<model:body>]");
        const CBoneNode* root = Bones()->GetItemByIndex(0);
        EXPECT_TRUE(Near(root->matBind, Translation(0, 0, 0)));
        const CBoneNode* body = root->GetChild(0);
        // The frame's translation times the scale.
        EXPECT_TRUE(Near(body->matBind, Translation(0, 2, 0)));
        EXPECT_EQ(std::string(body->strSkinBoneName.GetString()), "Body");
        // Identity although the bind matrix moves the bone by (0, 2, 0). The offset is therefore
        // not worked out by inverting the bind matrix, which would give (0, -2, 0).
        EXPECT_TRUE(Near(body->matSkinOffset, Translation(0, 0, 0)));

        // The quad 0, 1, 2, 3 as the triangles (0, 1, 2) and (2, 3, 0), positions times 2, the
        // block's normal (the face's own would be +z) and texture coordinates.
        ASSERT_EQ(PieceNames(), "model:body");
        const std::vector<GRADIENTVERTEX>& v = Vertices("model:body");
        ASSERT_EQ(v.size(), 6u);
        const D3DXVECTOR3 corner[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // The quad's corners in the order the pieces store them, without sharing: six entries for
        // four vertices. Entry 4, for example, is corner 3, at (0, 2, 0) with texture coordinates
        // (0, 0).
        const int order[6] = {0, 1, 2, 2, 3, 0};
        for (int j = 0; j < 6; ++j) {
            SCOPED_TRACE(j);
            EXPECT_TRUE(Near(Position(v[j]), corner[order[j]]));
            EXPECT_TRUE(Near(Normal(v[j]), D3DXVECTOR3(0, 0, -1)));
            // Compared exactly, since 0 and 1 have exact float values and texture coordinates are
            // not touched by the scale of 2.
            EXPECT_EQ(v[j].tu, uv[order[j]][0]);
            EXPECT_EQ(v[j].tv, uv[order[j]][1]);
            EXPECT_EQ(v[j].color, 0u);
        }

        ASSERT_EQ(Motions()->GetCount(), 1);
        EXPECT_EQ(std::string(Motions()->GetItemByIndex(0)->GetName().GetString()), "model:Walk");
        // Checked before Track hands out the pointer that the lines below use without a null test.
        ASSERT_EQ(Motions()->GetItemByIndex(0)->GetPartsCount(), 1);
        const CMotionParts* track = Track("model:Walk", 0);
        EXPECT_EQ(std::string(track->GetBoneName().GetString()), "Body");
        ASSERT_EQ(track->GetFrameCount(), 2);
        EXPECT_EQ(track->GetFrame(0).wTime, 0);
        EXPECT_EQ(track->GetFrame(1).wTime, 30);
        // Written w, x, y, z; kept as (x, y, z, -w).
        EXPECT_TRUE(Near(track->GetFrame(0).qRotation, D3DXQUATERNION(0, 0, 0, -1)));
        EXPECT_TRUE(Near(track->GetFrame(1).qRotation, D3DXQUATERNION(0, 0.7071f, 0, -0.7071f)));
        EXPECT_TRUE(Near(track->GetFrame(1).vScale, D3DXVECTOR3(1, 2, 1)));
        EXPECT_TRUE(Near(track->GetFrame(0).vPosition, D3DXVECTOR3(0, 0, 0)));
        EXPECT_TRUE(Near(track->GetFrame(1).vPosition, D3DXVECTOR3(0, 1, 0)));

        // A file read whole with no line skipped must leave no message, with either line ending.
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(ModelLoaderTest, TwoBoneSkeletonBindsEachFrameUnderItsParent)
{
    CopyFixture("two_bones.x", "two_bones.x");
    Load("rig", "two_bones.x", 2.0f);

    // The template at the top and the material list inside the mesh make nothing.
    ASSERT_EQ(Roots(), "rig:Skeleton[Upper<rig:upperbox>[Lower<rig:lowerbox>]]");
    ASSERT_EQ(PieceNames(), "rig:upperbox rig:lowerbox");
    const CBoneNode* upper = Bones()->GetItemByIndex(0)->GetChild(0);
    const CBoneNode* lower = upper->GetChild(0);

    // Upper turns a quarter about z and moves to (1, 2, 3) times 2; Lower moves 4 (times 2)
    // along its parent's y, which Upper's turn points along -x: frame x parent, not parent x frame.
    const D3DXMATRIX upperBind(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 2, 4, 6, 1);
    EXPECT_TRUE(Near(upper->matBind, upperBind));
    // Lower's own move of (0, 8, 0) goes through Upper's second row and becomes (-8, 0, 0); adding
    // (2, 4, 6) gives (-6, 4, 6). The other order of multiplication would leave it at (2, 12, 6).
    // The turn is inherited unchanged.
    EXPECT_TRUE(Near(lower->matBind, D3DXMATRIX(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, -6, 4, 6, 1)));

    EXPECT_EQ(std::string(upper->strSkinBoneName.GetString()), "Upper");
    EXPECT_TRUE(Near(upper->matSkinOffset, Translation(-2, -4, -6)));
    EXPECT_EQ(std::string(lower->strSkinBoneName.GetString()), "Lower");
    // Undoes only the move of Lower's bind matrix, (-6, 4, 6), and holds no turn, although the
    // bind matrix does. An offset computed by inverting the bind matrix would fail here.
    EXPECT_TRUE(Near(lower->matSkinOffset, Translation(6, -4, -6)));

    // Upper's normal comes from its block, normalized; Lower has none and takes each
    // triangle's own, and the texture coordinates by vertex number.
    const std::vector<GRADIENTVERTEX>& up = Vertices("rig:upperbox");
    ASSERT_EQ(up.size(), 3u);
    // The corners stay in the mesh's own space: they are scaled by 2, but the frame's turn and
    // move are not applied to them.
    const D3DXVECTOR3 upCorner[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(Near(Position(up[j]), upCorner[j]));
        EXPECT_TRUE(Near(Normal(up[j]), D3DXVECTOR3(0, 0, 1)));
    }
    const std::vector<GRADIENTVERTEX>& low = Vertices("rig:lowerbox");
    ASSERT_EQ(low.size(), 6u);
    // These corners run clockwise seen from +z. The edges (0, 2, 0) and (2, 2, 0) from the first
    // corner have the cross product (0, 0, -4), so the triangle's own normal is (0, 0, -1), as
    // checked below.
    const D3DXVECTOR3 lowCorner[4] = {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_TRUE(Near(Position(low[j]), lowCorner[order[j]]));
        EXPECT_TRUE(Near(Normal(low[j]), D3DXVECTOR3(0, 0, -1)));
        EXPECT_EQ(low[j].tu, uv[order[j]][0]);
        EXPECT_EQ(low[j].tv, uv[order[j]][1]);
    }

    // One track per bone in file order, keys as written, positions times 2.
    ASSERT_EQ(Motions()->GetCount(), 1);
    // Two Animation blocks inside one AnimationSet make one motion with two tracks, not two
    // motions.
    ASSERT_EQ(Motions()->GetItemByIndex(0)->GetPartsCount(), 2);
    const CMotionParts* first = Track("rig:Wave", 0);
    const CMotionParts* second = Track("rig:Wave", 1);
    EXPECT_EQ(std::string(first->GetBoneName().GetString()), "Upper");
    EXPECT_EQ(std::string(second->GetBoneName().GetString()), "Lower");
    ASSERT_EQ(first->GetFrameCount(), 3);
    // Tracks of one motion may differ in length: Upper has three keys and Lower two, both ending
    // at time 60.
    ASSERT_EQ(second->GetFrameCount(), 2);
    const WORD times[3] = {0, 30, 60};
    const D3DXVECTOR3 upperAt[3] = {{2, 4, 6}, {2, 6, 6}, {2, 4, 6}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(first->GetFrame(k).wTime, times[k]);
        EXPECT_TRUE(Near(first->GetFrame(k).vPosition, upperAt[k]));
    }
    // The sine and cosine of 15 degrees, half the angle, so this is a turn of 30 degrees about z,
    // with w negated like the others.
    EXPECT_TRUE(Near(first->GetFrame(1).qRotation, D3DXQUATERNION(0, 0, 0.2588f, -0.9659f)));
    EXPECT_EQ(second->GetFrame(1).wTime, 60);
    EXPECT_TRUE(Near(second->GetFrame(1).qRotation, D3DXQUATERNION(0.7071f, 0, 0, -0.7071f)));
    // Key positions are scaled and nothing more: the parent's turn and move are not applied to
    // them, unlike the frame matrices above.
    EXPECT_TRUE(Near(second->GetFrame(1).vPosition, D3DXVECTOR3(-6, 4, 8)));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ModelLoaderTest, NamesOfRootsPiecesAndChildrenFollowTheTokens)
{
    // Each text is read on its own as model "m"; `roots` is compared with Roots() and `pieces`
    // with PieceNames(), where an empty string means nothing was registered.
    struct Case {
        const char* what;
        std::string text;
        const char* roots;
        const char* pieces;
    };
    // The name is the second blank-separated token, taken as it stands. "Frame {" thus has the
    // token "{", which gives a root an empty name after "m:", while "Frame" alone has none and the
    // root is just "m". "Hand{" keeps its brace. In "m:A<>f>" the outer brackets come from Tree
    // and the piece is ">f": a frame holds one piece, the last read.
    const Case cases[] = {
        {"Frame alone on its line", "Frame\n{\n}\n", "m", ""},
        {"Frame and a brace give an empty name", "Frame {\n}\n", "m:", ""},
        {"a child's name runs into its brace", "Frame A {\n Frame Hand{\n }\n}\n", "m:A[Hand{]", ""},
        {"helper names stand alone", "Frame A {\n Mesh _a_panel {\n" + kTriangle + " }\n}\n", "m:A<_a_panel>",
         "_a_panel"},
        {"every helper prefix",
         "Frame A {\n Mesh *a {\n" + kTriangle + "}\n Mesh +b {\n" + kTriangle + "}\n Mesh -c {\n" + kTriangle +
             "}\n Mesh <d {\n" + kTriangle + "}\n Mesh =e {\n" + kTriangle + "}\n Mesh >f {\n" + kTriangle +
             "}\n}\n",
         "m:A<>f>", "*a +b -c <d =e >f"},
        {"other meshes take the model's name", "Frame A {\n Mesh body {\n" + kTriangle + " }\n}\n",
         "m:A<m:body>", "m:body"},
        {"a mesh named by its brace", "Frame A {\n Mesh {\n" + kTriangle + " }\n}\n", "m:A<m:{>", "m:{"},
        {"a mesh line without a name", "Frame A {\n Mesh\n" + kTriangle + " }\n}\n", "m:A<m:>", "m:"},
        {"top-level meshes all bear the model's name",
         "Mesh Left {\n" + kTriangle + "}\nMesh Right {\n" + kTriangle + "}\n", "", "m: m:"},
        {"a second sibling of a name is read into the first",
         "Frame A {\n Frame B {\n  Mesh x {\n" + kTriangle + "  }\n }\n Frame B {\n  Mesh y {\n" + kTriangle +
             "  }\n }\n}\n",
         "m:A[B<m:y>,B]", "m:x m:y"},
        {"keywords are exact", "frame A {\n}\nFRAME B {\n}\nmesh {\n" + kTriangle + "}\n", "", ""},
        {"only a line's first token is a keyword", "Top Frame A {\n}\n", "", ""},
        {"an animation set needs a name", "AnimationSet\n{\n}\nAnimationSet {\n}\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        // Odd names and unknown keywords do not count as a file read in part, so the answer stays
        // true for these texts, even for those that register nothing.
        EXPECT_TRUE(Read(c.text));
        EXPECT_EQ(Roots(), c.roots);
        EXPECT_EQ(PieceNames(), c.pieces);
    }
    // "AnimationSet {" has an empty name, which still makes a motion.
    ASSERT_EQ(Motions()->GetCount(), 1);
    EXPECT_EQ(std::string(Motions()->GetItemByIndex(0)->GetName().GetString()), "m:");

    // The vectors of the call reach the top-level meshes only; a frame's meshes get the
    // defaults.
    Empty();
    const D3DXVECTOR3 first(1, 2, 3), second(4, 5, 6);
    // One text with a mesh of each kind, so both go through the same call. The top-level mesh is
    // found as "m:", because its own name is dropped, and the nested one as "m:b".
    Read("Mesh {\n" + kTriangle + "}\nFrame A {\n Mesh b {\n" + kTriangle + " }\n}\n", 1.0f, first, second);
    const CParts* top = Parts()->FindParts("m:");
    const CParts* nested = Parts()->FindParts("m:b");
    ASSERT_TRUE(top && nested);
    EXPECT_TRUE(Near(top->GetFirstVector(), first));
    EXPECT_TRUE(Near(top->GetSecondVector(), second));
    EXPECT_TRUE(Near(nested->GetFirstVector(), kZero));
    EXPECT_TRUE(Near(nested->GetSecondVector(), kOne));
    // The text has no animation set, and the motion of the last case went with Empty, so a count
    // other than 0 would mean a motion made from nothing.
    EXPECT_EQ(Motions()->GetCount(), 0);
}

TEST_F(ModelLoaderTest, FrameMatricesComeFromTheLastLineOfSixteenNumbers)
{
    // An identity with the translation (1, 2, 3) in numbers 13 to 15. Read at scale 3, it must
    // come out as (3, 6, 9).
    const std::string moved = "1,0,0,0,0,1,0,0,0,0,1,0,1,2,3,1;;\n";
    struct Case {
        const char* what;
        std::string body;    // inside the root frame
        D3DXMATRIX root;
        D3DXMATRIX child;    // of the frame "C" when there is one
    };
    // In the last case the child's (3, 6, 9) is added to its parent's (3, 6, 9), giving (6, 12,
    // 18). In the first, the diagonal and the sixteenth number keep their 2 and only the
    // translation grows. The matrix split over four lines leaves the identity: its lines are not
    // joined, and its 5, 5, 5 appears nowhere.
    const Case cases[] = {
        // The translation is scaled (by 3), the rest not.
        {"one line", " FrameTransformMatrix {\n  2,0,0,0,0,2,0,0,0,0,2,0,1,2,3,2;;\n }\n",
         D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 3, 6, 9, 2), Translation(0, 0, 0)},
        {"four lines of four are not read",
         " FrameTransformMatrix {\n  1,0,0,0,\n  0,1,0,0,\n  0,0,1,0,\n  5,5,5,1;;\n }\n", Translation(0, 0, 0),
         Translation(0, 0, 0)},
        {"the last full line wins",
         " FrameTransformMatrix {\n  1,0,0,0,0,1,0,0,0,0,1,0,7,7,7,1;;\n  " + moved + " }\n", Translation(3, 6, 9),
         Translation(0, 0, 0)},
        {"a frame without a matrix sits at its parent's place",
         " FrameTransformMatrix {\n  " + moved + " }\n Frame C {\n  Frame D {\n  }\n }\n", Translation(3, 6, 9),
         Translation(3, 6, 9)},
        {"a frame's matrix is taken in its parent's frame",
         " FrameTransformMatrix {\n  " + moved + " }\n Frame C {\n  FrameTransformMatrix {\n   " + moved +
             "  }\n }\n",
         Translation(3, 6, 9), Translation(6, 12, 18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        // The body is wrapped in the root frame "R" here, so the cases hold just what stands
        // inside it.
        EXPECT_TRUE(Read("Frame R {\n" + c.body + "}\n", 3.0f));
        ASSERT_EQ(Bones()->GetCount(), 1);
        const CBoneNode* root = Bones()->GetItemByIndex(0);
        EXPECT_TRUE(Near(root->matBind, c.root));
        // Cases without a frame "C" carry an identity in `child` that is not compared.
        if (const CBoneNode* child = root->FindChild("C")) {
            EXPECT_TRUE(Near(child->matBind, c.child));
            // "D" has no matrix of its own, so it is held against the same expected matrix as its
            // parent "C".
            if (const CBoneNode* grandchild = child->FindChild("D")) {
                EXPECT_TRUE(Near(grandchild->matBind, c.child));
            }
        }
    }
}

TEST_F(ModelLoaderTest, KeyBlocksAreTakenByOrderWhateverTheirType)
{
    // Written position (type 2), rotation (type 0), scale (type 1): read as rotation, scale,
    // position. The first block's three values and a fourth of 0 make the rotation.
    const std::string text =
        "AnimationSet S {\n Animation {\n  { Bone }\n"
        "  AnimationKey {\n   2;\n   1;\n   0;3;5,6,7;;;\n  }\n"
        "  AnimationKey {\n   0;\n   1;\n   0;4;1,0,0,0;;;\n  }\n"
        "  AnimationKey {\n   1;\n   1;\n   0;3;2,3,4;;;\n  }\n"
        " }\n}\n";
    // The scale of 2 is there to show which block is taken for the position, as that is the one it
    // multiplies.
    EXPECT_TRUE(Read(text, 2.0f));
    const CMotionParts* track = Track("m:S", 0);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetFrameCount(), 1);
    // The first block's 5, 6, 7 are taken as w, x, y, with 0 for the missing z. With w negated and
    // put last, that is (6, 7, 0, -5).
    EXPECT_TRUE(Near(track->GetFrame(0).qRotation, D3DXQUATERNION(6, 7, 0, -5)));
    // The first three of the second block's 1, 0, 0, 0; the fourth is dropped, and the scale of 2
    // is not applied.
    EXPECT_TRUE(Near(track->GetFrame(0).vScale, D3DXVECTOR3(1, 0, 0)));
    // The third block's 2, 3, 4 times 2, although the block calls itself type 1.
    EXPECT_TRUE(Near(track->GetFrame(0).vPosition, D3DXVECTOR3(4, 6, 8)));
}

// Everything a reading left registered, as text: each frame with its parent, bind matrix,
// piece and skin; each piece's corners; each motion's tracks with every key.
std::string Snapshot()
{
    std::string out;
    // std::to_string writes six decimals, so equal floats give equal text, but differences beyond
    // the sixth decimal do not show in a comparison of snapshots.
    auto number = [&out](float value) { out += std::to_string(value) + " "; };
    auto matrix = [&](const D3DXMATRIX& m) {
        for (int i = 0; i < 16; ++i)
            number(m.m[i / 4][i % 4]);
    };
    // A std::function and not auto, because the lambda calls itself and a variable declared with
    // auto cannot be named in its own initializer. It captures by reference, so it must not
    // outlive this call.
    std::function<void(const CBoneNode*, const std::string&)> frame = [&](const CBoneNode* node,
                                                                           const std::string& parent) {
        out += std::string("frame ") + node->strFrameName.GetString() + " in " + parent + ": ";
        matrix(node->matBind);
        if (node->wPartsId != CBoneNode::kNoParts)
            out += std::string("piece ") + Parts()->GetPartsName(node->wPartsId) + " ";
        out += std::string("skin ") + node->strSkinBoneName.GetString() + " ";
        matrix(node->matSkinOffset);
        out += "\n";
        for (int i = 0; i < node->GetChildCount(); ++i)
            frame(node->GetChild(i), node->strFrameName.GetString());
    };
    // "-" stands for the parent of a root.
    for (int i = 0; i < Bones()->GetCount(); ++i)
        frame(Bones()->GetItemByIndex(static_cast<WORD>(i)), "-");
    for (int i = 0; i < Parts()->GetCount(); ++i) {
        const char* name = Parts()->GetPartsName(static_cast<WORD>(i));
        out += std::string("piece ") + name + ": ";
        // Corners are looked up by name, not by index, so the snapshot tells pieces apart only
        // while their names differ, as "m:body" and "m:leg" do. The colour is left out of it.
        for (const GRADIENTVERTEX& v : Vertices(name)) {
            for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv})
                number(f);
            out += "| ";
        }
        out += "\n";
    }
    for (int i = 0; i < Motions()->GetCount(); ++i) {
        const CMotion* motion = Motions()->GetItemByIndex(static_cast<WORD>(i));
        out += std::string("motion ") + motion->GetName().GetString() + "\n";
        for (int t = 0; t < motion->GetPartsCount(); ++t) {
            const CMotionParts* track = motion->GetParts(static_cast<WORD>(t));
            out += std::string(" track ") + track->GetBoneName().GetString() + ": ";
            for (int k = 0; k < track->GetFrameCount(); ++k) {
                const TMotionFrame& key = track->GetFrame(k);
                out += std::to_string(key.wTime) + " ";
                // The rotation is written as it is kept, with w last and negated, so a change in
                // that conversion would also change the snapshot.
                for (float f : {key.qRotation.x, key.qRotation.y, key.qRotation.z, key.qRotation.w, key.vScale.x,
                                key.vScale.y, key.vScale.z, key.vPosition.x, key.vPosition.y, key.vPosition.z})
                    number(f);
                out += "| ";
            }
            out += "\n";
        }
    }
    return out;
}

// A skinned, animated model as exporters write it. Each "@" line is a place where they put
// blocks of templates this reader does not know: inside frames, a mesh, animation sets and
// animations.
const std::string kExported =
    "xof 0303txt 0032\n"
    "template ObjectMatrixComment {\n <95A48E28-7EF4-4419-A16A-BA9DBDF0D2BC>\n Matrix4x4 objectMatrix;\n}\n"
    "AnimTicksPerSecond {\n 60;\n}\n"
    "Frame Root {\n"
    "@\n"
    " FrameTransformMatrix {\n  1,0,0,0,0,1,0,0,0,0,1,0,0,0,5,1;;\n }\n"
    "@\n"
    " Frame Hip {\n"
    "  FrameTransformMatrix {\n   1,0,0,0,0,1,0,0,0,0,1,0,0,1,0,1;;\n  }\n"
    "@\n"
    "  Mesh body {\n   3;\n   0;0;0;,\n   1;0;0;,\n   0;1;0;;\n   1;\n   3;0,1,2;;\n"
    "@\n"
    "   MeshNormals {\n    1;\n    0;0;2;;\n    1;\n    3;0,0,0;;\n   }\n"
    "@\n"
    "   MeshTextureCoords {\n    3;\n    0.25;0.5;,\n    1;0;,\n    0;1;;\n   }\n"
    "   SkinWeights {\n    \"Hip\";\n    3;\n    0,1,2;\n    1,1,1;\n"
    "    1,0,0,0,0,1,0,0,0,0,1,0,0,-1,0,1;;\n   }\n"
    "@\n"
    "  }\n"
    "  Frame Leg {\n"
    "@\n"
    "   FrameTransformMatrix {\n    0,1,0,0,-1,0,0,0,0,0,1,0,0,-2,0,1;;\n   }\n"
    "   Mesh leg {\n    4;\n    0;0;0;,\n    0;1;0;,\n    1;1;0;,\n    1;0;0;;\n    1;\n    4;0,1,2,3;;\n"
    "@\n"
    "   }\n"
    "@\n"
    "  }\n"
    " }\n"
    " Frame Arm {\n"
    "  FrameTransformMatrix {\n   1,0,0,0,0,1,0,0,0,0,1,0,3,0,0,1;;\n  }\n"
    " }\n"
    "@\n"
    "}\n"
    "AnimationSet Walk {\n"
    "@\n"
    " Animation {\n"
    "@\n"
    "  { Hip }\n"
    "@\n"
    "  AnimationKey {\n   0;\n   2;\n   0;4;1,0,0,0;;,\n   30;4;0.7071,0,0.7071,0;;;\n  }\n"
    "@\n"
    "  AnimationKey {\n   1;\n   2;\n   0;3;1,1,1;;,\n   30;3;1,2,1;;;\n  }\n"
    "  AnimationKey {\n   2;\n   2;\n   0;3;0,1,0;;,\n   30;3;0,2,0;;;\n  }\n"
    "@\n"
    " }\n"
    "@\n"
    " Animation {\n  { Leg }\n"
    "  AnimationKey {\n   0;\n   1;\n   10;4;0,1,0,0;;;\n  }\n"
    "@\n"
    "  AnimationKey {\n   1;\n   1;\n   10;3;2,2,2;;;\n  }\n"
    "  AnimationKey {\n   2;\n   1;\n   10;3;0,-2,0;;;\n  }\n"
    " }\n"
    "}\n"
    "AnimationSet Rest {\n"
    " Animation {\n"
    "@\n"
    "  { Arm }\n"
    "  AnimationKey {\n   0;\n   1;\n   0;4;1,0,0,0;;;\n  }\n"
    "  AnimationKey {\n   1;\n   1;\n   0;3;1,1,1;;;\n  }\n"
    "  AnimationKey {\n   2;\n   1;\n   0;3;3,0,0;;;\n  }\n"
    " }\n"
    "}\n";

// kExported with `block` at every "@" line.
std::string WithBlocks(const std::string& block)
{
    // Copies the text up to a mark, adds the block and goes on after the mark's two characters.
    // "a\n@\nb\n" with the block "X {\n}\n" becomes "a\nX {\n}\nb\n". The block must end its own
    // last line, or the next line of the model would run into it; an empty block removes the
    // mark's line.
    std::string out;
    size_t start = 0;
    for (size_t at; (at = kExported.find("@\n", start)) != std::string::npos; start = at + 2)
        out += kExported.substr(start, at - start) + block;
    // The rest after the last mark, which the loop does not copy.
    return out + kExported.substr(start);
}

TEST_F(ModelLoaderTest, BlocksOfUnknownTemplatesAreSkippedWholeAndTheirHoldersReadOn)
{
    // Fatal, because this reading is the yardstick for the cases below.
    ASSERT_TRUE(Read(WithBlocks("")));
    const std::string plain = Snapshot();
    // The plain file itself reads as it should, so that matching it means something.
    EXPECT_EQ(Roots(), "m:Root[Hip<m:body>[Leg<m:leg>],Arm]");
    EXPECT_EQ(PieceNames(), "m:body m:leg");
    const CBoneNode* leg = Bones()->GetItemByIndex(0)->GetChild(0)->GetChild(0);
    // Leg's move (0, -2, 0), Hip's (0, 1, 0) and Root's (0, 0, 5) add up to (0, -1, 5). The two
    // parents hold no turn, so Leg's quarter turn stays as written.
    EXPECT_TRUE(Near(leg->matBind, D3DXMATRIX(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 5, 1)));
    ASSERT_EQ(Motions()->GetCount(), 2);
    ASSERT_EQ(Motions()->GetItemByIndex(0)->GetPartsCount(), 2);
    EXPECT_EQ(Track("m:Walk", 0)->GetFrameCount(), 2);
    EXPECT_TRUE(Near(Track("m:Walk", 0)->GetFrame(1).vPosition, D3DXVECTOR3(0, 2, 0)));
    EXPECT_EQ(Track("m:Walk", 1)->GetFrameCount(), 1);
    EXPECT_EQ(std::string(Track("m:Rest", 0)->GetBoneName().GetString()), "Arm");

    struct Case {
        const char* what;
        std::string block;
    };
    // Each block goes in at all the marks of one text. If the reader looked inside a skipped
    // block, the nested case would add a frame, a mesh or a key at time 99, and a brace counted
    // within quotes or a comment would end the block too early or too late and upset the frames
    // after it.
    const Case cases[] = {
        {"an exporter's matrix comment",
         "ObjectMatrixComment {\n 1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
         "0.000000,0.000000,1.000000,0.000000,9.000000,9.000000,9.000000,1.000000;;\n}\n"},
        {"animation options", "AnimationOptions {\n 1;\n 0;\n}\n"},
        {"nested blocks holding the reader's keywords",
         "Extra {\n Frame Fake {\n  FrameTransformMatrix {\n   1,0,0,0,0,1,0,0,0,0,1,0,7,7,7,1;;\n  }\n }\n"
         " Mesh fake {\n  3;\n  0;0;0;,\n  1;0;0;,\n  0;1;0;;\n  1;\n  3;0,1,2;;\n }\n"
         " Animation {\n  { Hip }\n  AnimationKey {\n   0;\n   1;\n   99;4;1,0,0,0;;;\n  }\n }\n}\n"},
        {"braces in quoted strings and comments",
         "Note {\n \"a } b { c\";\n Inner {\n  \"}\";\n  \"{\";\n }\n // }\n # }\n \"x\"; // {\n}\n"},
        {"a name run into its brace, data before a closing brace, a brace on the next line, one line",
         "Options{\n 1; }\nComment\n{\n 2;\n Deeper { 3;\n }\n}\nOneLine { 1; 2; }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        EXPECT_TRUE(Read(WithBlocks(c.block)));
        // Comparing the whole text catches a lost key or a shifted vertex as well as things added
        // by the block.
        EXPECT_EQ(Snapshot(), plain);
    }
}

TEST_F(ModelLoaderTest, MalformedFilesKeepWhatTheyHoldAndOnlyFilesReadInPartSaySo)
{
    // 70000 vertices at (i, 0, 0): the faces name vertices past 65535, which must not wrap.
    std::string big = "Mesh {\n70000;\n";
    for (int i = 0; i < 70000; ++i)
        big += std::to_string(i) + ";0;0;,\n";
    big += "2;\n3;69997,69998,69999;;\n3;0,1,4464;;\n}\n";

    // 10000 frames, each inside the last, then a motion.
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "Frame F" + std::to_string(i) + " {\n";
    for (int i = 0; i < 10000; ++i)
        deep += "}\n";
    // Stands after the last closing brace, so it is found only if the reader, having given up on
    // the deeper frames, still pairs their braces correctly.
    deep += "AnimationSet After {\n}\n";

    // A mesh whose material block nests 10000 deep, and its faces after it.
    std::string nested = "Mesh {\n3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n1;\n3;0,1,2;;\n";
    for (int i = 0; i < 10000; ++i)
        nested += "Block {\n";
    for (int i = 0; i < 10000; ++i)
        nested += "}\n";
    // Closes the mesh itself, after the nested blocks have closed.
    nested += "}\n";

    // Counterclockwise seen from +z: the edges (1, 0, 0) and (1, 1, 0) have the cross product (0,
    // 0, 1), which is the face's own normal in the first case.
    const std::string quad = "4;\n0;0;0;,\n1;0;0;,\n1;1;0;,\n0;1;0;;\n";

    struct Case {
        const char* what;
        const char* file;
        std::string text;    // empty: no such file
        bool partial;        // a message line names the file
        // Runs after the file is loaded as model "bad". A fatal assertion inside it ends the check
        // alone, so the messages of the case are still compared.
        std::function<void()> check;
        const char* skipped = nullptr;   // the line naming a line it skips
    };
    const Case cases[] = {
        {"a face names normal 99 of 1", "normal99.x",
         "Mesh {\n" + quad + "1;\n4;0,1,2,3;;\nMeshNormals {\n1;\n0;1;0;;\n1;\n4;0,99,0,0;;\n}\n}\n", false,
         [] {
             // Corners a, b, c, c, d, a: b takes the face's own normal.
             const std::vector<GRADIENTVERTEX>& v = Vertices("bad:");
             // Must hold before the loop indexes the corners. The normal block names normal 0,
             // which is (0, 1, 0), for the other corners.
             ASSERT_EQ(v.size(), 6u);
             for (int j = 0; j < 6; ++j)
                 EXPECT_TRUE(Near(Normal(v[j]), j == 1 ? D3DXVECTOR3(0, 0, 1) : D3DXVECTOR3(0, 1, 0))) << j;
         }},
        {"a quad face with two corners", "shortface.x", "Mesh {\n" + quad + "2;\n4;0,1;;\n3;1,2,3;;\n}\n", false,
         [] {
             const std::vector<GRADIENTVERTEX>& v = Vertices("bad:");
             ASSERT_EQ(v.size(), 3u);
             EXPECT_TRUE(Near(Position(v[0]), D3DXVECTOR3(1, 0, 0)));
             EXPECT_TRUE(Near(Position(v[2]), D3DXVECTOR3(0, 1, 0)));
         },
         "Model file line not usable : shortface.x line 8 : face without its corners"},
        {"a key line with two of four values", "shortkey.x",
         "AnimationSet A {\nAnimation {\n{ Bone }\nAnimationKey {\n0;\n2;\n0;4;0.5,0.5;;,\n30;4;1,0,0,0;;;\n}\n}\n}\n",
         false,
         [] {
             const CMotionParts* track = Track("bad:A", 0);
             ASSERT_NE(track, nullptr);
             // Unlike a short face, a short key is kept, and the message names its line all the
             // same. Its 0.5, 0.5 fill w and x and the rest is 0, giving (0.5, 0, 0, -0.5).
             // Dropping it would shift the later keys against those of the other blocks.
             ASSERT_EQ(track->GetFrameCount(), 2);
             EXPECT_TRUE(Near(track->GetFrame(0).qRotation, D3DXQUATERNION(0.5f, 0, 0, -0.5f)));
             EXPECT_EQ(track->GetFrame(1).wTime, 30);
             EXPECT_TRUE(Near(track->GetFrame(1).qRotation, D3DXQUATERNION(0, 0, 0, -1)));
         },
         "Model file line not usable : shortkey.x line 7 : key without its numbers"},
        {"an animation of two key blocks, the second short, and a bone line without a name", "twoblocks.x",
         "AnimationSet A {\nAnimation {\n{\nAnimationKey {\n0;\n2;\n0;4;1,0,0,0;;,\n60;4;1,0,0,0;;;\n}\n"
         "AnimationKey {\n1;\n1;\n0;3;2,2,2;;;\n}\n}\n}\n",
         false,
         [] {
             const CMotionParts* track = Track("bad:A", 0);
             ASSERT_NE(track, nullptr);
             EXPECT_EQ(std::string(track->GetBoneName().GetString()), "");
             // The first block alone sets the number of keys. The second has one key, so key 1
             // falls back to scale (1, 1, 1), and with no third block both positions are (0, 0,
             // 0).
             ASSERT_EQ(track->GetFrameCount(), 2);
             EXPECT_TRUE(Near(track->GetFrame(0).vScale, D3DXVECTOR3(2, 2, 2)));
             EXPECT_TRUE(Near(track->GetFrame(1).vScale, D3DXVECTOR3(1, 1, 1)));
             EXPECT_TRUE(Near(track->GetFrame(0).vPosition, D3DXVECTOR3(0, 0, 0)));
             EXPECT_TRUE(Near(track->GetFrame(1).vPosition, D3DXVECTOR3(0, 0, 0)));
         }},
        {"70000 vertices", "big.x", big, false,
         [] {
             const std::vector<GRADIENTVERTEX>& v = Vertices("bad:");
             ASSERT_EQ(v.size(), 6u);
             // Exact, since floats hold whole numbers of this size without rounding.
             EXPECT_EQ(v[2].x, 69999.0f);
             EXPECT_EQ(v[5].x, 4464.0f);
         }},
        {"10000 nested frames", "deep.x", deep, true,
         [] {
             // The frames down to the depth limit stay, and reading goes on after them.
             ASSERT_EQ(Bones()->GetCount(), 1);
             // Starts at 1 to count the root. Following the first child is enough, because each
             // frame of this text holds at most one other.
             int depth = 1;
             for (const CBoneNode* n = Bones()->GetItemByIndex(0); n->GetChildCount() > 0; n = n->GetChild(0))
                 ++depth;
             EXPECT_EQ(depth, CModelLoader::kMaxFrameDepth);
             EXPECT_NE(Motions()->FindMotion("bad:After"), CMotionManager::kNoMotion);
         }},
        {"a material block nested 10000 deep", "deepblock.x", nested, false,
         [] { EXPECT_EQ(Vertices("bad:").size(), 3u); }},
        {"a file that ends inside a mesh", "cut.x",
         "Frame Root {\n Frame Body {\n  Mesh body {\n" + quad + "  2;\n  3;0,1,2;;\n", true,
         [] {
             EXPECT_EQ(Roots(), "bad:Root[Body<bad:body>]");
             // The mesh's face count promises two faces and the file holds one; the complete one
             // is kept with its frame and name.
             EXPECT_EQ(Vertices("bad:body").size(), 3u);
         }},
        {"a file that ends inside an unknown block of a frame", "cutblock.x",
         "Frame Root {\n Frame Body {\n }\n Comment {\n  Inner {\n  }\n", true,
         [] { EXPECT_EQ(Roots(), "bad:Root[Body]"); }},
        {"a file that ends inside a key block", "cutkey.x",
         "AnimationSet A {\nAnimation {\n{ Bone }\nAnimationKey {\n0;\n2;\n0;4;1,0,0,0;;,\n", true,
         [] {
             const CMotionParts* track = Track("bad:A", 0);
             ASSERT_NE(track, nullptr);
             // The block announces two keys and the file ends after one, so the track holds the
             // keys read, not the number announced.
             EXPECT_EQ(track->GetFrameCount(), 1);
         }},
        {"no such file", "missing.x", "", false,
         [] {
             // A missing file registers nothing and, with neither `partial` nor `skipped` set,
             // must leave no message either.
             EXPECT_EQ(Bones()->GetCount(), 0);
             EXPECT_EQ(Parts()->GetCount(), 0);
             EXPECT_EQ(Motions()->GetCount(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        // SetUp clears the messages once per test, but each case compares the full list.
        CGeneral::GetInstance()->RemoveAllMessages();
        if (!c.text.empty())
            WriteModel(c.file, c.text);
        Load("bad", c.file);
        c.check();
        // The expected list is built from the case and compared as a whole, so a message too many
        // fails just like one that is missing.
        std::vector<std::string> expected;
        if (c.skipped != nullptr)
            expected.push_back(c.skipped);
        if (c.partial)
            expected.push_back(std::string("Model file not fully read : ") + c.file);
        EXPECT_EQ(Messages(), expected);
    }
}

// The lines a model file's reader skips are named by the file's name as the model list gives
// it, with their numbers: up to three one by one, more in one line, a file of little else
// as a whole; a good file in none. What the reader makes of the file is kept.
TEST_F(ModelLoaderTest, LinesTheReaderSkipsAreNamedWithTheFileAndTheirNumbers)
{
    // A root with a mesh and a child; "%" marks where the junk lines go.
    const std::string layout = "xof 0303txt 0032\nFrame Root {\n%\n Frame Arm {\n%\n  Mesh arm {\n" + kTriangle +
                               "  }\n%\n }\n%\n}\n%\n";
    // Fills the first `lines` marks with a junk line and removes the others. The layout has five
    // marks, so 5 fills them all.
    const auto withJunk = [&](int lines) {
        std::string text;
        int put = 0;
        for (const char c : layout) {
            if (c != '%')
                text += c;
            else if (put++ < lines)
                text += "  junk line";
            else
                text.pop_back();   // the line end before the mark
        }
        return text;
    };
    // Each "%" left out takes its line end with it: the marks' lines hold the junk alone.
    const auto dataLines = [](const std::string& text) {
        // Counting line ends gives the number of lines because each text here ends with one.
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    };
    // Guards the helper: the header, two frame lines, the mesh line, the triangle's six lines and
    // three closing braces make 13. If this changes, the line numbers expected below are wrong
    // too.
    ASSERT_EQ(dataLines(withJunk(0)), 13);

    struct Case {
        const char* file;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"good.x", withJunk(0), {}},
        {"one.x", withJunk(1), {"Model file line not usable : one.x line 3 : unknown line"}},
        {"three.x", withJunk(3),
         {"Model file line not usable : three.x line 3 : unknown line",
          "Model file line not usable : three.x line 5 : unknown line",
          "Model file line not usable : three.x line 14 : unknown line"}},
        {"five.x", withJunk(5),
         {"Model file lines not usable : five.x : 5 of " + std::to_string(dataLines(withJunk(5))) +
          " lines, first line 3"}},
        // Bytes that are no text in most of its lines, as a file of another kind with a frame
        // line in it.
        {"noise.x", "Frame Root {\n\x01\x02\n\x03\n\x04\n}\n",
         {"Model file not usable : noise.x : 3 of 5 lines"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Empty();
        CGeneral::GetInstance()->RemoveAllMessages();
        WriteModel(c.file, c.text);
        // Read twice, as the model list is read again with every model load: named once.
        Load("m", c.file);
        Load("m", c.file);
        EXPECT_EQ(Messages(), c.lines);
        // The messages may name the file but must not carry the path of the folder it was found
        // in.
        for (const std::string& line : Messages())
            EXPECT_EQ(line.find(ProgramFolderEnvironment::Folder()), std::string::npos) << line;
        // The noise file has no frame "Arm", so it is left out of this check.
        if (c.text.find("Arm") != std::string::npos) {
            // The second load registers the model again next to the first, junk lines or not; it
            // is the messages that are not repeated, not the reading.
            EXPECT_EQ(Roots(), "m:Root[Arm<m:arm>] m:Root[Arm<m:arm>]");
            EXPECT_EQ(Vertices("m:arm").size(), 3u);
        }
    }
}

TEST_F(ModelLoaderTest, AFileReadInPartIsNamedOnce)
{
    // Both frames are left open, so the file ends two levels deep.
    WriteModel("cut_twice.x", "Frame Root {\n Frame Body {\n");
    // Two model names for one file: the message goes by the file, so the second load adds none,
    // although it builds its own root.
    Load("a", "cut_twice.x");
    Load("b", "cut_twice.x");
    EXPECT_EQ(Roots(), "a:Root[Body] b:Root[Body]");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Model file not fully read : cut_twice.x"});
}

TEST_F(ModelLoaderTest, TheModelListReadsEachModelFileWithItsScale)
{
    CopyFixture("skinned_quad.x", "listed_quad.x");
    // One model a line: the scale, the model's name and its file. The second entry names a file
    // that does not exist, to see that it does not spoil the first.
    Touch(ProgramFolderEnvironment::Folder() + "/scenario/modelz.txt",
          "2, \"quad\", \"listed_quad.x\"\r\n"
          "1, \"ghost\", \"no_such_file.x\"\r\n");
    CGeneral* general = CGeneral::GetInstance();
    // The list is read on another thread, so the managers must not be looked at until it has
    // finished.
    std::thread loader = Bones()->LoadModels();
    while (general->IsModelLoaderRunning())
        Sleep(1);
    // Joined before the first assertion, since a fatal one leaves the test, and destroying a
    // std::thread that is still joinable ends the whole program.
    loader.join();

    // After loading, the quad hangs on the bone its skin names; the missing file is only
    // an entry.
    EXPECT_EQ(Roots(), "quad:Root[Body<quad:body>]");
    const CBoneNode* body = Bones()->GetItemByIndex(0)->GetChild(0);
    // Fatal, because the next line asks for attached piece 0.
    ASSERT_EQ(body->GetAttachedCount(), 1);
    EXPECT_EQ(std::string(Parts()->GetPartsName(body->GetAttachedParts(0))), "quad:body");
    // Corner 2 at (2, 2, 0) shows the list's scale of 2 reaching the mesh, as the first test gets
    // the same corner by passing 2 itself.
    EXPECT_TRUE(Near(Position(Vertices("quad:body")[2]), D3DXVECTOR3(2, 2, 0)));
    EXPECT_NE(Motions()->FindMotion("quad:Walk"), CMotionManager::kNoMotion);
    // The entry of the missing file counts as well, and the line after shows that it leaves no
    // message.
    EXPECT_EQ(Bones()->GetModelFiles().size(), 2u);
    EXPECT_TRUE(Messages().empty());
    // Takes the list away again, so that a later test using the same scenario folder does not find
    // it.
    std::filesystem::remove_all(ProgramFolderEnvironment::Folder() + "/scenario");
}

}  // namespace
