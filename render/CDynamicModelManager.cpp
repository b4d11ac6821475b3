/*
 * Keeps the run-time models in one owning list and draws them additively over what is already in
 * the frame. AddModel hands a model over, CreateBuffers and ReleaseBuffers let the buffers come
 * and go while the models live on, and RemoveUnused or RemoveAll deletes them.
 */
#include "render/CDynamicModelManager.h"

#include "engine/CGeneral.h"
#include "render/CDynamicModel.h"
#include "render/CParts.h"
#include "render/CTextureManager.h"

#include "platform/d3d/IDirect3DDevice9.h"

CDynamicModelManager::~CDynamicModelManager()
{
    for (CDynamicModel* model : m_models)
        delete model;
}

// The list does not look for duplicates: a model added twice would be deleted twice, so a pointer
// may go in only once. Null is ignored.
void CDynamicModelManager::AddModel(CDynamicModel* model)
{
    if (model)
        m_models.push_back(model);
}

void CDynamicModelManager::CreateBuffers()
{
    for (CDynamicModel* model : m_models)
        model->CreateBuffer();
}

void CDynamicModelManager::ReleaseBuffers()
{
    for (CDynamicModel* model : m_models)
        model->ReleaseBuffer();
}

void CDynamicModelManager::RemoveAll()
{
    ReleaseBuffers();
    for (CDynamicModel* model : m_models)
        delete model;
    m_models.clear();
}

void CDynamicModelManager::RemoveUnused()
{
    for (auto it = m_models.begin(); it != m_models.end();) {
        CDynamicModel* model = *it;
        if (!model->IsKept() && model->GetUserCount() <= 0) {
            // erase gives back the next position, so the walk goes on without touching the removed
            // node; the pointer was copied out beforehand for the delete.
            it = m_models.erase(it);
            delete model;
        } else {
            ++it;
        }
    }
}

void CDynamicModelManager::Render()
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (!device)
        return;
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    // Only the destination factor is set; the source factor and the blend switch stay as the
    // caller left them.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);

    D3DMATERIAL9 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Specular = {0.0f, 0.0f, 0.0f, 0.0f};
    material.Emissive = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Power = 0.0f;
    device->SetMaterial(&material);
    device->SetFVF(CParts::kLitFvf);

    CTextureManager* textures = CTextureManager::GetInstance();
    for (CDynamicModel* model : m_models) {
        textures->SetTexture(model->GetTextureName());
        model->Draw();
    }

    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}
