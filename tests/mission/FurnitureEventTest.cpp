// The furniture event against the real object tree: each run places one new object among
// the root's objects, coloured by its "[VisibleType]" group.

#include "engine/CEvent.h"
#include "mission/CEventFurniture.h"
#include "mission/ScriptCommandFactory.h"
#include "world/CCompositeField.h"
#include "world/CFurniture.h"
#include "world/CObjPartsManager.h"

#include "tests/support/ResetGameSingletons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Both ends of a test reset the singletons, so the root object list starts empty and the sizes
// checked below (3 after three runs, 1 after one) count only the objects that test added.
class FurnitureEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSingletons();
    }
    void TearDown() override { ResetGameSingletons(); }

    // Gives back the last root object, which relies on the event appending. The pointer is only
    // borrowed: the event dies on return while the object stays with the root, so use it before
    // the next reset. The result is null when the list is empty or its last object is no
    // CFurniture.
    static const CFurniture* Run(const char* text)
    {
        std::unique_ptr<CEvent> event(CreateEvent("<Furniture>"));
        // EXPECT rather than ASSERT, since a fatal GoogleTest assertion needs a function returning
        // void.
        EXPECT_NE(dynamic_cast<CEventFurniture*>(event.get()), nullptr);
        event->SetText(text);
        EXPECT_TRUE(event->Execute(0.0f));
        const std::vector<CObjParts*>& objects = CCompositeField::GetInstance()->GetObjects();
        return objects.empty() ? nullptr : dynamic_cast<const CFurniture*>(objects.back());
    }
};

TEST_F(FurnitureEventTest, EachRunAddsOneRootObject)
{
    const CFurniture* first = Run("");
    const CFurniture* second = Run("");
    const CFurniture* third = Run("");
    const std::vector<CObjParts*>& objects = CCompositeField::GetInstance()->GetObjects();
    ASSERT_EQ(objects.size(), 3u);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first->GetName(), third->GetName());
    // Name, definition and position keep the constructor's defaults; the entry draws.
    EXPECT_EQ(std::string(third->GetName().Left(2)), "__");
    EXPECT_EQ(std::string(third->GetDefineName()), "default");
    EXPECT_EQ(third->GetPosition(), CDoubleVector());
    EXPECT_EQ(third->GetPartsNode().nDraw, 1);
}

TEST_F(FurnitureEventTest, VisibleTypeSetsTheColours)
{
    // The five values are translucent on, stage lighting off, then red, green and blue. Both
    // lights get the same colour, and alpha comes out as 1 although the line gives none.
    const CFurniture* object = Run("[VisibleType], TRUE, FALSE, 1, 0, 0");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsTranslucent());
    EXPECT_EQ(object->GetAmbientLight().nStageLighting, 0);
    for (const CRoomLight* light : {&object->GetAmbientLight(), &object->GetReflectLight()}) {
        EXPECT_FLOAT_EQ(light->colColour.r, 1.0f);
        EXPECT_FLOAT_EQ(light->colColour.g, 0.0f);
        EXPECT_FLOAT_EQ(light->colColour.b, 0.0f);
        EXPECT_FLOAT_EQ(light->colColour.a, 1.0f);
    }
}

TEST_F(FurnitureEventTest, ShortVisibleTypeChangesNothing)
{
    // One value where the test above gives five: even the TRUE that is present must not be
    // applied.
    const CFurniture* object = Run("[VisibleType], TRUE");
    ASSERT_NE(object, nullptr);
    // A default-built object supplies the expected lights, so the test holds when the defaults
    // change.
    const CFurniture plain;
    EXPECT_FALSE(object->IsTranslucent());
    EXPECT_TRUE(object->GetAmbientLight().IsEqual(plain.GetAmbientLight()));
    EXPECT_TRUE(object->GetReflectLight().IsEqual(plain.GetReflectLight()));
    EXPECT_EQ(CCompositeField::GetInstance()->GetObjects().size(), 1u);
}

} // namespace
