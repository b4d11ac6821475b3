// The smooth path: the segment walk, linear and Hermite positions, looping, key editing,
// the 100-key limit, the saved form and the editor drawing.

#include "core/CDoubleVector.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/d3dx/D3DX.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CSmoothPath.h"
#include "render/TSmoothPathKey.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Registered during static initialisation, so the environment is in place before the tests run.
// GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The length comes before the tangent here, while the TSmoothPathKey constructor takes it last. It
// is the length of the segment that ends at this key; a negative value asks the path to measure
// it.
TSmoothPathKey Key(float x, float y, float z, float length, D3DXVECTOR3 tangent = D3DXVECTOR3())
{
    return TSmoothPathKey(D3DXVECTOR3(x, y, z), tangent, length);
}

// Compares each component within 1e-5, as the path's positions come out of float arithmetic;
// `what` tells table rows apart in a failure message.
void ExpectVector(const D3DXVECTOR3& actual, float x, float y, float z, const std::string& what)
{
    EXPECT_NEAR(actual.x, x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, z, 1e-5f) << what;
}

// Three keys, 5 apart: (0,0,0) -> (5,0,0) -> (5,0,5), lengths 0, 5, 5.
CSmoothPath MakeCornerPath(int mode)
{
    CSmoothPath path;
    path.SetMode(mode);
    // The tangents matter in Hermite mode only, so one path serves both modes. Time runs along the
    // lengths: time 7.5 is 2.5 into the second segment, and the end is at 10.
    path.AddKey(Key(0, 0, 0, 0, D3DXVECTOR3(0, 0, 4)));
    path.AddKey(Key(5, 0, 0, 5, D3DXVECTOR3(4, 0, 0)));
    path.AddKey(Key(5, 0, 5, 5, D3DXVECTOR3(0, 0, -4)));
    return path;
}

// The path is not const because Serialize serves both storing and loading.
std::vector<BYTE> Store(CSmoothPath& path)
{
    CMemFile file;
    {
        // The inner scope closes and destroys the archive before the file's bytes are read, so
        // nothing is left in the archive's buffer.
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(path.Serialize(ar));
        ar.Close();
    }
    return file.Data();
}

// Hands back Serialize's own result, so a caller can tell a refused archive from a loaded one.
BOOL Load(CSmoothPath& path, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return path.Serialize(ar);
}

TEST(SmoothPathTest, NewPathIsEmptyAndFinished)
{
    CSmoothPath path;
    EXPECT_TRUE(path.IsFinished());
    EXPECT_EQ(path.GetKeyCount(), 0);
    ExpectVector(path.GetPosition(), 0, 0, 0, "empty path");
    CDoubleVector key(9, 9, 9);
    EXPECT_FALSE(path.GetCurrentKeyPosition(&key));
}

TEST(SmoothPathTest, PositionAlongThePathInBothModes)
{
    // Hermite values from h00 p0 + h10 t0 + h01 p1 + h11 t1 at s = 0.5:
    // (0.5, 0.125, 0.5, -0.125).
    struct Row {
        // One moment on the corner path, with the position expected in each mode; the finished
        // flag must agree in both.
        float time;
        float linear[3];
        float hermite[3];
        bool finished;
    };
    // Worked at 2.5, halfway along the first segment: x = 0.5 * 5 - 0.125 * 4 = 2 and z = 0.125 *
    // 4 = 0.5, so tangents are used as given, not scaled by the segment length. At 7.5, x = 2.5 +
    // 0.125 * 4 + 2.5 = 5.5 and z = 2.5 + 0.125 * 4 = 3. Reaching the total of 10 already counts
    // as finished, and later times stay on the last key.
    const Row rows[] = {
        {0.0f, {0, 0, 0}, {0, 0, 0}, false},
        {2.5f, {2.5f, 0, 0}, {2.0f, 0, 0.5f}, false},
        {5.0f, {5, 0, 0}, {5, 0, 0}, false},
        {7.5f, {5, 0, 2.5f}, {5.5f, 0, 3.0f}, false},
        {10.0f, {5, 0, 5}, {5, 0, 5}, true},
        {12.0f, {5, 0, 5}, {5, 0, 5}, true},
    };
    for (const Row& row : rows) {
        CSmoothPath linear = MakeCornerPath(CSmoothPath::kModeLinear);
        linear.FrameMove(row.time);
        ExpectVector(linear.GetPosition(), row.linear[0], row.linear[1], row.linear[2],
                     "linear at " + std::to_string(row.time));
        // Read after GetPosition, since that call can itself set the finished flag, as the
        // single-key test shows.
        EXPECT_EQ(linear.IsFinished() != FALSE, row.finished) << "linear at " << row.time;

        CSmoothPath hermite = MakeCornerPath(CSmoothPath::kModeHermite);
        hermite.FrameMove(row.time);
        ExpectVector(hermite.GetPosition(), row.hermite[0], row.hermite[1], row.hermite[2],
                     "hermite at " + std::to_string(row.time));
        EXPECT_EQ(hermite.IsFinished() != FALSE, row.finished) << "hermite at " << row.time;
    }

    // Any mode but linear draws the curve.
    CSmoothPath other = MakeCornerPath(7);
    other.FrameMove(2.5f);
    ExpectVector(other.GetPosition(), 2.0f, 0, 0.5f, "mode 7");
}

