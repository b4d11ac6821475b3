/*
 * Supplies shared arithmetic: tolerant comparison, random draws, angles, rotations, plane and box
 * hit tests, and archiving of vectors and matrices. EPS is the tolerance of the geometric tests,
 * and IsNearlyEqual and SafeDivide serve both the angle and the collision code. The random helpers
 * draw through GetRandom, whose sequence is the only state here, so an added draw shifts those
 * after it. Matrices act on row vectors: translation sits in the fourth row, and a factor
 * multiplied on the right acts later. SlideOnPlane builds on IntersectSegmentPlane;
 * SweepBoxAgainstBox tests contact first, then movement.
 */
#include "core/MathUtil.h"

#include "core/CDoubleVector.h"
#include "core/CFloatRect.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/WinRandom.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

namespace {

constexpr double EPS = kNearlyEqualEpsilon;
// pi and pi/2 as floats, widened: the angle helpers answer these exact values.
constexpr double kPiFloat = 3.1415927410125732;
constexpr double kHalfPiFloat = 1.5707963705062866;

double Dot(const CDoubleVector& a, const CDoubleVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Float round-off can push a dot product of unit vectors just past 1; acos would give NaN.
double ClampUnit(double value)
{
    return std::clamp(value, -1.0, 1.0);
}

// Lets the box sweep loop over axes by number: 0 is x, 1 is y, and any other value reads z.
double Component(const CDoubleVector& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Two ranges meet when the one that starts later (by at least EPS) starts no later than
// the other ends; ranges that only touch meet.
bool RangesMeet(float aStart, float aEnd, float bStart, float bEnd)
{
    const double as = aStart, ae = aEnd, bs = bStart, be = bEnd;
    // Each range must run from its lower to its higher end. 0..2 and 2..5 meet because 2 <= 2;
    // 0..2 and 3..5 do not.
    if (bs - as >= EPS) {
        return bs <= ae;
    }
    if (as - bs >= EPS) {
        return as <= be;
    }
    return true;
}

}  // namespace

BOOL IsNearlyEqual(double a, double b, double tolerance)
{
    // Both differences must stay strictly below the tolerance, so a tolerance of 0 fails even for
    // equal values, and NaN equals nothing.
    return (a - b - tolerance < 0.0 && b - a - tolerance < 0.0) ? TRUE : FALSE;
}

int TruncateToInt(double value)
{
    // NaN and values beyond the int range are settled first, because the cast is undefined for
    // them. The rest drop their fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

DWORD ClampChannelByte(double scaled)
{
    // The negated test sends NaN to 0 along with zero and negative values.
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 255.0)
        return 255;
    return static_cast<DWORD>(scaled);
}

float RandomBetween(float low, float high)
{
    const float r = static_cast<float>(GetRandomFraction());
    // The fraction stops at 0.99, so `high` itself is not reached when the bounds differ: 0 to 10
    // gives at most 9.9.
    return low + r * (high - low);
}

float RandomWholeBetween(float low, float high)
{
    const float r = static_cast<float>(GetRandomFraction());
    // The added 1 gives `high` a share of the draws: for 1 to 3, a fraction of 0.99 makes 3.97,
    // which truncates to 3.
    float value = low + r * (high - low + 1.0f);
    // A product that lands a hair under `high` would otherwise truncate to the whole number below
    // it.
    if (IsNearlyEqual(value, high))
        value = high;
    return static_cast<float>(TruncateToInt(value));
}

double SafeDivide(double a, double b)
{
    if (IsNearlyEqual(b, 0.0)) {
        return kGuardedQuotient;
    }
    if (IsNearlyEqual(b, kGuardedQuotient)) {
        return 0.0;
    }
    return a / b;
}

double AbsValue(double value)
{
    return std::fabs(value);
}

BOOL IsHugeValue(const double* value)
{
    if (value == nullptr) {
        return FALSE;
    }
    // Both comparisons are false for NaN, so it does not count as huge.
    return (*value > 1.7014117331926443e38 || *value < -1.7014117331926443e38) ? TRUE : FALSE;
}

double Lerp(double a, double b, double t)
{
    return (b - a) * t + a;
}

int GetRandom()
{
    // Seeded once, on first use, so every run draws the same sequence.
    static const bool seeded = (WinSRand(0), true);
    (void)seeded;
    return WinRand();
}

double GetRandomFraction()
{
    // Gives hundredths from 0.00 to 0.99, so callers see at most 100 different fractions and never
    // 1.
    return (GetRandom() % 100) * 0.01;
}

float WrapAngle180(float degrees)
{
    // Corrects by a single turn, which suits inputs within -540 to 540: 190 becomes -170, but 900
    // becomes 540. Exactly 180 and -180 stay as they are.
    if (degrees > 180.0f) {
        return degrees - 360.0f;
    }
    if (degrees < -180.0f) {
        return degrees + 360.0f;
    }
    return degrees;
}

D3DXVECTOR2 Rotate2D(float degrees, float x, float y)
{
    // Turns x towards y: (1, 0) by 90 degrees gives (0, 1), up to float round-off.
    const float r = degrees * kDegreeToRadian;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return D3DXVECTOR2(x * c - y * s, x * s + y * c);
}

double GetAngle2D(double a, double b)
{
    // The angle is in radians, measured from the positive `b` axis towards positive `a`. With `a`
    // near zero only the sign of `b` decides, and both zero gives pi.
    if (IsNearlyEqual(a, 0.0)) {
        return b > 0.0 ? 0.0 : kPiFloat;
    }
    const double q = SafeDivide(b, a);
    // The arctangent covers half a turn, so the sign of `a` picks the half: (1, 1) gives pi/4 and
    // (-1, 1) gives -pi/4.
    return a > 0.0 ? kHalfPiFloat - std::atan(q) : -kHalfPiFloat - std::atan(q);
}

float GetAngleBetween(D3DXVECTOR3 a, D3DXVECTOR3 b)
{
    // The vectors were passed by value, so normalizing them in place leaves the caller's
    // untouched. The angle found has no direction: swapping the two gives the same answer.
    D3DXVec3Normalize(&a, &a);
    D3DXVec3Normalize(&b, &b);
    const double dot = ClampUnit(D3DXVec3Dot(&a, &b));
    float degrees = static_cast<float>(std::acos(dot) * 57.2957763671875);
    if (degrees > 180.0f) {
        degrees -= 360.0f;
    }
    return degrees;
}

// The outputs come in the order pitch, yaw, roll, unlike in the function's name. They are in
// radians, and a null pointer skips that one.
void GetYawPitchRoll(const D3DXMATRIX& m, float* pitch, float* yaw, float* roll)
{
    // -m32 is sin(pitch); a matrix of floats may carry it a hair past 1.
    double p = std::asin(ClampUnit(-static_cast<double>(m._32)));
    double c = std::cos(p);
    // Close to straight up or down the cosine nears 0. Taking the float quarter turn as the pitch
    // leaves a cosine that is tiny but not 0, so the divisions below stay finite.
    if (IsNearlyEqual(std::fabs(p), kHalfPiFloat)) {
        p = p > 0.0 ? 1.5707964f : -1.5707964f;
        c = std::cos(p);
    }
    const double y = std::atan2(m._31 / c, m._33 / c);
    const double r = std::atan2(m._12 / c, m._22 / c);
    if (pitch != nullptr) {
        *pitch = static_cast<float>(p);
    }
    if (yaw != nullptr) {
        *yaw = static_cast<float>(y);
    }
    if (roll != nullptr) {
        *roll = static_cast<float>(r);
    }
}

void GetMatrixDirection(CDoubleVector* out, const D3DXMATRIX& m)
{
    // (0, 0, -1) turned by the 3x3 part.
    CDoubleVector d(D3DXVECTOR3(-m._31, -m._32, -m._33));
    // Takes out any scale in the matrix, so that only the direction remains.
    d.Normalize();
    *out = d;
}

void BuildRotationBetween(D3DXMATRIX* out, const CDoubleVector& from, const CDoubleVector& to)
{
    // The cross product is perpendicular to both vectors, which makes it the axis that turns
    // `from` towards `to`.
    CDoubleVector axis(from.y * to.z - from.z * to.y,
                       from.z * to.x - from.x * to.z,
                       from.x * to.y - from.y * to.x);
    axis.Normalize();

    D3DXMATRIX m;
    // A zero cross product leaves no axis to turn about. The branches below then choose a rotation
    // about Y: none for equal vectors, a half turn otherwise.
    if (!IsNearlyEqual(DoubleVectorLength(axis), 0.0)) {
        CDoubleVector f(from);
        CDoubleVector t(to);
        f.Normalize();
        t.Normalize();
        // acos answers 0 to pi and carries no sign; the sense of the turn lies in the direction of
        // the axis.
        const double angle = std::acos(ClampUnit(Dot(f, t)));
        const D3DXVECTOR3 floatAxis = axis.GetD3DXVector();
        D3DXMatrixRotationAxis(&m, &floatAxis, static_cast<float>(angle));
    } else if (from == to) {
        D3DXMatrixRotationY(&m, 0.0f);
    } else {
        D3DXMatrixRotationY(&m, 3.1415927f);
    }

    if (IsNearlyEqual(m._11, -1.0) && IsNearlyEqual(m._22, -1.0) && IsNearlyEqual(m._33, -1.0) &&
        IsNearlyEqual(m._44, 1.0)) {
        m._11 = 1.0f;
    }
    *out = m;
}

double DoubleVectorDistanceSq(const CDoubleVector& a, const CDoubleVector& b)
{
    return DoubleVectorLengthSq(a - b);
}

double DoubleVectorLengthSq(const CDoubleVector& v)
{
    return Dot(v, v);
}

double DoubleVectorLength(const CDoubleVector& v)
{
    return std::sqrt(DoubleVectorLengthSq(v));
}

float Vector3LengthSq(const D3DXVECTOR3& v)
{
    return D3DXVec3LengthSq(&v);
}

float Vector3Length(const D3DXVECTOR3& v)
{
    return D3DXVec3Length(&v);
}

// Adds to `m` a turn about an axis through `pivot`, acting after what `m` already does. The pivot
// is moved to the origin, the turn made there, and the pivot moved back, so the order of the three
// factors matters. Axis 0 is X, 1 is Y, and any other value is Z.
void AppendPivotRotation(D3DXMATRIX& m, const CDoubleVector& pivot, int axis, float degrees)
{
    // The product is built in a local matrix first, so `m` is still whole while it is being read.
    const auto append = [&m](const D3DXMATRIX& factor) {
        D3DXMATRIX product;
        D3DXMatrixMultiply(&product, &m, &factor);
        m = product;
    };
    const float cx = static_cast<float>(pivot.x);
    const float cy = static_cast<float>(pivot.y);
    const float cz = static_cast<float>(pivot.z);
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, -cx, -cy, -cz);
    append(t);
    D3DXMATRIX r;
    const float radians = degrees * kDegreeToRadian;
    if (axis == 0)
        D3DXMatrixRotationX(&r, radians);
    else if (axis == 1)
        D3DXMatrixRotationY(&r, radians);
    else
        D3DXMatrixRotationZ(&r, radians);
    append(r);
    D3DXMatrixTranslation(&t, cx, cy, cz);
    append(t);
}

void RotateAroundY(CDoubleVector* out, const CDoubleVector& v, float degrees)
{
    // Copied first, so `out` may point at `v` itself. The quarter turns below only swap and negate
    // these doubles and stay exact, where a float sine and cosine would leave small residues.
    const double x = v.x, y = v.y, z = v.z;
    if (IsNearlyEqual(degrees, 0.0)) {
        *out = CDoubleVector(x, y, z);
    } else if (IsNearlyEqual(degrees, 180.0) || IsNearlyEqual(degrees, -180.0)) {
        *out = CDoubleVector(-x, y, -z);
    } else if (IsNearlyEqual(degrees, 90.0)) {
        *out = CDoubleVector(z, y, -x);
    } else if (IsNearlyEqual(degrees, -90.0)) {
        *out = CDoubleVector(-z, y, x);
    } else {
        // Other angles carry the point as the translation of a matrix and read it back from the
        // fourth row, so the result has float precision only.
        D3DXMATRIX translation;
        D3DXMATRIX rotation;
        D3DXMatrixTranslation(&translation, static_cast<float>(x), static_cast<float>(y),
                              static_cast<float>(z));
        D3DXMatrixRotationY(&rotation, degrees * kDegreeToRadian);
        D3DXMatrixMultiply(&translation, &translation, &rotation);
        *out = CDoubleVector(translation._41, translation._42, translation._43);
    }
}

// Turns by whole quarters without trigonometry. Positions 1, 2 and 3 match RotateAroundY by -90,
// 180 and 90 degrees: (1, 0, 0) at position 1 becomes (0, 0, 1). A position outside 0 to 3 gives
// the zero vector, not `v`.
void RotateByViewPosition(CDoubleVector* out, const CDoubleVector& v, int viewPosition)
{
    const double x = v.x, y = v.y, z = v.z;
    switch (viewPosition) {
    case 0:
        *out = CDoubleVector(x, y, z);
        break;
    case 1:
        *out = CDoubleVector(-z, y, x);
        break;
    case 2:
        *out = CDoubleVector(-x, y, -z);
        break;
    case 3:
        *out = CDoubleVector(z, y, -x);
        break;
    default:
        *out = CDoubleVector(0.0, 0.0, 0.0);
        break;
    }
}

BOOL CompareByOperator(double a, double b, const char* op)
{
    if (op == nullptr) {
        return FALSE;
    }
    if (std::strcmp(op, "Equal") == 0) {
        return IsNearlyEqual(a, b);
    }
    if (std::strcmp(op, "NotEqual") == 0) {
        return IsNearlyEqual(a, b) ? FALSE : TRUE;
    }
    // Less and More compare exactly, while the other operators allow the tolerance. Two values a
    // hair apart can therefore be Equal and Less at once.
    if (std::strcmp(op, "Less") == 0) {
        return a < b ? TRUE : FALSE;
    }
    if (std::strcmp(op, "LessEqual") == 0) {
        return a - b < EPS ? TRUE : FALSE;
    }
    if (std::strcmp(op, "More") == 0) {
        return a > b ? TRUE : FALSE;
    }
    if (std::strcmp(op, "MoreEqual") == 0) {
        return b - a < EPS ? TRUE : FALSE;
    }
    return FALSE;
}

// A qsort-style callback that puts larger floats first: 5 against 2 gives -1. Values that are
// nearly equal count as ties.
int CompareFloatDescending(const void* a, const void* b)
{
    const float fa = *static_cast<const float*>(a);
    const float fb = *static_cast<const float*>(b);
    if (IsNearlyEqual(fa, fb)) {
        return 0;
    }
    return fa < fb ? 1 : -1;
}

// Finds where a segment crosses a plane from its front, the side the normal points to.
// `planeNormal` must have unit length, since the dot products below are read as a cosine and as
// distances. `hit` may be null and is left alone when the answer is FALSE.
BOOL IntersectSegmentPlane(const CDoubleVector& start, const CDoubleVector& end,
                           const CDoubleVector& planePoint, const CDoubleVector& planeNormal,
                           CDoubleVector* hit)
{
    const CDoubleVector& n = planeNormal;
    const CDoubleVector e = end - start;

    // Only a segment that runs against the normal by more than 90 degrees can hit.
    CDoubleVector dir(e);
    dir.Normalize();
    const double c = Dot(dir, n);
    if (!IsNearlyEqual(c, -1.0) && std::acos(ClampUnit(c)) - kHalfPiFloat < EPS) {
        return FALSE;
    }

    // Heights along the normal: with the plane at 0, a start 10 above and an end 10 below give s =
    // 10 and t = -10, so the signs differ and the test goes on.
    const double dP = Dot(planePoint, n);
    const double dA = Dot(start, n);
    const double dB = Dot(end, n);
    const double s = dA - dP;
    const double t = dB - dP;
    // Both ends clearly on one side.
    if (!IsNearlyEqual(s, 0.0) && !IsNearlyEqual(t, 0.0) && s * t > 0.0) {
        return FALSE;
    }

    const double along = Dot(e, n);
    const double h = dP - dA;
    // The plane lies farther from the start than the segment reaches along the normal.
    if (h * h - along * along >= EPS) {
        return FALSE;
    }

    CDoubleVector point;
    if (IsNearlyEqual(along, 0.0)) {
        if (h > 0.0) {
            point = start + e * h;
        } else {
            point = start;
            if (s < EPS && along * dB < 0.0) {
                point = end;
            }
        }
    } else if (along >= EPS) {
        point = start;
    } else {
        // The share of the segment before the plane: h = -10 over along = -20 gives 0.5, the
        // midpoint. The limits below keep the point between both ends when round-off or the
        // tolerance would carry it outside.
        double r = SafeDivide(h, along);
        if (r <= 0.0) {
            r = 0.0;
        }
        if (r >= 1.0) {
            r = 1.0;
        }
        point = start + e * r;
    }
    if (hit != nullptr) {
        *hit = point;
    }
    return TRUE;
}

// Moves `start` by `move`, but pushes the end back out along `normal` when it would fall behind
// the plane through `start`. With normal (0, 1, 0), start at the origin and move (10, -5, 0), the
// end (10, -5, 0) becomes (10, 0.512, 0). A move that leads clearly away from the plane is kept
// whole. `normal` needs unit length.
void SlideOnPlane(CDoubleVector* out, const CDoubleVector& normal, const CDoubleVector& start,
                  const CDoubleVector& move)
{
    const CDoubleVector end = start + move;
    // The tolerance in 1/4096 units: the end stays 0.512 in front of the plane.
    const CDoubleVector margin = normal * EPS * 4096.0;
    // The probe runs outward from the end and the plane is given the opposite normal, because
    // IntersectSegmentPlane accepts only segments that run against it. No hit means that the end
    // is already in front.
    const CDoubleVector probeStart = end + margin;
    const CDoubleVector probeEnd = probeStart + normal * 100.0 * 4096.0;
    CDoubleVector hit;
    if (IntersectSegmentPlane(probeStart, probeEnd, start + margin, -normal, &hit)) {
        *out = hit;
    } else {
        *out = end;
    }
}

// `a` holds the smallest x and the largest y, `b` the largest x and the smallest y, and `d` is the
// direction of movement. For a point strictly inside, `d` plays no part.
BOOL IsPointEnteringRect(const D3DXVECTOR2& p, const D3DXVECTOR2& a, const D3DXVECTOR2& b,
                         const D3DXVECTOR2& d)
{
    const double px = p.x, py = p.y;
    const double ax = a.x, ay = a.y;
    const double bx = b.x, by = b.y;
    const double dx = d.x, dy = d.y;
    if (ax - px >= EPS || py - ay >= EPS || px - bx >= EPS || by - py >= EPS) {
        return FALSE;
    }
    // On an edge: only a point moving inward across it enters.
    if (IsNearlyEqual(py, ay) && !(dy <= -EPS)) {
        return FALSE;
    }
    if (IsNearlyEqual(py, by) && !(dy >= EPS)) {
        return FALSE;
    }
    if (IsNearlyEqual(px, bx) && !(dx <= -EPS)) {
        return FALSE;
    }
    if (IsNearlyEqual(px, ax) && !(dx >= EPS)) {
        return FALSE;
    }
    return TRUE;
}

// Moves a box, given by its lowest corner and size, by `velocity` against a still box. Contact at
// the start returns the touched faces, or kFaceOverlap, with a zero move; a face met on the way
// returns that face with the shortened move; otherwise the answer is 0 with the whole velocity.
// Both outputs may be null.
BYTE SweepBoxAgainstBox(const CDoubleVector& position, const CDoubleVector& size,
                        const CDoubleVector& velocity, const CDoubleVector& boxMin,
                        const CDoubleVector& boxSize, CDoubleVector* outMove,
                        CDoubleVector* outNormal)
{
    static constexpr BYTE kUpperFace[3] = {kFaceRight, kFaceTop, kFaceBack};
    static constexpr BYTE kLowerFace[3] = {kFaceLeft, kFaceBottom, kFaceFore};

    if (outMove != nullptr) {
        *outMove = CDoubleVector();
    }

    // Contact now: every axis overlaps, or touches a face the box is moving into.
    BYTE flags = 0;
    bool apart = false;
    for (int axis = 0; axis < 3 && !apart; ++axis) {
        const double pos = Component(position, axis);
        const double min = Component(boxMin, axis);
        const double v = Component(velocity, axis);
        // The mover starts beyond the still box's lower face, so only the upper face can separate
        // them on this axis; otherwise its own far end is held against the lower face. A mover
        // ending at 5 against a box starting at 5 touches it, and counts only when v is positive.
        if (pos - min >= EPS) {
            const double upper = min + Component(boxSize, axis);
            if (!IsNearlyEqual(upper, pos)) {
                apart = upper < pos;
            } else if (v <= -EPS) {
                flags |= kUpperFace[axis];
            } else {
                apart = true;
            }
        } else {
            const double moverEnd = pos + Component(size, axis);
            if (!IsNearlyEqual(moverEnd, min)) {
                apart = moverEnd < min;
            } else if (v >= EPS) {
                flags |= kLowerFace[axis];
            } else {
                apart = true;
            }
        }
    }
    if (!apart) {
        // On contact the normal is the reversed velocity, not a unit vector; only a sweep hit
        // gives a unit axis.
        if (outNormal != nullptr) {
            *outNormal = -velocity;
        }
        return flags != 0 ? flags : kFaceOverlap;
    }

    // Sweep the faces the box moves towards: x, then z, then y. The face rectangles span
    // the two other axes (x faces: z and y; z faces: x and y; y faces: z and x).
    struct Sweep {
        int axis;
        int across;  // left/right of the face rectangle
        int upDown;  // top/bottom of the face rectangle
    };
    static constexpr Sweep kSweeps[3] = {{0, 2, 1}, {2, 0, 1}, {1, 2, 0}};
    // The first face met in this order ends the search, so for a diagonal move the order decides
    // which face is reported.
    for (const Sweep& sweep : kSweeps) {
        const int axis = sweep.axis;
        const double v = Component(velocity, axis);
        const double pos = Component(position, axis);
        const double min = Component(boxMin, axis);
        // A speed within the tolerance cannot reach a face: the time gap / v would be
        // the guarded 2147483647 and the move v times that.
        if (IsNearlyEqual(v, 0.0)) {
            continue;
        }
        double gap = 0.0;
        BYTE face = 0;
        double outward = 0.0;
        if (v < 0.0) {
            // The gap has the sign of the movement: a mover at 5, a box ending at 2 and v = -4
            // give -3, which is within reach. A face reached exactly at the end of the move does
            // not count yet.
            gap = (min + Component(boxSize, axis)) - pos;
            if (!(gap < EPS && v < gap)) {
                continue;
            }
            face = kUpperFace[axis];
            outward = 1.0;
        } else {
            gap = min - (pos + Component(size, axis));
            if (!(gap > -EPS && gap < v)) {
                continue;
            }
            face = kLowerFace[axis];
            outward = -1.0;
        }

        // The share of the move made before the face is reached: a gap of 2 at speed 4 gives 0.5.
        // All three axes are scaled by it, so the box stops on its own path.
        const double k = SafeDivide(gap, v);
        const CDoubleVector move = velocity * k;
        const CDoubleVector moved = position + move;
        const auto range = [](const CDoubleVector& from, const CDoubleVector& extent, int a,
                              int b) {
            const double a0 = Component(from, a);
            const double b0 = Component(from, b);
            CFloatRect rect(static_cast<float>(a0), static_cast<float>(a0 + Component(extent, a)),
                            static_cast<float>(b0), static_cast<float>(b0 + Component(extent, b)));
            rect.Normalize();
            return rect;
        };
        const CFloatRect mover = range(moved, size, sweep.across, sweep.upDown);
        const CFloatRect still = range(boxMin, boxSize, sweep.across, sweep.upDown);
        // Reaching the plane of the face is not enough: at that moment the two boxes must also
        // meet on both other axes, or the mover passes beside it.
        if (!RangesMeet(mover.left, mover.right, still.left, still.right) ||
            !RangesMeet(mover.top, mover.bottom, still.top, still.bottom)) {
            continue;
        }

        if (outMove != nullptr) {
            *outMove = move;
        }
        if (outNormal != nullptr) {
            CDoubleVector normal;
            (axis == 0 ? normal.x : (axis == 1 ? normal.y : normal.z)) = outward;
            *outNormal = normal;
        }
        return face;
    }

    if (outMove != nullptr) {
        *outMove = velocity;
    }
    // Nothing was hit, so this normal is only a filler; test the returned flags before using it.
    if (outNormal != nullptr) {
        *outNormal = CDoubleVector(0.0, 0.0, 1.0);
    }
    return 0;
}

// The order x, y, z, w is the stored layout, so both branches must list the fields alike or saved
// data would load into the wrong ones.
void SerializeVector4(CArchive& ar, D3DXVECTOR4& v)
{
    if (ar.IsStoring()) {
        ar << v.x << v.y << v.z << v.w;
    } else {
        ar >> v.x >> v.y >> v.z >> v.w;
    }
}

void SerializeVector3(CArchive& ar, D3DXVECTOR3& v)
{
    if (ar.IsStoring()) {
        ar << v.x << v.y << v.z;
    } else {
        ar >> v.x >> v.y >> v.z;
    }
}

// Stores the 16 elements row by row with no count or marker, so loading must walk them in the same
// order.
void SerializeMatrix(CArchive& ar, D3DXMATRIX& m)
{
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            if (ar.IsStoring()) {
                ar << m.m[row][col];
            } else {
                ar >> m.m[row][col];
            }
        }
    }
}
