#include "render/CBoneManager.h"

#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CGeneral.h"
#include "render/CBoneNode.h"
#include "render/CFieldLoader.h"
#include "render/CModelLoader.h"
#include "render/CMotionManager.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"
#include "render/TModelFile.h"

#include "platform/window/CAppWindow.h"
#include "platform/window/WinWindow.h"

#include <cstring>

namespace {

// The loading screen is redrawn at most this often while the list is read.
constexpr DWORD kRedrawInterval = 100;

constexpr const char* kListName = "modelz.txt";


}  // namespace

CBoneManager* CBoneManager::GetInstance()
{
    static CBoneManager instance;
    return &instance;
}

CBoneManager::~CBoneManager()
{
    RemoveAll();
}

std::thread CBoneManager::LoadModels(const std::function<BOOL()>& handOver)
{
    RemoveAll();
    CPartsManager::GetInstance()->RemoveAll();
    CMotionManager::GetInstance()->RemoveAll();
    // Loaded here, on the thread that holds the context, so the loader only draws it.
    CTextureManager::GetInstance()->SetTexture(CFieldLoader::GetInstance()->GetImageName());
    CGeneral* general = CGeneral::GetInstance();
    general->SetModelLoaderRunning(TRUE);
    // The context goes along only for the progress screen: without a device there is none.
    const BOOL handed = handOver && general->GetDevice() != nullptr ? handOver() : FALSE;
    return std::thread(&CBoneManager::LoadModelsThread, handed);
}

UINT CBoneManager::LoadModelsThread(BOOL hasContext)
{
    CAppWindow* window = hasContext ? CAppWindow::GetInstance() : nullptr;
    if (window != nullptr && !window->AcquireContext())
        window = nullptr;
    // The progress screen is drawn only with the context in hand.
    CFieldLoader* screen = CFieldLoader::GetInstance();
    auto draw = [&]() {
        if (window != nullptr)
            screen->Draw();
    };

    CBoneManager* manager = GetInstance();
    CPartsManager* parts = CPartsManager::GetInstance();
    const CString path = ResolveDataPath(kListName, nullptr, FALSE, TRUE);
    manager->CheckModelList(path);

    int count = 0;
    ForEachDataLine(path, DataLineRule::SkipComments, [&](int, const CString&) {
        ++count;
        return true;
    });
    screen->SetTotal(count);
    screen->SetRatio(0.0f);
    draw();

    DWORD lastDraw = 0;
    bool drawn = false;
    TModelFile record;
    ForEachDataLine(path, DataLineRule::SkipComments, [&](int, const CString& line) {
        if (TModelFile::Parse(line, record)) {
            const CString& name = record.strName;
            const bool noText =
                manager->IsListUnusable() && (CDataFileReport::HoldsControlBytes(name) || CDataFileReport::HoldsControlBytes(record.strFile));
            if (noText) {
                // In a list that could not be used, an entry of bytes that are no text names
                // no file anyone made: it is recorded, but not looked for, which would name
                // each such entry once more.
            } else if (std::strncmp(name, "!rink_", 6) == 0)
                parts->CreateRink(name + ":", record.strFile);
            else if (std::strncmp(name, "!mirror_", 8) == 0)
                parts->CreateMirror(name + ":", record.strFile);
            else
                CModelLoader::GetInstance()->LoadModelFile(name, record.strFile, record.fScale,
                                                           record.vFirst, record.vSecond);
            manager->AddModelFile(record.fScale, name, record.strFile, record.vFirst, record.vSecond);
        }
        screen->Step(1);
        const DWORD now = timeGetTime();
        if (!drawn || now - lastDraw > kRedrawInterval) {
            draw();
            lastDraw = now;
            drawn = true;
        }
        return true;
    });

    draw();
    manager->AttachSkinnedParts();
    manager->PruneEmptyNodes();
    draw();

    manager->m_nLoadedCount = static_cast<WORD>(manager->m_roots.size());
    manager->m_nLoadedPartsCount = parts->GetCount();
    CMotionManager* motions = CMotionManager::GetInstance();
    motions->SetLoadedCount(motions->GetCount());

    if (window != nullptr)
        window->ReleaseContext();
    // Last: the main thread may use everything the moment the flag is clear.
    CGeneral::GetInstance()->SetModelLoaderRunning(FALSE);
    return 0;
}