TEST(SmoothPathTest, SingleKeyIsPastTheEndAtOnce)
{
    CSmoothPath path;
    path.AddKey(Key(1, 2, 3, 0));
    // Adding a key clears the finished state of a new path. It is GetPosition that finds no
    // segment to walk and sets the flag again, so the order of these three checks matters.
    EXPECT_FALSE(path.IsFinished());
    ExpectVector(path.GetPosition(), 1, 2, 3, "single key");
    EXPECT_TRUE(path.IsFinished());
    CDoubleVector key;
    EXPECT_FALSE(path.GetCurrentKeyPosition(&key));
}

TEST(SmoothPathTest, ZeroLengthSegmentIsPassedInNoTime)
{
    CSmoothPath path;
    path.SetMode(CSmoothPath::kModeLinear);
    path.AddKey(Key(0, 0, 0, 0));
    path.AddKey(Key(1, 0, 0, 0));   // explicit 0 stays 0
    path.AddKey(Key(1, 0, 4, -1));  // measured: 4
    // Only a negative length is measured: the third key lies 4 from (1,0,0), while the second
    // keeps its 0 although it is 1 away from the first.
    EXPECT_FLOAT_EQ(path.GetKey(1)->m_fLength, 0.0f);
    EXPECT_FLOAT_EQ(path.GetKey(2)->m_fLength, 4.0f);
    ExpectVector(path.GetPosition(), 1, 0, 0, "time 0 starts on the second key");
    CDoubleVector key;
    // The current key is the one the cursor is heading for. With the empty first segment already
    // passed, that is the third key, not the second on which the position lies.
    ASSERT_TRUE(path.GetCurrentKeyPosition(&key));
    EXPECT_EQ(key, CDoubleVector(1, 0, 4));
}

TEST(SmoothPathTest, LoopWrapsByTheWholeLength)
{
    struct Row {
        float step;
        float time;
    };
    // The corner path is 10 long, so a step of 12 wraps to 2, 7 stays, and exactly 10 becomes 0. A
    // looping path therefore does not rest on its end.
    const Row rows[] = {{12.0f, 2.0f}, {7.0f, 7.0f}, {10.0f, 0.0f}};
    for (const Row& row : rows) {
        CSmoothPath path = MakeCornerPath(CSmoothPath::kModeLinear);
        path.SetLoop(TRUE);
        path.FrameMove(row.step);
        EXPECT_FLOAT_EQ(path.GetTime(), row.time) << "step " << row.step;
        // The walk is run before the flag is read, so a finish set by GetPosition would show here.
        path.GetPosition();
        EXPECT_FALSE(path.IsFinished()) << "step " << row.step;
    }

    // Without looping the time is not cut to the length: it stays 12 on a path of 10.
    CSmoothPath once = MakeCornerPath(CSmoothPath::kModeLinear);
    once.FrameMove(12.0f);
    EXPECT_FLOAT_EQ(once.GetTime(), 12.0f);
}

