#pragma once
// A map piece of the kind "wall": a textured square in the unit cell. It is also the base of
// every procedural kind named by a piece name except water (floors, slopes, corners, slants,
// mountains and their roof forms): it keeps the parameter text after the "/" (size, sides,
// tile digits, mapping letters, corner colours) and the roof flag.
// The geometry itself is not built yet: BuildGeometry leaves the vertex list empty.

#include "render/CParts.h"

class CPartsWall : public CParts {
public:
    CPartsWall();
    ~CPartsWall() override;

    // Reads size, sides, tile digits, mapping and colour texts from the parameter text.
    // Not read yet: the defaults stay.
    virtual void ParseParameters(const char* params);

    // Name, type 5, then the geometry built and the buffer made; the vertex list argument is
    // ignored. Answers 0.
    int Setup(const char* name, const std::vector<GRADIENTVERTEX>& vertices,
              const D3DXVECTOR3& first, const D3DXVECTOR3& second) override;
    // Empties the vertex list (no geometry yet).
    void BuildGeometry() override;

    // Set for the roof kinds; turns the piece upside down.
    int32_t GetRoof() const { return m_nRoof; }
    void SetRoof(int32_t roof) { m_nRoof = roof; }
    const D3DXVECTOR3& GetSize() const { return m_vecSize; }
    float GetTileU() const { return m_fTileU; }
    float GetTileV() const { return m_fTileV; }
    const CString& GetMappingText() const { return m_strMapping; }
    const CString& GetSidesText() const { return m_strSides; }
    const CString& GetColorText() const { return m_strColor; }

protected:
    int32_t m_nRoof = 0;
    D3DXVECTOR3 m_vecSize{4.0f, 4.0f, 0.0f};
    float m_fTileU = 0.0f;
    float m_fTileV = 0.0f;
    CString m_strMapping;
    CString m_strSides;
    CString m_strColor;
};