void CBoneManager::CheckModelList(const char* path)
{
    m_listReport.Empty();
    CDataFileReport report("Model list", "Model line", kListName);
    std::vector<CString> lines;
    // Saved or copied only in part: the models of the cut half are missing.
    int cut = 0;
    if (path == nullptr || path[0] == '\0') {
        lines.push_back(CString("Model list not found : ") + kListName);
    } else {
        report.SetEncoding(CheckFileEncoding(path));
        cut = FindCutLastLine(path);
        TModelFile record;
        ForEachDataLine(path, DataLineRule::SkipComments, [&](int number, const CString& line) {
            if (IsSkippedDataLine(line.View(), TRUE))
                return true;
            if (CDataFileReport::HoldsControlBytes(line))
                report.AddUnusable(number, "bytes that are no text");
            else if (!TModelFile::Parse(line, record))
                report.AddUnusable(number, number == cut ? "cut short" : "fewer than 3 fields");
            else
                report.AddUsable();
            return true;
        });
        if (report.GetLineCount() == 0 && !report.IsUtf16()) {
            lines.push_back(CString("Model list is empty : ") + kListName);
        } else {
            // Short lines are skipped as they always were, and named.
            lines = report.GetLines();
        }
    }
    const bool whole = report.GetLineCount() == 0 || report.IsUtf16() || report.IsMostlyUnusable();
    if (!whole && cut > 0 && report.FindUnusable(cut) == nullptr) {
        // A last line cut inside its last field is read, but may name the wrong file.
        CString line;
        line.Format("Model line not usable : %s line %d : cut short", kListName, cut);
        lines.push_back(line);
    }
    // These lines stand for every model the list lacks: none is named one by one.
    if (whole || report.GetUnusableCount() > 0 || cut > 0)
        m_listReport = lines.front();
    for (const CString& line : lines)
        AddMessageOnce("%s", line);
}

void CBoneManager::RemoveAll()
{
    for (CBoneNode* root : m_roots)
        delete root;
    m_roots.clear();
    m_nLoadedCount = 0;
    m_nLoadedPartsCount = 0;
    m_modelFiles.clear();
}

WORD CBoneManager::FindModel(const char* name) const
{
    for (size_t i = m_roots.size(); i-- > 0;) {
        if (i < kNoModel && m_roots[i]->strFrameName == name)
            return static_cast<WORD>(i);
    }
    return kNoModel;
}

void CBoneManager::RenderModel(const char* name, TPartsNodeList& list, WORD motion,
                               const D3DXMATRIX& world, float time,
                               const TBoneMotionArray* boneMotions) const
{
    const CBoneNode* root = GetItemByIndex(FindModel(name));
    if (root == nullptr)
        return;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    root->Render(list, motion, identity, world, identity, time, boneMotions);
}

void CBoneManager::AddModelFile(float scale, const char* name, const char* file,
                                const D3DXVECTOR3& first, const D3DXVECTOR3& second)
{
    m_modelFiles.emplace_back(scale, name, file, first, second);
}

WORD CBoneManager::AddRootNode()
{
    m_roots.push_back(new CBoneNode());
    return static_cast<WORD>(m_roots.size() - 1);
}

CBoneNode* CBoneManager::GetItemByIndex(WORD index) const
{
    return index < m_roots.size() ? m_roots[index] : nullptr;
}

void CBoneManager::AttachSkinnedParts()
{
    for (size_t i = 0; i < m_roots.size() && i < kNoModel; ++i)
        m_roots[i]->AttachSkinnedParts(static_cast<WORD>(i));
}

void CBoneManager::PruneEmptyNodes()
{
    for (CBoneNode* root : m_roots)
        root->PruneEmptyNodes();
}

void CBoneManager::AttachPart(WORD root, const char* bone, WORD partsId, const D3DXMATRIX& offset)
{
    CBoneNode* node = GetItemByIndex(root);
    if (node != nullptr)
        node->AttachPart(bone, partsId, offset);
}