TEST(SmoothPathTest, NegativeLengthIsMeasuredFromTheLastKey)
{
    CSmoothPath path;
    // With no earlier key to measure from, the length becomes 0. The next key is 3 and 4 away on
    // two axes, hence 5.
    path.AddKey(Key(7, 7, 7, -1));
    EXPECT_FLOAT_EQ(path.GetKey(0)->m_fLength, 0.0f);
    path.AddKey(Key(10, 11, 7, -1));
    EXPECT_FLOAT_EQ(path.GetKey(1)->m_fLength, 5.0f);
    // Inserting at the front still measures from the last key of the array.
    path.InsertKey(0, Key(10, 11, 19, -1));
    // Measured from (10,11,7), the last key: 19 - 7 = 12. The key that follows it after the
    // insertion, (7,7,7), plays no part.
    EXPECT_FLOAT_EQ(path.GetKey(0)->m_fLength, 12.0f);
    EXPECT_EQ(path.GetKeyPosition(0), CDoubleVector(10, 11, 19));
}

TEST(SmoothPathTest, BoundsOfTheKeyQueries)
{
    CSmoothPath path = MakeCornerPath(CSmoothPath::kModeLinear);
    // With three keys, index 3 is the first one out of range. GetKey then gives null and
    // GetKeyPosition a zero vector, so a caller of the latter cannot tell a bad index from a key
    // at the origin.
    EXPECT_EQ(path.GetKey(3), nullptr);
    EXPECT_NE(path.GetKey(2), nullptr);
    EXPECT_EQ(path.GetKeyPosition(3), CDoubleVector(0, 0, 0));
    EXPECT_EQ(path.GetKeyPosition(2), CDoubleVector(5, 0, 5));
    // Goes through a const reference so that the const form of GetKey is held to the same bound.
    const CSmoothPath& constant = path;
    EXPECT_EQ(constant.GetKey(3), nullptr);
}

// Four keys on the x axis at 0, 5, 10 and 15 with lengths 0, 5, 5, 5.
CSmoothPath MakeLinePath()
{
    CSmoothPath path;
    path.SetMode(CSmoothPath::kModeLinear);
    for (int i = 0; i < 4; ++i)
        path.AddKey(Key(5.0f * i, 0, 0, i == 0 ? 0.0f : 5.0f));
    return path;
}

TEST(SmoothPathTest, AddKeyTruncatingDropsTheRestFromANearbyKey)
{
    // Cursor in the first segment (end key 1): the third key lies within 0.01 of the new one.
    CSmoothPath path = MakeLinePath();
    path.FrameMove(2.0f);
    // The new key is 0.005 from the key at 10, so that key and the one at 15 go and the new one
    // takes their place. Its length is measured from the key at 5, now the last: 10.005 - 5 =
    // 5.005.
    path.AddKeyTruncating(Key(10.005f, 0, 0, -1));
    ASSERT_EQ(path.GetKeyCount(), 3);
    EXPECT_EQ(path.GetKeyPosition(1), CDoubleVector(5, 0, 0));
    EXPECT_NEAR(path.GetKey(2)->m_vecPosition.x, 10.005f, 1e-6f);
    EXPECT_NEAR(path.GetKey(2)->m_fLength, 5.005f, 1e-4f);

    // A key behind the current segment is not looked at: the new key is appended.
    CSmoothPath behind = MakeLinePath();
    // Time 7 lies between keys 1 and 2. The key at 0 is only 0.001 from the new one, yet it is
    // already passed and so does not cut the path.
    behind.FrameMove(7.0f);
    behind.AddKeyTruncating(Key(0.001f, 0, 0, -1));
    EXPECT_EQ(behind.GetKeyCount(), 5);

    // Nothing near: appended.
    CSmoothPath far = MakeLinePath();
    // The nearest key is 0.02 away, outside the 0.01 limit, so all four keys stay.
    far.AddKeyTruncating(Key(10.02f, 0, 0, -1));
    EXPECT_EQ(far.GetKeyCount(), 5);
}

TEST(SmoothPathTest, TruncateAndPrependKeepsKeysUpToTheCurrentSegment)
{
    CSmoothPath path = MakeLinePath();
    path.FrameMove(7.0f);  // segment from key 1 to key 2
    // The end key of the current segment is kept and only the key at 15 is dropped. The new key
    // goes in front, giving x = -3, 0, 5, 10.
    path.TruncateAndPrependKey(Key(-3, 0, 0, 0));
    ASSERT_EQ(path.GetKeyCount(), 4);
    EXPECT_EQ(path.GetKeyPosition(0), CDoubleVector(-3, 0, 0));
    EXPECT_EQ(path.GetKeyPosition(3), CDoubleVector(10, 0, 0));
    EXPECT_FALSE(path.IsFinished());

    CSmoothPath empty;
    // With no current segment to cut at, the new key simply becomes the only one.
    empty.TruncateAndPrependKey(Key(1, 1, 1, 0));
    EXPECT_EQ(empty.GetKeyCount(), 1);
}

