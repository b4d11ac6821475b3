/*
 * Keeps each model to at most one vertex buffer, because rebuilding and destroying the model both
 * release the one it holds.
 */
#include "render/CDynamicModel.h"

#include "engine/CGeneral.h"
#include "render/CParts.h"

#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/d3d/IDirect3DVertexBuffer9.h"

CDynamicModel::~CDynamicModel()
{
    ReleaseBuffer();
}

void CDynamicModel::CreateBuffer()
{
    ReleaseBuffer();
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device)
        return;
    const UINT length = static_cast<UINT>(m_nVertexCount) * CParts::kLitStride;
    if (FAILED(device->CreateVertexBuffer(length, D3DUSAGE_WRITEONLY, CParts::kLitFvf, D3DPOOL_MANAGED,
                                          &m_pVertexBuffer, nullptr)))
        m_pVertexBuffer = nullptr;
}

void CDynamicModel::ReleaseBuffer()
{
    if (m_pVertexBuffer) {
        m_pVertexBuffer->Release();
        // RemoveAll releases the buffers and then deletes the models, whose destructor comes here
        // again; the null makes that second call do nothing.
        m_pVertexBuffer = nullptr;
    }
}
