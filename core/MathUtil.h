#pragma once
// Numeric helpers for collision, movement, camera and effects. World values are
// compared with one tolerance and divided through one guard, so that every caller
// agrees on what "touching" and "no move" mean.

#include "platform/d3dx/D3DX.h"
#include "platform/win32/WinTypes.h"

class CArchive;
class CDoubleVector;

// The tolerance of every comparison of world values.
constexpr double kNearlyEqualEpsilon = 0.000125;
// What a guarded division answers for a divisor near 0 (and, as a divisor, treats as infinity).
constexpr double kGuardedQuotient = 2147483647.0;
// Degrees to radians: pi / 180 as a float.
constexpr float kDegreeToRadian = 0.017453292f;
// The livings turn with pi / 180 written to six figures, a few units in the last place above
// kDegreeToRadian; their postures, turns and attached parts keep it, so they stand as before.
constexpr float kLivingDegreeToRadian = 0.0174533f;

// TRUE when a - b - tolerance < 0 and b - a - tolerance < 0.
BOOL IsNearlyEqual(double a, double b, double tolerance = kNearlyEqualEpsilon);
// a / b, but 2147483647.0 for b near 0 and 0.0 for b near 2147483647.0.
double SafeDivide(double a, double b);
double AbsValue(double value);
// TRUE beyond +-1.7014117331926443e38.
BOOL IsHugeValue(const double* value);
// (b - a) * t + a.
double Lerp(double a, double b, double t);
// Cut toward zero; values out of the int range saturate, NaN gives 0.
int TruncateToInt(double value);
// A colour channel already scaled to 0..255 as a byte: cut toward zero, at most 255;
// anything not above 0 (NaN too) gives 0.
DWORD ClampChannelByte(double scaled);

// The shared C library generator; the first call seeds it with 0, so runs repeat.
int GetRandom();
// (GetRandom() % 100) * 0.01: 0.00 to 0.99.
double GetRandomFraction();
// low + r (high - low) with r from GetRandomFraction: high itself is never reached.
float RandomBetween(float low, float high);
// A whole number from low to high: low + r (high - low + 1), taken as high when within
// the comparison tolerance of it (a fraction a hair below the top still gives the top), cut
// toward zero.
float RandomWholeBetween(float low, float high);

// One step into (-180, 180]: d - 360 above 180, d + 360 below -180.
float WrapAngle180(float degrees);
// (x, y) turned counter-clockwise by the angle, in floats.
D3DXVECTOR2 Rotate2D(float degrees, float x, float y);
// The angle of (a, b) from the b axis towards the a axis, in radians; (0, 0) gives pi.
double GetAngle2D(double a, double b);
// The angle between two directions in degrees.
float GetAngleBetween(D3DXVECTOR3 a, D3DXVECTOR3 b);
// Euler angles in radians of a rotation built as roll, then pitch, then yaw.
void GetYawPitchRoll(const D3DXMATRIX& m, float* pitch, float* yaw, float* roll);
// The unit vector (0, 0, -1) turned by the matrix's rotation: the facing of an entity.
void GetMatrixDirection(CDoubleVector* out, const D3DXMATRIX& m);
// A rotation that turns `from` into `to`. Parallel directions give the identity,
// opposite ones a half turn about the vertical axis.
void BuildRotationBetween(D3DXMATRIX* out, const CDoubleVector& from, const CDoubleVector& to);

double DoubleVectorDistanceSq(const CDoubleVector& a, const CDoubleVector& b);
double DoubleVectorLengthSq(const CDoubleVector& v);
double DoubleVectorLength(const CDoubleVector& v);
float Vector3LengthSq(const D3DXVECTOR3& v);
float Vector3Length(const D3DXVECTOR3& v);

// m := m x T(-pivot) x R x T(pivot), one factor at a time: a turn by `degrees` about
// `axis` (0 x, 1 y, anything else z) around the centre `pivot`.
void AppendPivotRotation(D3DXMATRIX& m, const CDoubleVector& pivot, int axis, float degrees);

// v turned about the vertical axis; quarter and half turns are exact, others go through floats.
void RotateAroundY(CDoubleVector* out, const CDoubleVector& v, float degrees);
// v turned by the quarter turns of a view position (0 to 3; others give zero). Callers pass
// the value of the VIEWPOSITION switch.
void RotateByViewPosition(CDoubleVector* out, const CDoubleVector& v, int viewPosition);

// Script comparisons by name: "Equal", "NotEqual", "Less", "LessEqual", "More",
// "MoreEqual" (exact case); any other name is FALSE.
BOOL CompareByOperator(double a, double b, const char* op);
// qsort callback over floats, farthest first: 0 when near, 1 when *a < *b, else -1.
int CompareFloatDescending(const void* a, const void* b);

// TRUE with the hit point when the segment start-end reaches the plane while moving
// against its unit normal; hit may be null.
BOOL IntersectSegmentPlane(const CDoubleVector& start, const CDoubleVector& end,
                           const CDoubleVector& planePoint, const CDoubleVector& planeNormal,
                           CDoubleVector* hit);
// start + move, pushed back along the unit normal so that it stays 0.512 (1/4096 units)
// in front of the plane through start.
void SlideOnPlane(CDoubleVector* out, const CDoubleVector& normal, const CDoubleVector& start,
                  const CDoubleVector& move);
// Corner a holds the smaller x and the larger y, corner b the larger x and the smaller y.
// TRUE when p is inside; a point on an edge counts only when d points inward across it.
BOOL IsPointEnteringRect(const D3DXVECTOR2& p, const D3DXVECTOR2& a, const D3DXVECTOR2& b,
                         const D3DXVECTOR2& d);

// Face flags of the still box in SweepBoxAgainstBox.
constexpr BYTE kFaceTop = 1;       // +y
constexpr BYTE kFaceBottom = 2;    // -y
constexpr BYTE kFaceLeft = 4;      // -x
constexpr BYTE kFaceRight = 8;     // +x
constexpr BYTE kFaceFore = 16;     // -z
constexpr BYTE kFaceBack = 32;     // +z
constexpr BYTE kFaceOverlap = 255; // the boxes already overlap
// The box at position with size, moving by velocity, against the still box min..min+boxSize.
// Answers the face flag met first (0 for none, 255 when already overlapping); outMove gets
// the allowed move and outNormal the face's outward normal. Both outs may be null.
BYTE SweepBoxAgainstBox(const CDoubleVector& position, const CDoubleVector& size,
                        const CDoubleVector& velocity, const CDoubleVector& boxMin,
                        const CDoubleVector& boxSize, CDoubleVector* outMove = nullptr,
                        CDoubleVector* outNormal = nullptr);

// Stored or loaded as 32-bit floats in memory order (a matrix row by row).
void SerializeVector4(CArchive& ar, D3DXVECTOR4& v);
void SerializeVector3(CArchive& ar, D3DXVECTOR3& v);
void SerializeMatrix(CArchive& ar, D3DXMATRIX& m);