TEST(SmoothPathTest, RemovePassedKeysKeepsThePosition)
{
    // The start, a point inside each segment, the exact end at 15 and a time beyond it; the last
    // two check that a finished path still has a position afterwards.
    const float times[] = {0.0f, 2.0f, 7.0f, 12.0f, 15.0f, 20.0f};
    for (float time : times) {
        CSmoothPath path = MakeLinePath();
        path.FrameMove(time);
        const D3DXVECTOR3 before = path.GetPosition();
        path.RemovePassedKeys();
        ExpectVector(path.GetPosition(), before.x, before.y, before.z, "time " + std::to_string(time));
    }

    CSmoothPath path = MakeLinePath();
    path.FrameMove(12.0f);  // segment from key 2 to key 3
    path.RemovePassedKeys();
    EXPECT_EQ(path.GetKeyCount(), 2);
    // The two dropped keys have lengths 0 and 5, so 12 becomes 7. The new first key, at 10, keeps
    // its length of 5 and the walk still counts it: 7 - 5 = 2 into the last segment gives x = 12
    // as before. Setting that length to 0 without changing the time would move the position.
    EXPECT_FLOAT_EQ(path.GetTime(), 7.0f);
}

TEST(SmoothPathTest, ResetKeepsTheMode)
{
    CSmoothPath path = MakeCornerPath(CSmoothPath::kModeLinear);
    // Looping and a nonzero time are set first so that the checks below can tell a reset from
    // values that were at their defaults anyway.
    path.SetLoop(TRUE);
    path.FrameMove(3.0f);
    path.Reset();
    EXPECT_EQ(path.GetKeyCount(), 0);
    EXPECT_FLOAT_EQ(path.GetTime(), 0.0f);
    EXPECT_TRUE(path.IsFinished());
    EXPECT_FALSE(path.IsLoop());
    EXPECT_EQ(path.GetMode(), CSmoothPath::kModeLinear);
}

// A path of 100 keys whose first key has the given length, the others 1.
CSmoothPath MakeFullPath(float firstLength, float time)
{
    CSmoothPath path;
    path.SetMode(CSmoothPath::kModeLinear);
    // Fills the path exactly to its limit, with x running from 0 to 99, so that the next AddKey is
    // the one that overflows.
    for (int i = 0; i < CSmoothPath::kMaxKeys; ++i)
        path.AddKey(Key(static_cast<float>(i), 0, 0, i == 0 ? firstLength : 1.0f));
    path.SetTime(time);
    return path;
}

TEST(SmoothPathTest, TheHundredAndFirstKeyDropsTheFirst)
{
    // The time goes back by the length of the dropped key (the one that was first). Read as
    // the length of the key that becomes first, the third row would clear the path instead.
    struct Row {
        float firstLength;
        float time;
        int count;
        float timeAfter;
        float firstX;
        bool finished;
    };
    // The dropped length is taken off the time: 6 - 4 = 2 keeps the cursor in place, while 3 - 4
    // falls below 0 and empties the path before the new key goes in. In the third row, taking off
    // the next key's length of 1 would give -0.5.
    const Row rows[] = {
        {4.0f, 6.0f, 100, 2.0f, 1.0f, false},     // moved back by 4
        {4.0f, 3.0f, 1, 0.0f, 500.0f, true},      // below 0: only the new key remains
        {0.0f, 0.5f, 100, 0.5f, 1.0f, false},     // first length 0: time unchanged
        {4.0f, 4.0f, 100, 0.0f, 1.0f, false},     // exactly 0 stays
    };
    for (const Row& row : rows) {
        CSmoothPath path = MakeFullPath(row.firstLength, row.time);
        path.AddKey(Key(500, 0, 0, 2));
        EXPECT_EQ(path.GetKeyCount(), row.count) << "time " << row.time;
        EXPECT_FLOAT_EQ(path.GetTime(), row.timeAfter) << "time " << row.time;
        EXPECT_FLOAT_EQ(path.GetKey(0)->m_vecPosition.x, row.firstX) << "time " << row.time;
        // No GetPosition call comes first: the path that was cleared reports finished at once,
        // unlike a new path given its first key.
        EXPECT_EQ(path.IsFinished() != FALSE, row.finished) << "time " << row.time;
        EXPECT_FLOAT_EQ(path.GetKey(path.GetKeyCount() - 1)->m_vecPosition.x, 500.0f);
    }
}

