#pragma once
// A path through up to 100 keys, walked by a time cursor that counts distance from the first
// key. Between two keys the point moves linearly or on a Hermite curve built from the keys'
// tangents. The camera, the mission camera events, the livings' follow camera and the map
// editor move points along such paths.

#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/win32/WinTypes.h"
#include "render/TSmoothPathKey.h"

#include <vector>

class CArchive;
class CDoubleVector;

class CSmoothPath {
public:
    static constexpr int kMaxKeys = 100;
    // Interpolation modes; any value but linear is taken as Hermite.
    static constexpr int kModeLinear = 0;
    static constexpr int kModeHermite = 1;

    CSmoothPath();
    CSmoothPath(const CSmoothPath&) = default;
    CSmoothPath& operator=(const CSmoothPath&) = default;
    virtual ~CSmoothPath();

    // Finished flag, time, key count, the keys, mode, loop. A load that fails (short
    // archive, more than 100 keys) answers FALSE and leaves the path as it was.
    virtual BOOL Serialize(CArchive& ar);

    // No keys, time 0, finished, no loop; the mode stays.
    void Reset();
    // Inserts before index (appends for an index at or past the end). A negative length is
    // replaced by the distance from the last key. Past 100 keys the first key goes.
    void InsertKey(int index, const TSmoothPathKey& key);
    void AddKey(const TSmoothPathKey& key);
    // Replaces every key by `keys` (a path text read whole), the cursor at the start and the
    // loop off. Of more than kMaxKeys keys the last kMaxKeys are kept, as adding them one by
    // one would keep them, and one message line names `file` (as the content names it) with
    // the count: "Path keys dropped : <file> : 120 keys, the first 20 dropped". Answers how
    // many keys were dropped.
    int SetKeys(const std::vector<TSmoothPathKey>& keys, const char* file);
    // Drops the keys from the first one at or after the current segment's end key that lies
    // within 0.01 of the new key, then appends the new key.
    void AddKeyTruncating(const TSmoothPathKey& key);
    // Keeps the keys up to the current segment's end key, then inserts the key at the front.
    void TruncateAndPrependKey(const TSmoothPathKey& key);
    // Drops the keys before the current segment's start key; the position stays.
    void RemovePassedKeys();

    // Advances the cursor; with loop set, a cursor past the end wraps by the whole length.
    void FrameMove(float step);
    // The point at the cursor; (0, 0, 0) without keys. Past the end: the last key, and the
    // path is marked finished.
    D3DXVECTOR3 GetPosition();
    // TRUE with the current segment's end key; FALSE when empty or past the end.
    BOOL GetCurrentKeyPosition(CDoubleVector* out) const;
    // (0, 0, 0) for an index out of range.
    CDoubleVector GetKeyPosition(int index) const;
    // None for an index out of range.
    TSmoothPathKey* GetKey(int index);
    const TSmoothPathKey* GetKey(int index) const;
    int GetKeyCount() const { return static_cast<int>(m_keys.size()); }

    // Editor drawing of a path of three keys or more: boxes at the keys in cycling colours,
    // the tangents (Hermite mode) and the curve, in the given colour.
    void Render(float red, float green, float blue, float alpha) const;

    BOOL IsFinished() const { return m_bFinished; }
    void SetFinished(BOOL finished) { m_bFinished = finished; }
    float GetTime() const { return m_fTime; }
    void SetTime(float time) { m_fTime = time; }
    int GetMode() const { return m_nMode; }
    void SetMode(int mode) { m_nMode = mode; }
    BOOL IsLoop() const { return m_bLoop; }
    void SetLoop(BOOL loop) { m_bLoop = loop; }

private:
    // The end key of the current segment (the key count when the cursor is past the end),
    // and the distance already run in that segment.
    int FindSegment(float* remainder) const;
    int GetSegmentStart(int end) const { return end > 0 ? end - 1 : 0; }

    BOOL m_bFinished = TRUE;
    float m_fTime = 0.0f;
    std::vector<TSmoothPathKey> m_keys;
    int32_t m_nMode = kModeHermite;
    BOOL m_bLoop = FALSE;
};
