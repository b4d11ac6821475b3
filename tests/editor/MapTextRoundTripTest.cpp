// The texts of a placed object (instance name, definition name, texture and field material)
// saved by the map-edit menu's Save into stage.map and read back by the map loader:
// separators, Shift-JIS pairs whose second byte is a backslash, blanks inside the quotes and
// empty texts come back as they were, and a second save writes the same bytes. A text that the
// loader would split otherwise (a double quote, a line break) fails the save before anything
// is written: "Cannot write <file>." and the old file as it was.

#include "editor/CMenuHighEditMapEdit.h"

#include "engine/CSceneManager.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using script_test::Define;
using script_test::Place;
using script_test::ScriptStage;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

std::string Str(const CString& text)
{
    return text.GetString();
}

// The four texts of every placed object, in the tree's order.
std::vector<Strings> ObjectTexts()
{
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    std::vector<Strings> texts;
    for (const CObjParts* object : all)
        texts.push_back({Str(object->GetName()), Str(object->GetDefineName()), Str(object->GetStoredTexture()),
                         Str(object->GetOwnFieldMaterial())});
    return texts;
}

class MapTextRoundTripTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CSceneManager::GetInstance()->WaitForLoaders(); }

    void SetUp() override
    {
        stage.Load({Define("box", "")}, {Place("a", "box", 1, 0, 2)});
        menu = std::make_unique<CMenuHighEditMapEdit>();
    }
    void TearDown() override
    {
        menu.reset();
        CSceneManager::GetInstance()->SetMapFile("");
    }

    // Save of the map-edit menu into `path` (a load makes the file loaded the map file).
    void Save()
    {
        CSceneManager::GetInstance()->SetMapFile(path.c_str());
        menu->SaveMap();
    }

    // The one placed object, its texts replaced.
    static void SetTexts(const Strings& texts)
    {
        std::vector<CObjParts*> all;
        CCompositeField::GetInstance()->CollectAllObjects(all);
        ASSERT_EQ(all.size(), 1u);
        CObjParts* object = all[0];
        object->SetName(texts[0].c_str());
        object->SetDefineName(texts[1].c_str());
        object->SetStoredTexture(texts[2].c_str());
        object->SetFieldMaterial(texts[3].c_str());
    }

    ScriptStage stage;
    std::unique_ptr<CMenuHighEditMapEdit> menu;
    CScriptedDialogHost host;
    TempFolder folder;
    const std::string path = folder.path + "/stage.map";
};

TEST_F(MapTextRoundTripTest, PlacedObjectTextsReadBackFromTheSavedMap)
{
    for (const std::string text : {"a, b", "a; b", "a;b,c", "ソ表示", "能力", " blanks around ", "[Position], 1"}) {
        SCOPED_TRACE("[" + text + "]");
        // A definition of that name, for the placed object to be made from it again.
        stage.Load({Define("box", ""), Define(text, "")}, {Place("a", "box", 1, 0, 2)});
        const Strings texts = {text, text, text, text};
        SetTexts(texts);
        Save();
        const std::string bytes = ReadBytes(path);

        CCompositeField::GetInstance()->LoadObjectFile(path.c_str());
        EXPECT_EQ(ObjectTexts(), std::vector<Strings>{texts}) << bytes;
        Save();
        EXPECT_EQ(ReadBytes(path), bytes);
    }
    // An empty texture and field material too.
    SetTexts({"a", "box", "", ""});
    Save();
    CCompositeField::GetInstance()->LoadObjectFile(path.c_str());
    EXPECT_EQ(ObjectTexts(), (std::vector<Strings>{{"a", "box", "", ""}})) << ReadBytes(path);
    EXPECT_TRUE(host.MessageTexts().empty());
}

TEST_F(MapTextRoundTripTest, ATextHoldingAQuoteOrALineBreakFailsTheSave)
{
    const std::string old = Place("old", "box", 9, 9, 9) + "\r\n";
    size_t boxes = 0;
    for (const std::string text : {"The \"big\", bad room", "12\" room", "line\r\nbreak"}) {
        for (size_t place = 0; place < 4; ++place) {
            SCOPED_TRACE("[" + text + "] in text " + std::to_string(place));
            Strings texts = {"a", "box", "box.bmp", "grass"};
            texts[place] = text;
            SetTexts(texts);
            WriteBytes(path, old);
            Save();
            ASSERT_EQ(host.MessageTexts().size(), ++boxes);
            // The box names the object and the value.
            const std::string what = text.find('"') != std::string::npos ? "the character \"" : "a line break";
            EXPECT_EQ(host.MessageTexts().back(), "Cannot write " + path + ".\nobject " + texts[0] + ", value: " + text +
                                                      "\nThe file cannot keep " + what + ".");
            EXPECT_EQ(ReadBytes(path), old);
            EXPECT_EQ(folder.Count(), 1u);
            // Put back, the object saves again.
            SetTexts({"a", "box", "box.bmp", "grass"});
        }
    }
}

}  // namespace