TEST(SmoothPathTest, APathTextKeepsItsLastHundredKeysAndNamesTheDroppedOnes)
{
    // Keys at x = 0, 1, 2, ... each 4 long (as a path text gives them); the path held keys
    // of its own and was under way before.
    struct Row {
        int given;
        int firstKept;
        std::vector<std::string> lines;
    };
    // The number dropped is whatever exceeds 100, so 250 keys lose 150. No message is expected up
    // to and including 100 keys, and an empty list still removes the path's own keys.
    const Row rows[] = {
        {0, 0, {}},
        {100, 0, {}},
        {101, 1, {"Path keys dropped : stage.mapmission : 101 keys, the first 1 dropped"}},
        {250, 150, {"Path keys dropped : stage.mapmission : 250 keys, the first 150 dropped"}},
    };
    for (const Row& row : rows) {
        std::vector<TSmoothPathKey> keys;
        for (int i = 0; i < row.given; ++i)
            keys.push_back(Key(static_cast<float>(i), 1, 2, 4.0f));
        CSmoothPath path;
        path.AddKey(Key(-5, 0, 0, 0));
        path.AddKey(Key(-6, 0, 0, 3));
        path.SetLoop(TRUE);
        path.FrameMove(1.5f);

        // Made before SetKeys runs, so the lines that call adds are there to compare.
        AddedMessageLines added;
        const int dropped = path.SetKeys(keys, "stage.mapmission");
        EXPECT_EQ(added.Lines(), row.lines) << row.given << " keys";
        // As x equals a key's index in the given list, the index of the first key kept is also the
        // number dropped, which SetKeys returns.
        EXPECT_EQ(dropped, row.firstKept) << row.given << " keys";
        const int kept = row.given - row.firstKept;
        ASSERT_EQ(path.GetKeyCount(), kept) << row.given << " keys";
        // Every key kept, in order and as given, and none of the path's own.
        for (int i = 0; i < kept; ++i) {
            // For 250 given keys, key 0 must have x = 150 and key 99 x = 249, so dropping from the
            // wrong end or changing the order shows up here.
            const TSmoothPathKey* key = path.GetKey(i);
            EXPECT_FLOAT_EQ(key->m_vecPosition.x, static_cast<float>(row.firstKept + i)) << row.given << " keys, key " << i;
            EXPECT_FLOAT_EQ(key->m_vecPosition.y, 1.0f);
            EXPECT_FLOAT_EQ(key->m_fLength, 4.0f);
        }
        EXPECT_FLOAT_EQ(path.GetTime(), 0.0f);
        EXPECT_FALSE(path.IsLoop());
        EXPECT_EQ(path.IsFinished() != FALSE, kept == 0);
    }
}

TEST(SmoothPathTest, ArchiveRoundTripAndLayout)
{
    CSmoothPath path;
    path.SetMode(CSmoothPath::kModeLinear);
    path.SetLoop(TRUE);
    path.AddKey(Key(1, 2, 3, 0, D3DXVECTOR3(4, 5, 6)));
    path.AddKey(Key(1, 2, 8, -1, D3DXVECTOR3(0, 0, 1)));
    path.FrameMove(2.5f);
    const std::vector<BYTE> bytes = Store(path);

    std::string expected;
    // Copies the float's bits into an integer, so the expected bytes hold its exact representation
    // rather than a converted number.
    auto putFloat = [&expected](float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        Put32(expected, u);
    };
    Put32(expected, 0);  // finished
    putFloat(2.5f);
    Put32(expected, 2);
    // Seven floats a key: position, tangent, length. The second key's last value is 5, the
    // measured distance from z = 3 to z = 8, so the archive holds the result and not the -1 that
    // was passed in.
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 0.0f, 1.0f, 2.0f, 8.0f, 0.0f, 0.0f, 1.0f, 5.0f})
        putFloat(f);
    Put32(expected, 0);  // mode
    Put32(expected, 1);  // loop
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

    // Loading into a path that already has four keys shows that the stored ones replace them
    // instead of being added.
    CSmoothPath loaded = MakeLinePath();
    ASSERT_TRUE(Load(loaded, bytes));
    // Storing the loaded path again compares every saved field at once, including those with no
    // check of their own below.
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(loaded.GetKeyCount(), 2);
    EXPECT_TRUE(loaded.IsLoop());
    ExpectVector(loaded.GetPosition(), 1, 2, 5.5f, "loaded path at 2.5");
}

