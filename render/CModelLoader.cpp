/*
 * Turns a model file into parts, bone trees and motions held by three shared managers. A file is
 * first scanned for a block worth reading, then rewound and read into a TModelData, which Register
 * copies into the managers. Meshes are registered before frames because a bone node stores the id
 * its mesh was given. Reading and registering each report whether they were complete, and a
 * partial result is kept rather than rolled back.
 */
#include "render/CModelLoader.h"

#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CGeneral.h"
#include "render/CBoneManager.h"
#include "render/CBoneNode.h"
#include "render/CMotion.h"
#include "render/CMotionManager.h"
#include "render/CMotionParts.h"
#include "render/CPartsManager.h"
#include "render/TModelData.h"

#include "platform/mfc/CStdioFile.h"
#include "platform/mfc/CStringArray.h"

#include <vector>

namespace {

// Outside blocks braces separate, so "Frame Bip01 {" gives an empty third token.
constexpr const char* kTopSeparators = " ,{}";

// Passed for meshes that sit inside a frame, so that only top-level meshes take the caller's shift
// and scale.
const D3DXVECTOR3 kNoShift(0.0f, 0.0f, 0.0f);
const D3DXVECTOR3 kUnitScale(1.0f, 1.0f, 1.0f);

bool FirstIs(const CStringArray& tokens, const char* word)
{
    return tokens.GetSize() > 0 && tokens[0] == word;
}

// Whether a line of the file opens a block that ReadModel reads at the top level.
bool HoldsModelBlocks(CStdioFile& file)
{
    bool holds = false;
    CStringArray tokens;
    // `holds` is overwritten on each line, so the walk has to end at the first match or a later
    // line would reset it. A bare "AnimationSet" gives one token and does not count.
    ForEachDataLine(file, DataLineRule::SkipComments, [&](int, const CString& line) {
        SplitFields(line, tokens, kTopSeparators, TRUE);
        holds = FirstIs(tokens, "Frame") || FirstIs(tokens, "Mesh") ||
                (FirstIs(tokens, "AnimationSet") && tokens.GetSize() >= 2);
        return !holds;
    });
    return holds;
}

}  // namespace

CModelLoader* CModelLoader::GetInstance()
{
    static CModelLoader instance;
    return &instance;
}

void CModelLoader::LoadModelFile(const char* model, const char* file, float scale, const D3DXVECTOR3& first,
                                 const D3DXVECTOR3& second)
{
    const CString path = ResolveModelPath(file);
    if (path.IsEmpty()) {
        return;
    }
    CStdioFile stream;
    if (!stream.Open(path, CFile::modeRead | CFile::typeText) || !HoldsModelBlocks(stream)) {
        // Nothing in it this reader can take (empty, binary, not a model at all).
        CString message;
        message.Format("Model not readable : %s", file);
        CGeneral::GetInstance()->AddMessageOnce(message);
        return;
    }
    // The scan above has consumed lines up to the first block, and the reader starts from the
    // current position; without the rewind that block would be lost and line numbers would be off.
    stream.Seek(0, CFile::begin);
    TModelData data;
    CModelFileReader reader;
    const BOOL whole = reader.Read(stream, model, scale, data);
    const BOOL registered = Register(data, first, second);
    // The lines the reader skipped, by the file's name in the model list. Once per file:
    // the model list is read again with every model load.
    CDataFileReport report("Model file", "Model file line", file);
    const std::vector<CModelFileReader::SkippedLine>& skipped = reader.GetSkippedLines();
    for (const CModelFileReader::SkippedLine& line : skipped)
        report.AddUnusable(line.number, line.reason);
    // Data lines that were not skipped count as usable: 100 data lines with 3 skipped give 97
    // calls.
    for (int i = static_cast<int>(skipped.size()); i < reader.GetDataLineCount(); ++i)
        report.AddUsable();
    for (const CString& line : report.GetLines())
        AddMessageOnce("%s", line);
    if (!whole || !registered) {
        AddMessageOnce("Model file not fully read : %s", file);
    }
}

BOOL CModelLoader::ReadModel(CStdioFile& file, const char* model, float scale, const D3DXVECTOR3& first,
                             const D3DXVECTOR3& second)
{
    TModelData data;
    CModelFileReader reader;
    const BOOL whole = reader.Read(file, model, scale, data);
    // Register stands first so that it runs even when the read was partial; the other order would
    // drop what was read.
    return Register(data, first, second) && whole;
}

namespace {

// Fills `node` and recurses into its children. The caller names the node, and a negative mesh
// index leaves its parts id untouched. `pieces` must hold an id for each mesh index used in the
// tree.
void CopyFrame(const TModelData::Frame& frame, CBoneNode* node, const std::vector<WORD>& pieces)
{
    node->matBind = frame.bind;
    node->matSkinOffset = frame.skinOffset;
    node->strSkinBoneName = frame.skinBone;
    if (frame.mesh >= 0) {
        node->wPartsId = pieces[static_cast<size_t>(frame.mesh)];
    }
    for (const TModelData::Frame& child : frame.children) {
        CopyFrame(child, node->AddChild(child.name.c_str()), pieces);
    }
}

}  // namespace

// Answers FALSE when a root, motion or track found no room. That item is dropped with everything
// below it, and the loop goes on with the next.
BOOL CModelLoader::Register(const TModelData& data, const D3DXVECTOR3& first, const D3DXVECTOR3& second)
{
    BOOL whole = TRUE;
    std::vector<WORD> pieces;
    pieces.reserve(data.meshes.size());
    CPartsManager* parts = CPartsManager::GetInstance();
    for (const TModelData::Mesh& mesh : data.meshes) {
        // One id is pushed per mesh, in order, so pieces[i] belongs to data.meshes[i]; skipping a
        // mesh here would shift the ids the frames look up.
        pieces.push_back(parts->AddMeshParts(mesh.name.c_str(), mesh.vertices, mesh.topLevel ? first : kNoShift,
                                             mesh.topLevel ? second : kUnitScale));
    }
    CBoneManager* bones = CBoneManager::GetInstance();
    for (const TModelData::Frame& frame : data.roots) {
        CBoneNode* root = bones->GetItemByIndex(bones->AddRootNode());
        if (root == nullptr) {
            // No room for another root.
            whole = FALSE;
            continue;
        }
        root->strFrameName = frame.name.c_str();
        CopyFrame(frame, root, pieces);
    }
    CMotionManager* motions = CMotionManager::GetInstance();
    for (const TModelData::Motion& read : data.motions) {
        CMotion* motion = motions->GetItemByIndex(motions->AddMotion(read.name.c_str()));
        if (motion == nullptr) {
            whole = FALSE;
            continue;
        }
        for (const TModelData::Track& readTrack : read.tracks) {
            CMotionParts* track = motion->GetParts(motion->AddParts());
            if (track == nullptr) {
                // No room for another track.
                whole = FALSE;
                continue;
            }
            track->SetBoneName(readTrack.bone.c_str());
            for (const TMotionFrame& frame : readTrack.frames) {
                track->AddFrame(frame);
            }
        }
    }
    return whole;
}
