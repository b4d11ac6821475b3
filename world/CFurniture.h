#pragma once
// The concrete class of every placed object: the map loader, the loading of a saved game,
// the map editor's paste, run-time objects of scripts and the furniture mission event all
// create CFurniture. It adds the "[VisibleType]" group of the furniture event and three
// reserved texts carried in saved games.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"
#include "world/CObjPartsFunctional.h"

class CFurniture : public CObjPartsFunctional {
public:
    CFurniture() = default;
    ~CFurniture() override = default;

    // CObjPartsFunctional::Serialize, then the three reserved texts.
    BOOL Serialize(CArchive& ar) override;
    // Reads "[VisibleType]" groups from `start`: translucent, stage lighting, red, green,
    // blue, taken literally (not through the state store); the ambient and reflection
    // lights get the colour (red, green, blue, 1). A keyword with fewer than five tokens
    // behind it is skipped. Answers the index reached.
    virtual int ParseFurniture(int start, const CStringArray& tokens);
    // Nothing.
    virtual void Reserved() {}
    // Nothing; the furniture event calls it right after constructing the object.
    void Prepare(int /*first*/, int /*second*/) {}

    const CString& GetReservedText(int index) const;
    void SetReservedText(int index, const char* text);

private:
    CString m_strReserved[3];   // nothing reads them; carried in saved games
};
