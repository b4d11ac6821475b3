// The texts of fieldmaterial.txt and obj_define.txt, fed from each writer back to its reader:
// separators, Shift-JIS pairs whose second byte is a backslash, blanks inside the quotes, a
// comment mark and empty texts come back as they were, and a second save writes the same
// bytes. A text that the reader would split otherwise (a double quote inside the quotes, a
// line break, a separator in the unquoted function name) fails the save before anything is
// written: the old file stays as it was.

#include "core/DataLine.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CMaterialAction.h"
#include "world/CMaterialEffect.h"
#include "world/CObjFunction.h"
#include "world/CObjFunctionCollection.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

// Texts every writer takes and its reader gives back.
const Strings kGoodTexts = {"a, b", "a; b", "a;b,c", "ソ表示", "能力", "", " blanks around ", "/slash", "[x], y"};
// Texts no writer takes.
const Strings kBadTexts = {"The \"big\", bad room", "12\" room", "line\r\nbreak", "cr\rend"};

const char kOldFile[] = "the file as it was\r\n";

std::string Str(const CString& text)
{
    return text.GetString();
}

CStringArray Fields(const Strings& values)
{
    CStringArray fields;
    for (const std::string& value : values)
        fields.Add(value.c_str());
    return fields;
}

// A material of that name with one action of that name holding a sound effect and a splash
// effect, both naming that file.
void AddMaterial(CFieldMaterialManager& materials, const std::string& name, const std::string& action,
                 const std::string& file)
{
    CMaterialAction* added = materials.AddMaterial(name.c_str())->AddAction(action.c_str());
    added->CreateEffect(Fields({name, action, "[Play3D]", file}));
    added->CreateEffect(Fields({name, action, "[Splash]", file, "1", "2", "3", "4", "TRUE"}));
}

// Name, action name and the two effects' files of the only material.
Strings Texts(const CFieldMaterialManager& materials)
{
    if (materials.GetCount() != 1)
        return {"materials: " + std::to_string(materials.GetCount())};
    const CFieldMaterial* material = materials.GetItemByIndex(0);
    Strings texts = {Str(material->GetName())};
    for (int a = 0; a < material->GetActionCount(); ++a) {
        const CMaterialAction* action = material->GetAction(a);
        texts.push_back(Str(action->GetName()));
        for (int e = 0; e < action->GetEffectCount(); ++e)
            texts.push_back(Str(action->GetEffect(e)->GetFileName()));
    }
    return texts;
}

