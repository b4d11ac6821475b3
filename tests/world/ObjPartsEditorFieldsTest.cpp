// The placed-object fields that the object table of the map editor writes: each one set
// through its accessor must land in the map line and come back from it, and the own values
// must stay apart from what the definition gives.

#include "engine/CStateManager.h"
#include "world/CFurniture.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The switch registry writes tarvin.ini into the program folder at exit.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

class ObjPartsEditorFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSingletons();
    }
    void TearDown() override
    {
        ResetGameSingletons();
    }
};

struct TFieldRow {
    const char* name;
    std::function<void(CObjParts&)> set;
    // A piece of the written line that only the set value produces.
    const char* written;
    std::function<void(const CObjParts&)> check;
};

TEST_F(ObjPartsEditorFieldsTest, EachFieldSetReachesTheMapLineAndReadsBack)
{
    const TFieldRow rows[] = {
        {"field material", [](CObjParts& o) { o.SetFieldMaterial("mud"); }, "[FieldMaterial], \"mud\", FALSE, ",
         [](const CObjParts& o) {
             EXPECT_EQ(Str(o.GetOwnFieldMaterial()), "mud");
             EXPECT_FALSE(o.IsClimbable());
         }},
        {"climb", [](CObjParts& o) { o.SetClimbable(TRUE); }, "[FieldMaterial], \"\", TRUE, ",
         [](const CObjParts& o) { EXPECT_TRUE(o.IsClimbable()); }},
        {"push", [](CObjParts& o) { o.SetPushable(TRUE); }, "[Movable], TRUE, FALSE, ",
         [](const CObjParts& o) {
             EXPECT_TRUE(o.IsPushable());
             EXPECT_FALSE(o.IsPullable());
         }},
        {"pull", [](CObjParts& o) { o.SetPullable(TRUE); }, "[Movable], FALSE, TRUE, ",
         [](const CObjParts& o) {
             EXPECT_FALSE(o.IsPushable());
             EXPECT_TRUE(o.IsPullable());
         }},
        {"stored texture", [](CObjParts& o) { o.SetStoredTexture("wood.bmp"); }, "[Material], \"wood.bmp\", ",
         [](const CObjParts& o) {
             EXPECT_EQ(Str(o.GetStoredTexture()), "wood.bmp");
             EXPECT_EQ(Str(o.GetTexture()), "wood.bmp");
         }},
        {"add-marge", [](CObjParts& o) { o.SetAdditive(TRUE); },
         "[VisibleEx], FALSE, TRUE, FALSE, 1.0000, 1.0000, 1.0000, TRUE, ",
         [](const CObjParts& o) {
             EXPECT_TRUE(o.IsAdditive());
             EXPECT_FALSE(o.IsTranslucent());
         }},
        {"camera", [](CObjParts& o) { o.SetCamera(TRUE); }, "[Camera], TRUE, ",
         [](const CObjParts& o) { EXPECT_TRUE(o.IsCamera()); }},
        {"reflect off", [](CObjParts& o) { o.SetReflect(FALSE); }, "[ReflectEx3], FALSE, ",
         [](const CObjParts& o) { EXPECT_FALSE(o.IsReflect()); }},
    };

    for (const TFieldRow& row : rows) {
        SCOPED_TRACE(row.name);
        CFurniture object;
        object.SetDefineName("wall/2x3");
        row.set(object);
        const CString line = object.ToString();
        EXPECT_NE(Str(line).find(row.written), std::string::npos) << Str(line);

        CFurniture copy;
        copy.SetRecordLine(line);
        copy.LoadFromLine();
        row.check(copy);
        EXPECT_EQ(Str(copy.ToString()), Str(line));
    }
}

TEST_F(ObjPartsEditorFieldsTest, OwnValuesStayApartFromTheDefinitionAndTheCurrentState)
{
    auto define = std::make_unique<CObjPartsDefine>();
    define->SetName("crate");
    define->SetFieldMaterial("ice");
    define->SetTexture("crate.bmp");
    CObjPartsManager::GetInstance()->AddStageDefine(std::move(define));

    CFurniture object;
    object.SetDefineName("crate");
    object.UpdateTransform();
    // Nothing of its own: the definition's values show, but the line keeps them empty.
    EXPECT_EQ(Str(object.GetFieldMaterial()), "ice");
    EXPECT_EQ(Str(object.GetOwnFieldMaterial()), "");
    EXPECT_EQ(Str(object.GetTexture()), "crate.bmp");
    EXPECT_NE(Str(object.ToString()).find("[Material], \"\", [FieldMaterial], \"\", "), std::string::npos);

    object.SetFieldMaterial("mud");
    EXPECT_EQ(Str(object.GetFieldMaterial()), "mud");
    object.SetFieldMaterial("");
    EXPECT_EQ(Str(object.GetFieldMaterial()), "ice");

    // The stored texture alone leaves the drawn one; Reset brings it in.
    object.SetStoredTexture("glass.dds");
    EXPECT_EQ(Str(object.GetTexture()), "crate.bmp");
    object.Reset();
    object.UpdateTransform();
    EXPECT_EQ(Str(object.GetTexture()), "glass.dds");
    EXPECT_EQ(Str(object.GetPartsNode().strTextureName), "glass.dds");
    EXPECT_TRUE(object.IsSorted());

    // The add-marge flag reaches the render entry with the next transform.
    object.SetAdditive(TRUE);
    EXPECT_EQ(object.GetPartsNode().nAdditive, 0);
    object.UpdateTransform();
    EXPECT_EQ(object.GetPartsNode().nAdditive, 1);
}

}  // namespace
