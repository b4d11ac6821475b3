#pragma once
// Our own calls on a device, beside the Windows-shaped interface. Each answers failure (or
// does nothing) for a device that is not the GL device, e.g. the recording device of tests.

#include <cstdint>
#include <vector>

#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/win32/WinTypes.h"

// Shows the frame that Present last showed again (the window was exposed) and swaps.
// D3DERR_INVALIDCALL when nothing was presented yet or the device keeps no frames.
HRESULT PresentKeptFrame(IDirect3DDevice9* device);

// How often a presented frame is kept, in milliseconds (0: every frame), and a request that
// the next Present keeps its frame whatever the interval.
void SetKeptFrameInterval(IDirect3DDevice9* device, DWORD milliseconds);
void RequestKeptFrame(IDirect3DDevice9* device);

// A mark in a long run of draws: sends the drawing since the last mark on and waits only while
// more than `spansAhead` spans between marks of the frame are not yet rasterised, so the
// driver never holds much more than that (see CGlDevice9::PaceDrawing). The picture is the
// same.
void PaceDrawing(IDirect3DDevice9* device, unsigned spansAhead);

// Another GL user (dialogs, text) changed GL state behind the device's back.
void InvalidateDeviceStateCache(IDirect3DDevice9* device);

// The frame that Present last showed, as RGB bytes with the top row first, and its size.
// FALSE (and empty) when there is none.
BOOL ReadKeptFrame(IDirect3DDevice9* device, std::vector<uint8_t>& rgb, int& width, int& height);
