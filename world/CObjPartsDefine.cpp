/*
 * Keeps one object definition and converts it to and from a single line of text. Reading splits
 * the line into tokens, takes the definition's own keyword groups in one pass, then hands the same
 * tokens to the collision volume for its share. Writing puts the groups out in an order that the
 * reader can take back, functions last. A volume must exist before parsing, copying or writing, so
 * the constructor makes one. Changes that placed objects may depend on are announced through the
 * collision class's shape note.
 */
#include "world/CObjPartsDefine.h"

#include "core/DataLine.h"
#include "world/CCollision.h"
#include "world/CObjFunction.h"

#include <utility>

namespace {

// The values each keyword needs behind it.
struct TGroup {
    const char* keyword;
    int values;
};
constexpr TGroup kProfile{"[Profile]", 2};
constexpr TGroup kModel{"[Model]", 7};
constexpr TGroup kMaterial{"[Material]", 1};
constexpr TGroup kFieldMaterial{"[FieldMaterial]", 1};
constexpr TGroup kAreaType{"[AreaType]", 1};
constexpr TGroup kCollisionType{"[CollisionType]", 1};
constexpr TGroup kFunction{"[Function]", 1};

}  // namespace

CObjPartsDefine::CObjPartsDefine()
    : m_name(kDefaultName),
      m_model(kDefaultModel),
      m_offset(0.0f, 0.0f, 0.0f),
      m_scale(1.0f, 1.0f, 1.0f),
      m_texture(kDefaultTexture)
{
    // Parse, CopyFrom and ToString use the volume without a null test, so it is made here, before
    // any line is read.
    SetCollisionType("Box");
}

CObjPartsDefine::~CObjPartsDefine()
{
    RemoveAllFunctions();
    m_volume.reset();
}

void CObjPartsDefine::AssignName(const CString& name)
{
    // The comparison has to come before the assignment. Setting the same name again, or renaming a
    // definition that is not held, counts nothing.
    if (m_bHeld && name != m_name) {
        s_heldRenames.fetch_add(1, std::memory_order_relaxed);
        // Placed objects that look their definition up by name may find another one.
        CCollision::NoteShapeChanged();
    }
    m_name = name;
}

void CObjPartsDefine::SetModelName(const char* model)
{
    if (m_bHeld && m_model != model)
        CCollision::NoteShapeChanged();
    m_model = model;
}

void CObjPartsDefine::CopyFrom(const CObjPartsDefine& other)
{
    // Copying onto itself would destroy the volume and empty the function list before they are
    // read.
    if (&other == this) {
        return;
    }
    AssignName(other.m_name);
    m_secondName = other.m_secondName;
    m_model = other.m_model;
    m_offset = other.m_offset;
    m_scale = other.m_scale;
    m_texture = other.m_texture;
    m_fieldMaterial = other.m_fieldMaterial;
    m_areaType = other.m_areaType;

    // The volume is first rebuilt with the source's type, then filled with its values. The
    // functions are copied one by one, so the two definitions share none.
    SetCollisionType(other.m_volume->GetTypeName());
    m_volume->CopyFrom(*other.m_volume);

    RemoveAllFunctions();
    for (int i = 0; i < other.m_functions.GetSize(); ++i) {
        const CObjFunction* source = other.m_functions.GetAt(i);
        if (source == nullptr) {
            continue;
        }
        auto copy = std::make_unique<CObjFunction>();
        copy->CopyFrom(*source);
        m_functions.Add(std::move(copy));
    }
}

void CObjPartsDefine::SetCollisionType(const char* typeName)
{
    m_volume.reset();
    m_volume = CCollision::CreateByTypeName(typeName);
    // Sent on every call, even when the type name stays the same.
    CCollision::NoteShapeChanged();
}