TEST(QuotedTextRoundTripTest, FieldMaterialNamesAndEffectFilesReadBackFromTheSavedFile)
{
    TempFolder folder;
    const std::string path = folder.path + "/fieldmaterial.txt";
    for (const std::string& text : kGoodTexts) {
        SCOPED_TRACE("[" + text + "]");
        CFieldMaterialManager written;
        written.RemoveAll();
        AddMaterial(written, text, text, text);
        ASSERT_TRUE(written.Save(path.c_str()));
        const std::string bytes = ReadBytes(path);

        CFieldMaterialManager read;
        ASSERT_TRUE(read.Load(path.c_str()));
        EXPECT_EQ(Texts(read), Strings(4, text)) << bytes;
        ASSERT_TRUE(read.Save(path.c_str()));
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

TEST(QuotedTextRoundTripTest, AFieldMaterialTextHoldingAQuoteOrALineBreakFailsTheSave)
{
    TempFolder folder;
    const std::string path = folder.path + "/fieldmaterial.txt";
    for (const std::string& text : kBadTexts) {
        const Strings places = {"name", "action", "effect file"};
        for (int place = 0; place < 3; ++place) {
            SCOPED_TRACE("[" + text + "] as the " + places[place]);
            WriteBytes(path, kOldFile);
            CFieldMaterialManager materials;
            materials.RemoveAll();
            AddMaterial(materials, "ok", "walk", "ok.wav");
            AddMaterial(materials, place == 0 ? text : "grass", place == 1 ? text : "walk",
                        place == 2 ? text : "step.wav");
            EXPECT_FALSE(materials.Save(path.c_str()));
            EXPECT_EQ(ReadBytes(path), kOldFile);
            EXPECT_EQ(folder.Count(), 1u);
        }
    }
}

// A definition whose five texts are `text`, with a function "f" whose arguments are a request
// and `text`.
std::unique_ptr<CObjPartsDefine> Definition(const std::string& text, const std::string& functionName = "f")
{
    auto define = std::make_unique<CObjPartsDefine>();
    define->SetName(text.c_str());
    define->SetSecondName(text.c_str());
    define->SetModelName(text.c_str());
    define->SetTexture(text.c_str());
    define->SetFieldMaterial(text.c_str());
    auto function = std::make_unique<CObjFunction>();
    function->SetName(functionName.c_str());
    function->GetArguments().Add("[Wait]");
    function->GetArguments().Add(text.c_str());
    define->GetFunctions().Add(std::move(function));
    return define;
}

Strings Texts(const CObjPartsDefine& define)
{
    Strings texts = {Str(define.GetName()), Str(define.GetSecondName()), Str(define.GetModelName()),
                     Str(define.GetTexture()), Str(define.GetFieldMaterial())};
    const CObjFunctionCollection& functions = define.GetFunctions();
    for (int f = 0; f < functions.GetSize(); ++f) {
        const CObjFunction* function = functions.GetAt(f);
        texts.push_back(Str(function->GetName()));
        for (int a = 0; a < function->GetArguments().GetSize(); ++a)
            texts.push_back(Str(function->GetArguments()[a]));
    }
    return texts;
}

class ObjectDefineTextTest : public ::testing::Test {
protected:
    void TearDown() override { CObjPartsManager::GetInstance()->RemoveStageDefines(); }
    static CObjPartsManager* Registry() { return CObjPartsManager::GetInstance(); }
    TempFolder folder;
    const std::string path = folder.path + "/obj_define.txt";
};

TEST_F(ObjectDefineTextTest, DefinitionTextsAndFunctionArgumentsReadBackFromTheSavedFile)
{
    for (const std::string& text : kGoodTexts) {
        SCOPED_TRACE("[" + text + "]");
        Registry()->RemoveStageDefines();
        ASSERT_TRUE(Registry()->AddStageDefine(Definition(text)));
        ASSERT_TRUE(Registry()->SaveStageDefine(path.c_str()));
        const std::string bytes = ReadBytes(path);

        Registry()->LoadStageDefine(path.c_str());
        ASSERT_EQ(Registry()->GetStageDefineCount(), 1) << bytes;
        EXPECT_EQ(Texts(*Registry()->GetStageDefineAt(0)),
                  (Strings{text, text, text, text, text, "f", "[Wait]", text}))
            << bytes;
        // Written again, nothing grows.
        ASSERT_TRUE(Registry()->SaveStageDefine(path.c_str()));
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

TEST_F(ObjectDefineTextTest, AQuoteALineBreakOrASeparatorInTheFunctionNameFailsTheSave)
{
    struct Case {
        std::string text;           // the definition's texts and argument
        std::string functionName;   // written without quotes
    };
    std::vector<Case> cases;
    for (const std::string& text : kBadTexts)
        cases.push_back({text, "f"});
    for (const char* name : {"a,b", "a;b", "a\"b", "a\nb"})
        cases.push_back({"ok", name});
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.text + "] [" + c.functionName + "]");
        WriteBytes(path, kOldFile);
        Registry()->RemoveStageDefines();
        ASSERT_TRUE(Registry()->AddStageDefine(Definition("box")));
        ASSERT_TRUE(Registry()->AddStageDefine(Definition(c.text, c.functionName)));
        EXPECT_FALSE(Registry()->SaveStageDefine(path.c_str()));
        EXPECT_EQ(ReadBytes(path), kOldFile);
        EXPECT_EQ(folder.Count(), 1u);
    }
}

}  // namespace
