#pragma once
// The skeletal models listed in modelz.txt. Loading throws away every model, piece and
// motion and reads the list again on the model loader thread behind the loading screen;
// the main thread runs no frame while the loader flag is set, which is the only handshake.
// Livings pose a skeleton by name each frame.

#include "render/TBoneMotion.h"
#include "render/TModelFile.h"
#include "render/TPartsNode.h"

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <thread>
#include <vector>

class CBoneNode;

class CBoneManager {
public:
    static constexpr WORD kNoModel = 0xFFFF;

    static CBoneManager* GetInstance();

    virtual ~CBoneManager();
    CBoneManager(const CBoneManager&) = delete;
    CBoneManager& operator=(const CBoneManager&) = delete;

    // On the main thread: empties the bone, piece and motion registries, binds the loading
    // picture, sets the model loader flag and starts LoadModelsThread. `handOver`, when
    // given and a device exists, runs last on this thread; answering TRUE means it gave the
    // GL context away, and the loader then takes it for its progress screen and lets go
    // before clearing the flag.
    std::thread LoadModels(const std::function<BOOL()>& handOver = {});
    // The loader's body: reads modelz.txt and every model file it names, hangs the meshes on
    // their bones, records the loaded counts and clears the flag. Answers 0.
    static UINT LoadModelsThread(BOOL hasContext);

    // Deletes every root, forgets the loaded counts and the model file list.
    void RemoveAll();
    // The newest root of exactly that name; kNoModel when none.
    WORD FindModel(const char* name) const;
    // Poses the named skeleton (nothing for an unknown name), appending to `list`.
    void RenderModel(const char* name, TPartsNodeList& list, WORD motion, const D3DXMATRIX& world,
                     float time, const TBoneMotionArray* boneMotions) const;

    std::vector<TModelFile>& GetModelFiles() { return m_modelFiles; }
    void AddModelFile(float scale, const char* name, const char* file, const D3DXVECTOR3& first,
                      const D3DXVECTOR3& second);

    // Appends a new root; answers its index.
    WORD AddRootNode();
    // The root of an index, or null past the end.
    CBoneNode* GetItemByIndex(WORD index) const;
    int GetCount() const { return static_cast<int>(m_roots.size()); }

    void AttachSkinnedParts();
    void PruneEmptyNodes();
    // Hangs a piece on every node named `bone` in the tree of root `root`.
    void AttachPart(WORD root, const char* bone, WORD parts, const D3DXMATRIX& offset);

    // The root count when the loader ended; the debug report shows the roots added since.
    int GetLoadedCount() const { return m_nLoadedCount; }
    // The piece registry's count when the loader ended (it keeps no mark of its own).
    int GetLoadedPartsCount() const { return m_nLoadedPartsCount; }

    // The first line naming modelz.txt when the loader found it missing, empty, in UTF-16,
    // mostly unusable, with lines it skips or cut short (its last line); "" when the list
    // could be used whole. While it is set, the models the
    // stage asks for and cannot find are covered by it and not named one by one.
    const CString& GetListReport() const { return m_listReport; }
    BOOL IsListUnusable() const { return !m_listReport.IsEmpty(); }
    // Reads the list at `path` ("" when it was not found) for what keeps it from being used,
    // adds its message lines and keeps the one naming the whole list (GetListReport).
    // Loads nothing.
    void CheckModelList(const char* path);

private:
    CBoneManager() = default;

    std::vector<CBoneNode*> m_roots;
    int m_nLoadedCount = 0;
    int m_nLoadedPartsCount = 0;
    std::vector<TModelFile> m_modelFiles;
    CString m_listReport;
};
