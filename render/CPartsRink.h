#pragma once
// A rink grid ("!rink_" entries of the model list) whose texture shifts with the camera's
// viewing direction, less as the camera looks straight down. Rebuilt every frame.

#include "render/CParts.h"

class CPartsRink : public CParts {
public:
    CPartsRink();
    ~CPartsRink() override;

    // Name, type 5, then the grid built and the buffer made. Answers 0.
    int Setup(const char* name, const std::vector<GRADIENTVERTEX>& vertices,
              const D3DXVECTOR3& first, const D3DXVECTOR3& second) override;
    // The grid at the current game clock; half the texture, shifted towards the camera's
    // heading, the less the steeper the camera looks. Rows or columns of 0, or more cells than
    // a piece holds, build nothing.
    void BuildGeometry() override;
    // Rebuilds the grid and its buffer; the animation follows the game clock, not the step.
    void FrameMove(float timeStep) override;

    // Cells along z and along x.
    WORD GetRows() const { return m_wRows; }
    WORD GetColumns() const { return m_wColumns; }
    void SetRows(WORD rows) { m_wRows = rows; }
    void SetColumns(WORD columns) { m_wColumns = columns; }
    // Cycles of the bobbing per second of game clock.
    float GetSpeed() const { return m_fSpeed; }
    void SetSpeed(float speed) { m_fSpeed = speed; }
    // Kept from the model-list entry; the piece does not use them.
    float GetSecondValue() const { return m_fSecond; }
    void SetSecondValue(float value) { m_fSecond = value; }
    float GetThirdValue() const { return m_fThird; }
    void SetThirdValue(float value) { m_fThird = value; }

protected:
    WORD m_wRows = 0;
    WORD m_wColumns = 0;
    float m_fSpeed = 1.0f;
    float m_fSecond = 1.0f;
    float m_fThird = 1.0f;
    DWORD m_dwReserved[2] = {0, 0};
};
