#pragma once
// A water surface ("water_floor", and "water_slope" rising along z): a grid of cells bobbing
// with the game clock while its texture scrolls. Unlike the other kinds it keeps its
// parameters in saved games (type name "water").

#include "render/CParts.h"

class CPartsWater : public CParts {
public:
    CPartsWater();
    ~CPartsWater() override;

    CString GetTypeName() const override;   // "water"
    // Name, type 5, then the grid built and the buffer made. Answers 0.
    int Setup(const char* name, const std::vector<GRADIENTVERTEX>& vertices,
              const D3DXVECTOR3& first, const D3DXVECTOR3& second) override;
    // The base record, then slope flag, rows, columns, amplitude, speed, scroll u, scroll v.
    // Loaded counts that cannot be built add the message line "Invalid Data : <name>".
    BOOL Serialize(CArchive& ar) override;
    // The grid at the current game clock: heights times the amplitude (plus the point's z on a
    // slope), the texture laid once over the piece and shifted by clock x scroll. Rows or
    // columns of 0, or more cells than a piece holds, build nothing.
    void BuildGeometry() override;
    // Rebuilds the grid and its buffer when what they hold would change (the game clock moved
    // the waves or the texture, a parameter changed, the buffer is gone); the animation
    // follows the game clock, not the step.
    void FrameMove(float timeStep) override;

    int32_t GetSlope() const { return m_nSlope; }
    void SetSlope(int32_t slope) { m_nSlope = slope; }
    // Cells along z and along x.
    WORD GetRows() const { return m_wRows; }
    WORD GetColumns() const { return m_wColumns; }
    void SetRows(WORD rows) { m_wRows = rows; }
    void SetColumns(WORD columns) { m_wColumns = columns; }
    float GetAmplitude() const { return m_fAmplitude; }
    void SetAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float GetSpeed() const { return m_fSpeed; }
    void SetSpeed(float speed) { m_fSpeed = speed; }
    // Texture units per second.
    float GetScrollU() const { return m_fScrollU; }
    void SetScrollU(float scroll) { m_fScrollU = scroll; }
    float GetScrollV() const { return m_fScrollV; }
    void SetScrollV(float scroll) { m_fScrollV = scroll; }

protected:
    // Everything the grid and its buffer are made from, compared bit for bit.
    struct GridInputs {
        int32_t slope = 0;
        uint32_t rows = 0;
        uint32_t columns = 0;
        float amplitude = 0.0f;
        float weight = 0.0f;
        float shiftU = 0.0f;
        float shiftV = 0.0f;
        int32_t mode = 0;
        double gamma = 0.0;  // the vertex-colour form only
        bool operator==(const GridInputs& other) const;
    };
    GridInputs GetGridInputs() const;

    int32_t m_nSlope = 0;
    WORD m_wRows = 1;
    WORD m_wColumns = 1;
    float m_fAmplitude = 1.0f;
    float m_fSpeed = 1.0f;
    float m_fScrollU = 0.0f;
    float m_fScrollV = 1.0f;

private:
    // What the vertex list and the buffer were last built from.
    GridInputs m_built;
    bool m_bBuiltValid = false;
};
