#pragma once
// A texture a living puts on one of its pieces in place of the model's own.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CArchive;

class TCustomTexture {
public:
    TCustomTexture() = default;
    virtual ~TCustomTexture() = default;
    TCustomTexture(const TCustomTexture&) = default;
    TCustomTexture& operator=(const TCustomTexture&) = default;

    // The piece id (16 bits), then the texture name. A short load answers FALSE.
    virtual BOOL Serialize(CArchive& ar);

    WORD wPartsId = 0xFFFF;
    CString strTextureName;
};
