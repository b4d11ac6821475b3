#include "render/InitPartsAttachment.h"

#include "core/MathUtil.h"
#include "render/CPartsManager.h"
#include "render/TCustomParts.h"

#include "platform/d3dx/D3DXMATRIX.h"

void InitPartsAttachment(TCustomParts& record, const char* boneParts, const char* parts,
                         const char* textureName, float sx, float sy, float sz, float tx, float ty,
                         float tz, float ax, float ay, float az, const char* tag)
{
    CPartsManager* manager = CPartsManager::GetInstance();
    record.dwBoneId = manager->GetPartsId(boneParts);
    record.dwPartsId = manager->GetPartsId(parts);
    record.strTextureName = textureName;

    // Degrees to radians with the float factor the content was tuned with.
    D3DXMATRIX rotation;
    D3DXMatrixRotationYawPitchRoll(&rotation, ay * kDegreeToRadian, ax * kDegreeToRadian, az * kDegreeToRadian);
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, sx, sy, sz);
    // Turned first, then scaled (row vectors): the scale stretches along the bone's axes.
    D3DXMatrixMultiply(&record.matrix, &rotation, &scaling);
    record.matrix._41 = tx;
    record.matrix._42 = ty;
    record.matrix._43 = tz;
    record.strTag = tag;
}
