#include "world/CUndrawnObjectReport.h"

#include "engine/CGeneral.h"
#include "render/CBoneManager.h"
#include "render/TPartsNode.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CInvalidDataLines.h"
#include "world/CObjParts.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <algorithm>
#include <string>
#include <unordered_map>

CUndrawnObjectReport::TStamp CUndrawnObjectReport::StampOf(const CCompositeField& root)
{
    return TStamp{root.GetFilingRevision(), CObjParts::GetNamingRevision(), CCollision::GetShapeRevision()};
}

void CUndrawnObjectReport::TakeTable(const CCompositeField& root)
{
    m_names.clear();
    m_entries.clear();
    // Only while the table is made: the position of each name, and of each name's entries.
    std::unordered_map<std::string, int> nameAt;
    std::vector<std::vector<int>> entriesOf;
    // The order of CollectAllObjects: the first child's subtree, the second's, then the
    // node's own objects.
    auto walk = [&](auto& self, const CCompositeField& node) -> void {
        if (const CCompositeField* first = node.GetFirstChild())
            self(self, *first);
        if (const CCompositeField* second = node.GetSecondChild())
            self(self, *second);
        for (CObjParts* object : node.GetObjects()) {
            if (object->GetPartsId() != TPartsNode::kNoParts) {
                object->SetUndrawnEntry(-1);
                continue;
            }
            const CString& defineName = object->GetDefineName();
            const auto [at, added] =
                nameAt.try_emplace(std::string(defineName.View()), static_cast<int>(m_names.size()));
            if (added) {
                m_names.push_back(TName{defineName, 0, object->GetName()});
                entriesOf.emplace_back();
            }
            const int name = at->second;
            ++m_names[static_cast<size_t>(name)].count;
            const CObjPartsDefine* define = object->GetDefine();
            int entry = -1;
            for (int known : entriesOf[static_cast<size_t>(name)]) {
                if (m_entries[static_cast<size_t>(known)].define == define) {
                    entry = known;
                    break;
                }
            }
            if (entry < 0) {
                entry = static_cast<int>(m_entries.size());
                m_entries.push_back(TEntry{name, define, define != nullptr ? define->GetModelName() : CString()});
                entriesOf[static_cast<size_t>(name)].push_back(entry);
            }
            object->SetUndrawnEntry(entry);
        }
    };
    walk(walk, root);
    // Taken after the walk: a definition a name first asked for is made then.
    m_stamp = StampOf(root);
    m_bTable = true;
    ++m_nTable;
    ++m_nTableBuilds;
}

bool CUndrawnObjectReport::NoteSeen()
{
    if (++m_nFrame == 0) {
        for (TName& name : m_names)
            name.undrawnFrame = name.missingFrame = 0;
        m_nFrame = 1;
    }
    m_seenUndrawn.clear();
    m_seenMissing.clear();
    for (const CObjParts* object : m_inView) {
        const int entry = object->GetUndrawnEntry();
        if (entry < 0 || static_cast<size_t>(entry) >= m_entries.size())
            return false;
        const TEntry& seen = m_entries[static_cast<size_t>(entry)];
        TName& name = m_names[static_cast<size_t>(seen.name)];
        if (seen.define == nullptr) {
            if (name.missingFrame != m_nFrame) {
                name.missingFrame = m_nFrame;
                m_seenMissing.push_back(seen.name);
            }
        } else if (name.undrawnFrame != m_nFrame) {
            name.undrawnFrame = m_nFrame;
            m_seenUndrawn.emplace_back(seen.name, entry);
        }
    }
    return true;
}

void CUndrawnObjectReport::Report(const CCompositeField& root)
{
    if (m_inView.empty())
        return;
    // With the model list or a definition file unusable, its one line stands for every model
    // missing here.
    if (CBoneManager::GetInstance()->IsListUnusable() || CObjPartsManager::GetInstance()->IsDefineFileUnusable()) {
        m_inView.clear();
        return;
    }
    if (!m_bTable || !(m_stamp == StampOf(root)))
        TakeTable(root);
    if (!NoteSeen()) {
        TakeTable(root);
        NoteSeen();
    }
    m_inView.clear();

    CGeneral* general = CGeneral::GetInstance();
    if (!m_seenUndrawn.empty()) {
        // A definition seen in view is counted over the whole map, so that its line reads the
        // same from every view and stays one line while the view moves; the lines go in the
        // order the whole map's walk met their names.
        std::sort(m_seenUndrawn.begin(), m_seenUndrawn.end());
        if (m_nUndrawnLinesTable != m_nTable || m_undrawnLinesOf != m_seenUndrawn) {
            CInvalidDataLines lines;
            for (const auto& [name, entry] : m_seenUndrawn) {
                const TName& seen = m_names[static_cast<size_t>(name)];
                lines.AddCount(seen.first, seen.name, m_entries[static_cast<size_t>(entry)].model, seen.count);
            }
            m_undrawnLines = lines.GetLines();
            m_undrawnLinesOf = m_seenUndrawn;
            m_nUndrawnLinesTable = m_nTable;
        }
        for (const CString& line : m_undrawnLines)
            general->AddMessage(line);
    }
    if (!m_seenMissing.empty()) {
        // One line naming the definition file. What it says of the file changes only with the
        // definition tables, which make a new table.
        if (m_nMissingLineTable != m_nTable || m_missingLineOf != m_seenMissing) {
            std::vector<CString> names;
            names.reserve(m_seenMissing.size());
            for (int name : m_seenMissing)
                names.push_back(m_names[static_cast<size_t>(name)].name);
            m_missingLine = CObjPartsManager::GetInstance()->DescribeMissingDefines(names);
            m_missingLineOf = m_seenMissing;
            m_nMissingLineTable = m_nTable;
        }
        general->AddMessage(m_missingLine);
    }
}