TEST(SmoothPathTest, BrokenArchivesAreRefusedAndChangeNothing)
{
    CSmoothPath source = MakeCornerPath(CSmoothPath::kModeLinear);
    const std::vector<BYTE> good = Store(source);

    // The key count follows the finished flag and the time, 4 bytes each, so it starts at byte 8
    // and is written lowest byte first.
    auto withCount = [&good](uint32_t count) {
        std::vector<BYTE> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[8 + i] = static_cast<BYTE>(count >> (8 * i));
        return bytes;
    };
    // 101 keys' worth of bytes, but more keys than a path holds.
    std::vector<BYTE> tooMany = withCount(101);
    // 12 bytes of header, 28 for each key and 8 for mode and loop: the size agrees with the count,
    // which leaves the key limit as the reason to refuse it.
    tooMany.resize(12 + 101 * 28 + 8, 0);

    // In turn: a count far beyond the data, a count over the limit, a loop value one byte short,
    // and an end 8 bytes into the first key. The third fails only at the very last field, so a
    // loader that filled the path as it read would be caught.
    const std::vector<BYTE> cases[] = {
        withCount(0x7FFFFFFF),
        tooMany,
        std::vector<BYTE>(good.begin(), good.end() - 1),
        std::vector<BYTE>(good.begin(), good.begin() + 20),
    };
    for (const std::vector<BYTE>& bytes : cases) {
        CSmoothPath path = MakeLinePath();
        path.FrameMove(2.0f);
        EXPECT_FALSE(Load(path, bytes)) << bytes.size() << " bytes";
        // The path must still have its own four keys and its time of 2, so a load may change the
        // path only after the whole archive has been accepted.
        EXPECT_EQ(path.GetKeyCount(), 4);
        EXPECT_FLOAT_EQ(path.GetTime(), 2.0f);
    }
}

// The editor drawing on the recording device.
class SmoothPathRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture holds the device's first reference until TearDown releases it.
        m_device = new CRecordingDevice();
        CGeneral::GetInstance()->SetDevice(m_device);
    }
    void TearDown() override
    {
        // Cleared before the release, so that CGeneral is not left pointing at a device that is
        // gone.
        CGeneral::GetInstance()->SetDevice(nullptr);
        m_device->Release();
        for (const Saved& saved : m_saved) {
            CCheat::GetInstance()->SetEnabled(saved.id, saved.enabled);
            CCheat::GetInstance()->SetValue(saved.id, saved.value);
        }
    }
    void Switch(int id, BOOL enabled, int value)
    {
        CCheat* cheat = CCheat::GetInstance();
        // The old state is recorded before it is changed, and TearDown puts it back even when an
        // ASSERT ends the test early. Each test switches an id once, so the order of restoring
        // does not matter.
        m_saved.push_back({id, cheat->IsEnabled(id), cheat->GetValue(id)});
        cheat->SetEnabled(id, enabled);
        cheat->SetValue(id, value);
    }
    std::vector<CRecordingDevice::Draw> LineDraws() const
    {
        // Returns copies, so the result does not depend on what is later done to the device's
        // trace.
        std::vector<CRecordingDevice::Draw> lines;
        for (const CRecordingDevice::Draw& draw : m_device->Draws()) {
            if (draw.type == D3DPT_LINELIST || draw.type == D3DPT_LINESTRIP)
                lines.push_back(draw);
        }
        return lines;
    }
    static D3DXVECTOR3 VertexAt(const CRecordingDevice::Draw& draw, size_t index)
    {
        float xyz[3];
        // Relies on the position being the first 12 bytes of a vertex. The index is not checked
        // against the draw, so callers assert the primitive count first.
        std::memcpy(xyz, draw.vertices.data() + index * draw.stride, sizeof(xyz));
        return D3DXVECTOR3(xyz[0], xyz[1], xyz[2]);
    }

    struct Saved {
        int id;
        BOOL enabled;
        int value;
    };
    CRecordingDevice* m_device = nullptr;
    std::vector<Saved> m_saved;
};

