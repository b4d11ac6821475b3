/*
 * Shows the progress of a load: Start picks the image and resets the bar, SetTotal says how many
 * steps fill it, Step moves it on, and Draw puts both on screen. Draw renders the image through
 * Direct3D, paints the bar over it with GDI on the back buffer, presents the frame itself and
 * counts that for the calling thread. The lock covers only these counts.
 */
#include "render/CFieldLoader.h"

#include "engine/CGeneral.h"
#include "core/MathUtil.h"
#include "platform/d3d/D3D9.h"
#include "platform/gdi/WinGdi.h"
#include "render/CTextureManager.h"

namespace {

void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

}  // namespace

CFieldLoader* CFieldLoader::GetInstance()
{
    static CFieldLoader instance;
    return &instance;
}

void CFieldLoader::Start(const char* image)
{
    m_bActive = TRUE;
    m_fRatio = 0.0f;
    SetTotal(100);
    m_strImageName = image;
    CTextureManager::GetInstance()->SetTexture(m_strImageName);
}

// Restarts the count but not the ratio, so a Draw before the next Step still shows the old length.
void CFieldLoader::SetTotal(int count)
{
    m_nTotal = count;
    m_nCurrent = 0;
}

// The argument is ignored: each call is one step, so the total has to be the number of calls.
void CFieldLoader::Step(int /*count*/)
{
    if (m_nCurrent < INT32_MAX)
        ++m_nCurrent;
    m_fRatio = static_cast<float>(SafeDivide(m_nCurrent, m_nTotal));
}

BOOL CFieldLoader::Draw()
{
    CGeneral* general = CGeneral::GetInstance();
    IDirect3DDevice9* device = general->GetDevice();
    if (!device)
        return TRUE;

    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene())) {
        // An empty rectangle reaches to the screen's right and bottom edges.
        CTextureManager::GetInstance()->DrawScreenRect(0, 0, 0, 0, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                       1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFF);
        device->EndScene();
    }

    const D3DSURFACE_DESC* desc = general->GetBackBufferDesc();
    if (m_bActive && desc) {
        // On an 800 x 600 back buffer the grey frame spans 40..760 by 540..570 and the black
        // inside starts at 41 and ends at 759. At ratio 0.5 the bar ends at 41 + 359 = 400, and
        // red and green are both 127.
        const double width = desc->Width;
        const double height = desc->Height;
        const RECT outer{static_cast<LONG>(width * 0.05), static_cast<LONG>(height * 0.9),
                         static_cast<LONG>(width * 0.95), static_cast<LONG>(height * 0.95)};
        const RECT inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
        // Past the last step (or with no steps) the ratio leaves 0..1; the bar stays inside.
        const float ratio = !(m_fRatio > 0.0f) ? 0.0f : (m_fRatio > 1.0f ? 1.0f : m_fRatio);
        RECT filled = inner;
        filled.right =
            inner.left + static_cast<LONG>(ratio * static_cast<double>(inner.right - inner.left));
        const BYTE red = static_cast<BYTE>((1.0f - ratio) * 255.0f);
        const BYTE green = static_cast<BYTE>(ratio * 255.0f);

        IDirect3DSurface9* backBuffer = nullptr;
        if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
            HDC dc = nullptr;
            if (SUCCEEDED(backBuffer->GetDC(&dc))) {
                FillSolid(dc, outer, RGB(0x80, 0x80, 0x80));
                FillSolid(dc, inner, RGB(0, 0, 0));
                FillSolid(dc, filled, RGB(red, green, 0));
                // The DC has to go back before Present, and the reference that GetBackBuffer added
                // has to be released, or a later device Reset would fail.
                backBuffer->ReleaseDC(dc);
            }
            backBuffer->Release();
        }
    }

    device->Present(nullptr, nullptr, nullptr, nullptr);

    const std::thread::id self = std::this_thread::get_id();
    // The count goes up whatever Present returned; a thread gets its entry, starting at 1, on its
    // first Draw with a device.
    std::lock_guard<std::mutex> lock(m_presentsLock);
    auto entry = m_presents.begin();
    while (entry != m_presents.end() && entry->first != self)
        ++entry;
    if (entry == m_presents.end())
        m_presents.emplace_back(self, 1);
    else if (entry->second < INT32_MAX)
        ++entry->second;
    return TRUE;
}

int CFieldLoader::GetPresentCount(std::thread::id thread) const
{
    std::lock_guard<std::mutex> lock(m_presentsLock);
    for (const auto& [id, count] : m_presents) {
        if (id == thread)
            return count;
    }
    return 0;
}