void CObjPartsDefine::Parse(WORD start, const CStringArray& tokens)
{
    const int count = tokens.GetSize();
    // True when `group` starts at `index` with all its values present.
    auto takes = [&](int index, const TGroup& group) {
        // With 10 tokens and "[Model]" at index 3, only 6 tokens follow and 7 are needed, so the
        // group is refused and the loop goes on with the next token.
        return tokens[index] == group.keyword && count - (index + 1) >= group.values;
    };

    int i = start;
    // A token that starts no group is passed over singly, which also steps across keywords meant
    // for the volume. Fields whose keyword is absent keep their values.
    while (i < count) {
        const int at = i;
        ++i;
        if (takes(at, kProfile)) {
            AssignName(tokens[i]);
            m_secondName = tokens[i + 1];
            i += kProfile.values;
        } else if (takes(at, kModel)) {
            m_model = tokens[i];
            m_offset = D3DXVECTOR3(ParseFloat(tokens[i + 1]), ParseFloat(tokens[i + 2]),
                                   ParseFloat(tokens[i + 3]));
            m_scale = D3DXVECTOR3(ParseFloat(tokens[i + 4]), ParseFloat(tokens[i + 5]),
                                  ParseFloat(tokens[i + 6]));
            i += kModel.values;
        } else if (takes(at, kMaterial)) {
            m_texture = tokens[i];
            i += kMaterial.values;
        } else if (takes(at, kFieldMaterial)) {
            m_fieldMaterial = tokens[i];
            i += kFieldMaterial.values;
        } else if (takes(at, kAreaType)) {
            m_areaType = ParseBool(tokens[i]) ? TRUE : FALSE;
            i += kAreaType.values;
        } else if (takes(at, kCollisionType)) {
            SetCollisionType(tokens[i]);
            i += kCollisionType.values;
        } else if (takes(at, kFunction)) {
            auto function = std::make_unique<CObjFunction>();
            function->SetName(tokens[i]);
            ++i;
            // Arguments run to the next "[Function]" or the end of the line, so any other keyword
            // behind a function is also stored as an argument.
            while (i < count && tokens[i] != kFunction.keyword) {
                function->GetArguments().Add(tokens[i]);
                ++i;
            }
            m_functions.Add(std::move(function));
        }
    }

    // Runs after the loop because "[CollisionType]" replaces the volume, and values read into the
    // earlier one would be lost.
    m_volume->Parse(start, tokens);
}

void CObjPartsDefine::LoadFromLine(const char* line)
{
    CStringArray tokens;
    SplitFields(CString(line), tokens, ";,", TRUE);
    Parse(0, tokens);
}

CString CObjPartsDefine::ToString() const
{
    CString text;
    text += "[Profile], ";
    text += QuoteString(m_name) + ", ";
    text += QuoteString(m_secondName) + ", ";

    text += "[Model], ";
    text += QuoteString(m_model) + ", ";
    const float numbers[] = {m_offset.x, m_offset.y, m_offset.z, m_scale.x, m_scale.y, m_scale.z};
    for (float value : numbers) {
        text += FormatFloat(value) + ", ";
    }

    text += "[Material], ";
    text += QuoteString(m_texture) + ", ";
    text += "[FieldMaterial], ";
    text += QuoteString(m_fieldMaterial) + ", ";

    text += m_volume->ToString();

    text += "[AreaType], ";
    text += FormatBool(m_areaType) + ", ";

    // Must stay last: Parse would take any group written after a function as that function's
    // arguments.
    text += m_functions.ToString();
    return text;
}

BOOL CObjPartsDefine::IsWritable() const
{
    for (const CString* text : {&m_name, &m_secondName, &m_model, &m_texture, &m_fieldMaterial}) {
        if (!IsQuotableText(*text)) {
            return FALSE;
        }
    }
    return m_functions.IsWritable() ? TRUE : FALSE;
}

const CStringArray* CObjPartsDefine::GetFunctionScript(const char* name) const
{
    const CObjFunction* function = m_functions.FindFunction(name);
    // A function without arguments gives an empty array, and null means no such function. The
    // array belongs to the function in the list, so it must not be used after RemoveAllFunctions
    // or CopyFrom.
    return function ? &function->GetArguments() : nullptr;
}

void CObjPartsDefine::RemoveAllFunctions()
{
    m_functions.RemoveAll();
}