TEST_F(SmoothPathRenderTest, HermitePathDrawsTangentsAndCurve)
{
    Switch(CheatId::PATHRESOLUTION, TRUE, 4);
    Switch(CheatId::CAMERAVISIBLEPATH, TRUE, 50);
    CSmoothPath path = MakeCornerPath(CSmoothPath::kModeHermite);
    path.Render(1.0f, 1.0f, 0.0f, 0.5f);

    const std::vector<CRecordingDevice::Draw> lines = LineDraws();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, D3DPT_LINELIST);
    // One line per key, from the key to its tangent's end, so key i owns vertices 2i and 2i + 1.
    // Vertex 3 is the end for the second key: 5 + 4 * 0.5 = 7.
    EXPECT_EQ(lines[0].primitiveCount, 3u);
    EXPECT_EQ(lines[0].stride, 16u);
    ExpectVector(VertexAt(lines[0], 3), 7.0f, 0, 0, "second tangent end: key + tangent x 0.5");
    EXPECT_EQ(lines[1].type, D3DPT_LINESTRIP);
    // Four steps in each of two segments give 8 lines and 9 points. Vertex 2 is at s = 2 / 4 in
    // the first segment, the same point as in the position table, and vertex 8 is the last.
    EXPECT_EQ(lines[1].primitiveCount, 8u);
    ExpectVector(VertexAt(lines[1], 2), 2.0f, 0, 0.5f, "curve point at s = 0.5");
    ExpectVector(VertexAt(lines[1], 8), 5, 0, 5, "curve ends on the last key");
    DWORD color = 0;
    // The colour fills the last 4 of the 16 bytes, after the position. It is opaque white, so the
    // path's colour has to come from the material checked below.
    std::memcpy(&color, lines[1].vertices.data() + 12, 4);
    EXPECT_EQ(color, 0xFFFFFFFFu);

    // The curve is drawn in the path's own colour.
    const D3DMATERIAL9 material = m_device->State().Material();
    EXPECT_FLOAT_EQ(material.Emissive.r, 1.0f);
    EXPECT_FLOAT_EQ(material.Emissive.g, 1.0f);
    EXPECT_FLOAT_EQ(material.Emissive.b, 0.0f);
    EXPECT_FLOAT_EQ(material.Diffuse.a, 0.5f);
}

TEST_F(SmoothPathRenderTest, LinearPathDrawsOnlyItsSegments)
{
    Switch(CheatId::PATHRESOLUTION, TRUE, 4);
    CSmoothPath path = MakeCornerPath(CSmoothPath::kModeLinear);
    path.Render(0.0f, 1.0f, 0.0f, 1.0f);
    const std::vector<CRecordingDevice::Draw> lines = LineDraws();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, D3DPT_LINESTRIP);
    // The resolution of 4 has no effect here: one line a segment gives 2 instead of 8, and no
    // tangent list is drawn.
    EXPECT_EQ(lines[0].primitiveCount, 2u);
    ExpectVector(VertexAt(lines[0], 1), 5, 0, 0, "linear strip through the keys");
}

TEST_F(SmoothPathRenderTest, ShortPathsAndZeroResolutionAreSafe)
{
    CSmoothPath shortPath;
    shortPath.AddKey(Key(0, 0, 0, 0));
    shortPath.AddKey(Key(1, 0, 0, -1));
    // Two keys make a complete segment, yet nothing is drawn; the paths that do draw in these
    // tests have three.
    shortPath.Render(1, 1, 1, 1);
    EXPECT_TRUE(LineDraws().empty());

    Switch(CheatId::PATHRESOLUTION, TRUE, 0);
    CSmoothPath path = MakeCornerPath(CSmoothPath::kModeHermite);
    path.Render(1, 1, 1, 1);
    const std::vector<CRecordingDevice::Draw> lines = LineDraws();
    ASSERT_EQ(lines.size(), 2u);
    // A resolution of 0 still yields one line per segment, so the step count is not used as it
    // stands. The tangent list is drawn as well, hence two draws.
    EXPECT_EQ(lines[1].primitiveCount, 2u);

    // The fixture still holds its reference, so the device can be inspected after CGeneral lets go
    // of it. The trace is cleared because it still contains the two draws made above.
    CGeneral::GetInstance()->SetDevice(nullptr);
    m_device->ClearTrace();
    path.Render(1, 1, 1, 1);
    EXPECT_TRUE(m_device->Draws().empty());
}

}  // namespace
