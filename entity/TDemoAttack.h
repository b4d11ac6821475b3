#pragma once
// An attack sphere an action runner carries at a part of its owner's model; it hits the
// entities it reaches every frame.

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

struct TDemoAttack {
    virtual ~TDemoAttack() = default;

    // The sphere of an "AddAttack" line (verb, part, offset x y z, diameter, kind, power,
    // all-clans flag); a shorter line gives the defaults.
    static TDemoAttack FromLine(const CStringArray& fields)
    {
        TDemoAttack record;
        if (fields.GetSize() >= 9) {
            record.strPartName = fields[1];
            record.vecOffset = D3DXVECTOR3(ParseFloat(fields[2]), ParseFloat(fields[3]), ParseFloat(fields[4]));
            record.fDiameter = ParseFloat(fields[5]);
            record.strKind = fields[6];
            record.fPower = ParseFloat(fields[7]);
            record.bAllClans = ParseBool(fields[8]);
        }
        return record;
    }
    // Part name, offset, diameter (float bits), kind, power (float bits), all-clans flag.
    // A short load answers FALSE.
    virtual BOOL Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ar << strPartName;
            SerializeVector3(ar, vecOffset);
            ar << fDiameter << strKind << fPower << static_cast<uint32_t>(bAllClans);
            return TRUE;
        }
        ar >> strPartName;
        SerializeVector3(ar, vecOffset);
        uint32_t all = 0;
        ar >> fDiameter >> strKind >> fPower >> all;
        bAllClans = static_cast<BOOL>(all);
        return !ar.IsFailed();
    }

    CString strPartName;                    // the model part that carries the sphere
    D3DXVECTOR3 vecOffset{0.0f, 0.0f, 0.0f}; // in the part's frame
    float fDiameter = 1.0f;
    CString strKind;                        // handed to the entities hit ("Damage", "Blow", ...)
    float fPower = 0.0f;
    BOOL bAllClans = FALSE;                 // FALSE: only the owner's target clans
};
