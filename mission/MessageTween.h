#pragma once
// How the framed message's pictures and models move from their start values to their
// targets: a time for the move, the time elapsed in it, and each value between its start
// and its target by the share of the move done.

#include "core/MathUtil.h"

// The elapsed time after a step of `dt`, never past the move's `time`.
inline float AdvanceTween(float elapsed, float dt, float time)
{
    elapsed += dt;
    return elapsed > time ? time : elapsed;
}

// The share of the move done: elapsed / time through the shared guard, at most 1 (a time of
// 0 shows the targets at once).
inline float TweenProgress(float elapsed, float time)
{
    const float t = static_cast<float>(SafeDivide(elapsed, time));
    return t > 1.0f ? 1.0f : t;
}

// A value `t` of the way from `start` to `target`.
inline float TweenValue(float start, float target, float t)
{
    return start + (target - start) * t;
}

// A new move of one value: it starts where the last move was going.
inline void RetargetTween(float& start, float& target, float next)
{
    start = target;
    target = next;
}
