#pragma once

// Shared by the function-script tests: a stage made of an obj_define.txt and a stage.map
// written into a temporary folder and loaded into the real object tree, stepped frame by
// frame through the tree's object walk, as the play part does.

#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "platform/mfc/CStringArray.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsFunctional.h"
#include "world/CObjPartsManager.h"

#include <string>
#include <vector>

namespace script_test {

constexpr float kFrame = 1.0f / 60.0f;

// "[Function], name, "t1", "t2", ..." from the tokens of a function.
inline std::string Function(const std::string& name, const std::vector<std::string>& tokens)
{
    std::string text = "[Function], " + name + ", ";
    for (const std::string& token : tokens)
        text += "\"" + token + "\", ";
    return text;
}

// A definition line: a name, a 1-unit box volume and the function groups.
inline std::string Define(const std::string& name, const std::string& functions,
                          const std::string& volume = "[CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 1, 1, 1, ")
{
    return "[Profile], \"" + name + "\", \"\", " + volume + functions;
}

// A stage map line.
inline std::string Place(const std::string& name, const std::string& define, double x, double y, double z,
                         const std::string& more = "")
{
    return field_test::Line(name.c_str(), define.c_str(), x, y, z, more);
}

class ScriptStage {
public:
    ScriptStage() { Clear(); }
    ~ScriptStage() { Clear(); }
    ScriptStage(const ScriptStage&) = delete;
    ScriptStage& operator=(const ScriptStage&) = delete;

    static void Clear()
    {
        field_test::ResetWorld();
        CStateManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->RemoveAllMessages();
    }

    // Writes both files (one line each entry, CRLF as content is written) and loads them:
    // the definitions first, then the map, which resets every object.
    void Load(const std::vector<std::string>& defines, const std::vector<std::string>& map)
    {
        std::string defineText;
        for (const std::string& line : defines)
            defineText += line + "\r\n";
        std::string mapText;
        for (const std::string& line : map)
            mapText += line + "\r\n";
        WriteBytes(folder.path + "/obj_define.txt", defineText);
        WriteBytes(folder.path + "/stage.map", mapText);
        CObjPartsManager::GetInstance()->LoadStageDefine((folder.path + "/obj_define.txt").c_str());
        CCompositeField::GetInstance()->LoadObjectFile((folder.path + "/stage.map").c_str());
    }

    // One frame of the object walk around the origin, reaching the whole stage.
    static void Step(int frames = 1, float dt = kFrame)
    {
        for (int i = 0; i < frames; ++i)
            CCompositeField::GetInstance()->FrameMoveObjects(CDoubleVector(0, 0, 0), 4096.0f, dt);
    }

    static CObjPartsFunctional* Object(const char* name)
    {
        return dynamic_cast<CObjPartsFunctional*>(CCompositeField::GetInstance()->FindObject(name));
    }

    static int CountMessages(const std::string& start)
    {
        const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
        int count = 0;
        for (int i = 0; i < messages.GetSize(); ++i) {
            if (std::string(messages[i].GetString()).rfind(start, 0) == 0)
                ++count;
        }
        return count;
    }

    TempFolder folder;
};

}  // namespace script_test
