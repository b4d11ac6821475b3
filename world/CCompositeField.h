#pragma once
// The object tree of a stage: every placed object and every entity, filed in a tree of
// boxes. Each node is an axis-aligned box (world units, from the origin to origin + size)
// with at most two children, the lower and the upper half after a split. Objects are filed
// once when a map loads (a median split) and re-filed when they move; entities are re-filed
// every frame. The root is the process-wide instance.
//
// The tree answers the queries of the world: find by name, collect by box or function
// area, update the entities and run the objects near the camera, the swept collision tests
// of movers and the camera (in collision units, world units x 4096), attacks, and the
// registration of the visible objects for drawing. It reads and writes the stage map file
// and is part of a saved game.
//
// Each node keeps the reach of its own objects' bounds and, with enough of them, an index
// of their bounds (CObjectBoundsIndex), so that a query tests the objects near its box in
// the order it would test them all. Both are built at a query, again after the node's
// list or an object's bounds changed (the object tells its node:
// CObjParts::NoteBoundsChanged) or a volume or the definition tables changed
// (CCollision::GetShapeRevision). For the movement sweeps the root keeps a card of every
// node, side by side in the order of a walk (a node, its first child's subtree, then its
// second's): the node's box in single precision, its children and a copy of the reach of
// its objects, so that a sweep runs down the cards and reads a node only to test objects
// that are near, or where single precision cannot tell whether the sweep touches its box.
// The cards are made again after any box changed (CField::GetBoxRevision). A movement
// sweep from the root does not walk them: it takes the objects near its box from a grid of
// the whole tree's objects (CObjectGrid), with the nodes they are in and the order in
// which a walk would test them, and makes up each node's answer from its subtree's contacts
// as the walk does. Which node holds which object, and what any query answers, does not
// depend on either.
//
// Walks: while the root runs the objects' frames or the entities' updates, a map load, an
// emptying of the tree, the deletion of an object or of an entity is not done at once but
// at the end of that walk, so that nothing the walk still holds disappears under it.

#include "core/CDoubleVector.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"
#include "world/CEntityGrid.h"
#include "world/CField.h"
#include "world/CObjectBoundsIndex.h"
#include "world/CObjectGrid.h"
#include "world/CUndrawnObjectReport.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class CArchive;
class CDataFileReport;
class CEntity;
class CObjParts;
class CRoomLight;
class CStdioFile;

// Aligned so that what a query reads of a node shares as few cache lines as it can: a
// query on a large stage reaches nodes that are not in the cache.
class alignas(64) CCompositeField : public CField {
public:
    static CCompositeField* GetInstance()
    {
        static CCompositeField instance;
        return &instance;
    }

    ~CCompositeField() override;
    CCompositeField(const CCompositeField&) = delete;
    CCompositeField& operator=(const CCompositeField&) = delete;

    // Origin, size, the reserved value, each child behind a presence flag, the six
    // counters, then the objects (loaded as furniture). Entities are not part of it. A load
    // that runs short answers FALSE and leaves the node empty.
    BOOL Serialize(CArchive& ar) override;

    // --- The box and the counters.

    const CDoubleVector& GetSize() const { return m_vecSize; }
    // Sets both, then RemoveAll.
    void ResetBounds(const CDoubleVector& origin, const CDoubleVector& size);
    // The camera sees part of the node's box.
    BOOL IsVisible() const;
    CCompositeField* GetFirstChild() const { return m_pFirst; }
    CCompositeField* GetSecondChild() const { return m_pSecond; }
    const std::vector<CObjParts*>& GetObjects() const { return m_objects; }
    const std::list<CEntity*>& GetEntities() const { return m_entities; }

    // Statistics, counted on the root: nodes drawn, objects drawn, entities updated,
    // entities drawn and two more kept for the saved game; the node and object visits of
    // collision queries are counted apart (not saved).
    enum Counter : int { kNodesDrawn = 0, kObjectsDrawn, kEntitiesUpdated, kEntitiesDrawn, kCounterCount = 6 };
    int32_t GetCounter(int which) const;
    void ClearCounters();
    size_t GetQueryNodeVisits() const { return m_nQueryNodes; }
    size_t GetQueryObjectVisits() const { return m_nQueryObjects; }
    void ClearQueryVisits();

    // --- Objects.

    // Deletes the children (with everything they hold), this node's objects and spare
    // objects, and unfiles this node's entities. On the root while a walk runs, the whole
    // emptying waits for the end of the walk.
    void RemoveAll();
    // Appends an object (created with new) to this node; the tree owns it from then on.
    void AddObject(CObjParts* object);
    // Files this node's own objects again with a median split (objects held by children are
    // deleted with the children).
    void Rebuild();
    // Files `objects` in this node and below (see the source for the split); `child` is
    // set for the children a split makes, whose box then shrinks to their objects.
    void BuildTree(const std::vector<CObjParts*>& objects, BOOL child);
    // Inserts after equal values, keeping the list ascending.
    static void InsertSorted(std::vector<double>& list, double value);

    // The first child's subtree, the second's, then this node's objects in order.
    void CollectAllObjects(std::vector<CObjParts*>& out) const;
    // Removes and deletes the object's entry (the first found: children first, then this
    // node from the last entry). While the root is walked the deletion waits for the end of
    // the walk, and the object no longer runs its frame meanwhile.
    void DeleteObject(CObjParts* object);
    // The object of that instance name: this node's objects from the last to the first,
    // then the first child's subtree, then the second's; null when none.
    CObjParts* FindObject(const char* name) const;
    // Every object of that instance name: this node's objects from the last to the first,
    // then the children. An empty name takes every object whose name begins "__".
    void CollectObjectsByName(const char* name, std::vector<CObjParts*>& out) const;
    // The objects whose model is no piece of the piece manager (piece id 0xFFFF): this
    // node's first, then the children.
    void CollectModelObjects(std::vector<CObjParts*>& out) const;
    // Children first, then every object with a definition name: Reset, UpdateTransform.
    void ResetAllObjects();
    // Clears the editor-hidden flag of every object of the subtree.
    void ShowAllObjects();

    // Re-files every object of the subtree (children first): an object sinks into the
    // deepest node that holds it, or goes to the root when it has left this node's box.
    void RelocateAllObjects();
    // Takes the object out of this subtree and files it again: 0 when it was not there;
    // 1 when it was placed in this subtree (arrange-by-area objects only); 2 when it went
    // to the root's own objects.
    int RelocateObject(CObjParts* object);
    // Takes the object out of the node that holds it without deleting it; TRUE when found.
    BOOL DetachObject(CObjParts* object);
    // Files the object in the deepest node of this subtree whose box holds its bounds
    // (closed test); FALSE when this node's box does not.
    BOOL PlaceObject(CObjParts* object);
    // An object of this node moved, turned or changed its definition: the reach and the
    // index of the node's objects are taken again before they are used.
    void NoteObjectBoundsChanged();
    // On the root: FALSE makes every query test every object of the nodes it reaches (for
    // comparing the two ways; on by default).
    void SetObjectIndex(BOOL on) { m_bObjectIndex = on; }
    BOOL IsObjectIndex() const { return m_bObjectIndex; }
    // On the root: FALSE makes the movement sweeps walk the tree instead of taking their
    // objects from the grid (for comparing the two ways; on by default). The grid is used
    // only with the index on.
    void SetObjectGrid(BOOL on) { m_bObjectGrid = on; }
    BOOL IsObjectGrid() const { return m_bObjectGrid; }
    // On the root: how many times the grid was made from the whole tree.
    size_t GetObjectGridBuilds() const { return m_pObjectGrid ? m_pObjectGrid->GetBuildCount() : 0; }
    // On the root: how many times a node's reach and index were built (counted apart, not
    // saved).
    size_t GetObjectIndexBuilds() const { return m_nIndexBuilds; }

    // Objects that overlap the box (world units), children first; each contact normal is
    // added to `outNormal` (may be null), which is normalised after each addition. `force`
    // (may be null) as in the volumes' tests; `outObjects` may be null. TRUE when anything
    // overlapped.
    BOOL CollectObjectsInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner, const int* force,
                             std::vector<CObjParts*>* outObjects, int passOn, CDoubleVector* outNormal) const;
    // Appends the active objects whose function area touches the box from `minCorner` to
    // `maxCorner` (world units) to `outObjects` (may be null); TRUE when any matched.
    BOOL CollectAreaHits(const CDoubleVector& minCorner, const CDoubleVector& maxCorner,
                         std::vector<CObjParts*>* outObjects) const;

    // The light of what lies beneath: the object met by the shade pick-up segment from
    // `start` (the SHADEPICKUP switches) gives its reflection light when its reflect flag is
    // set; otherwise the light stays.
    void PickupShade(const CDoubleVector& start, CRoomLight* light) const;
    // The segment test of the shade pick-up (world units): the face bits of the nearest
    // hit, with the move to it (in that object's frame) and the object; 0 for none.
    BYTE PickupShadeNode(const CDoubleVector& start, const CDoubleVector& segment, CDoubleVector* outMove,
                         CObjParts** outObject) const;

    // --- Entities.

    // Files the entity in the deepest node whose box holds its collision box (world
    // units); null when this node's box does not.
    CCompositeField* InsertEntity(CEntity* entity);
    // Appends the entity to this node's own list; answers this node.
    CCompositeField* AddEntity(CEntity* entity);
    // TRUE when the entity was in this node's list (it is taken out).
    BOOL RemoveEntity(CEntity* entity);
    // A filed entity moved or changed its box: the entity sweeps find it where it is now.
    void UpdateEntityBox(const CEntity* entity);
    // Updates the active entities of the nodes that reach into the cube of `radius` around
    // the eye (children first, each node's list from its tail), each once: Update unless
    // frozen, then re-filed; an inactive entity nobody holds is removed from the registry.
    void UpdateEntities(const CDoubleVector& eye, float radius, float dt);
    // The active objects of the nodes that reach into the cube of `radius` around the eye
    // run their frame (children first, each node's objects from the last), each once.
    void FrameMoveObjects(const CDoubleVector& eye, float radius, float dt);
    // TRUE while the root runs the objects' frames or the entities' updates: what would
    // free something the walk holds waits for its end.
    BOOL IsWalking() const;

    // --- Collision queries (collision units: world units x 4096).

    // Sweeps a box (minimum corner, size, move) through the objects (flag 0x20) and the
    // entities of the mask. A camera query passes objects marked for the camera. Answers
    // the face bits of the nearest contact or the entity hit, 0 for none; with no hit the
    // allowed move is the whole move and the normal (0, 0, 1), and the ground height is left
    // as it was. Allowed moves shorter than 0.512 become 0. "No ground" is a huge value
    // (test with IsHugeValue).
    BYTE Collide(BOOL cameraQuery, const char* excludedName, const CDoubleVector& position,
                 const CDoubleVector& size, const CDoubleVector& move, CDoubleVector* outMove,
                 CDoubleVector* outNormal, double* outGroundHeight, DWORD flags,
                 std::vector<CObjParts*>* outObjects, CEntity** outEntity, int force, double stepHeight);
    // The object half of Collide over this node and its subtree: face bits of the nearest
    // contact, 0 for none (the outs are then left alone).
    BYTE CollideObjects(const CDoubleVector& position, const CDoubleVector& size, const CDoubleVector& move,
                        CDoubleVector* outMove, CDoubleVector* outNormal, double* outGroundHeight,
                        const char* excludedName, std::vector<CObjParts*>* outObjects, BOOL cameraQuery,
                        int force, double stepHeight);
    // The entity half over this node and its subtree: every entity hit goes to the list
    // (children's first); TRUE on a hit, with the nearest one's move and normal (left alone
    // otherwise). `outText` gets the hit entity's material name. Only the entities near the
    // swept box are looked at (see CEntityGrid); the answer is the same as when every entity
    // of the nodes reached is.
    BOOL CollideEntities(const CDoubleVector& position, const CDoubleVector& size, const CDoubleVector& move,
                         DWORD mask, CDoubleVector* outMove, CDoubleVector* outNormal, const char* excludedName,
                         std::vector<CEntity*>* outEntities, CString* outText, BOOL withGhosts);
    // On the root: FALSE makes the entity sweeps look at every entity of the nodes they
    // reach (for comparing the two ways; on by default).
    void SetEntityBroadPhase(BOOL on) { m_bEntityBroadPhase = on; }
    BOOL IsEntityBroadPhase() const { return m_bEntityBroadPhase; }
    // Hands an attack (kind text and power) to every active, solid entity of the mask
    // but the attacker in the nodes that reach into the cube of `radius` around `centre`
    // (world units); each entity decides by its own box.
    void AttackEntitiesInRange(const char* kind, float power, const CDoubleVector& centre, double radius,
                               DWORD mask, const CEntity* attacker);
    // TRUE when the box whose bottom face is centred on base + offset (extending half the
    // size each way on x and z and the full size upwards) holds nothing but what it touches.
    BOOL IsSpaceFree(const CDoubleVector& base, const CDoubleVector& offset, const CDoubleVector& size,
                     const char* excludedName);

    // --- Drawing and the stage map file.

    // Hands the visible objects to the render groups, each to exactly one, then lets the
    // node's entities register theirs. The objects in view drawn without a model are then
    // reported, one line a definition with the count of its objects on the map
    // (CUndrawnObjectReport, which keeps what it counted until the map changes).
    void Render();
    // On the root: moves on whenever an object is filed in a node of the tree or taken out of
    // one, the tree emptied included.
    unsigned GetFilingRevision() const { return m_nFilingRevision; }
    // On the root: how many times the report of the objects drawn without a model walked the
    // whole map.
    size_t GetUndrawnTableBuilds() const;
    // An entity registered its model for this frame (counted on the root).
    void CountDrawnEntity() { ++GetInstance()->m_nCounter[kEntitiesDrawn]; }
    // Debug drawing of the volumes and of the function areas of the visible objects.
    void RenderCollisions();
    void RenderFunctionAreas();

    // Empties the tree to a 1024-unit root, loads the map file (a full path) with progress,
    // files its objects and remembers the path as the current map file. While the root is
    // walked, the load waits for the end of the walk. A file that cannot be opened leaves
    // the tree empty. A map that is mostly unusable, in UTF-16 or UTF-8, and its lines
    // without a profile are named in message lines (CDataFileReport), and so is a last line
    // cut short: the file ends inside it (no line end, and not on the "," every written map
    // line ends with).
    void LoadObjectFile(const char* path);
    // One furniture object for every line holding a "[Profile]" group, appended to the
    // root; then Rebuild. Blank lines are skipped; other lines are counted in `report`,
    // when given, as unusable, the rest as usable. Line `cutLine` (0: none) is loaded as
    // any other but counted as unusable, "cut short".
    void LoadObject(CStdioFile& file, CDataFileReport* report = nullptr, int cutLine = 0);
    // The subtree's objects, one map line each, in their map order (CObjParts::GetMapOrder):
    // the lines of the map they were read from keep their order whichever nodes now hold
    // them, and objects placed since follow in the order they were placed. A saved game
    // keeps no map order: its objects take the order in which it files them (children
    // before a node's own objects). The objects that are not in the map (CObjParts::IsInMap:
    // made by missions while the stage ran) are left out; an object read from a map keeps its
    // line whatever its name, an empty definition name included.
    void SaveObject(CStdioFile& file) const;
    // A 64-bit digest of the lines SaveObject would write now: two trees that would be saved
    // as the same text give the same digest (the map editor tells unsaved edits by it).
    uint64_t GetMapDigest() const;
    // Whether every object of the subtree is writable (CObjParts::IsWritable): a map save
    // checks it before it writes anything.
    BOOL CanSaveObjects() const;

private:
    CCompositeField() = default;
    // Each map line of the subtree as SaveObject writes it, without its line end, in order.
    void ForEachMapLine(const std::function<void(const CString&)>& visit) const;

    // The root's walk bracket: the outermost end runs what was put off.
    void BeginWalk();
    void EndWalk();
    void RemoveAllNow();
    void DeleteObjectNow(CObjParts* object);
    void LoadObjectFileNow(const char* path);
    BOOL IsDeletePending(const CObjParts* object) const;
    // Appends objects to this node's list, which now holds them. An object filed for the
    // first time takes the next map order.
    void FileObject(CObjParts* object);
    void FileObjects(const std::vector<CObjParts*>& objects);
    // When the shape revision (CCollision::GetShapeRevision) moved on, the reach and the
    // index of the node's objects are stale.
    void CheckShapeStamp() const;
    // The reach of this node's own objects, taken again after a change.
    const CObjectBoundsIndex::TReach& GetObjectReach() const;
    // A large node's index of its objects (and their reach), built when due; FALSE: test
    // every object.
    bool IsObjectIndexReady() const;
    // Runs `test` on this node's objects in list order: those the index finds near the
    // query, or all of them.
    template <class Test>
    void ForEachObjectNear(const CObjectBoundsIndex::TQuery& query, const Test& test) const;
    // Closed overlap of this node's box (scaled) with the box from lo to hi.
    BOOL Touches(const CDoubleVector& lo, const CDoubleVector& hi, double scale = 1.0) const;
    // Closed containment of the box from lo to hi in this node's box.
    BOOL Holds(const CDoubleVector& lo, const CDoubleVector& hi) const;
    // What `list` holds in the nodes the cube of half side `radius` around `eye` touches:
    // children first, each node's list from its tail.
    template <class List>
    void CollectInReach(const CDoubleVector& eye, float radius, List CCompositeField::*list,
                        std::vector<typename List::value_type>& out) const;
    void CollectEntities(std::vector<CEntity*>& out) const;
    // CollideEntities over this subtree; with `near` given, a node looks only at its entries
    // there (in filing order) instead of its whole list.
    BOOL CollideEntitiesIn(const CDoubleVector& position, const CDoubleVector& size, const CDoubleVector& move,
                           DWORD mask, CDoubleVector* outMove, CDoubleVector* outNormal, const char* excludedName,
                           std::vector<CEntity*>* outEntities, CString* outText, BOOL withGhosts,
                           const std::vector<CEntityGrid::Candidate>* near);
    // CollideObjects over this subtree (which the sweep reaches; `card` is this node's) at
    // a depth below the node it was asked of.
    struct TSweep;
    // BuildTree over objects whose bounds were taken once (see the source).
    struct TBuildItem;
    static std::vector<TBuildItem> MakeBuildItems(const std::vector<CObjParts*>& objects);
    void BuildTreeOf(const std::vector<TBuildItem>& items, BOOL child);
    bool IsReachedBy(const TSweep& sweep) const;
    // What a movement sweep reads of a node, one cache line: the node, its box as the sweep
    // tests it (collision units, rounded outwards to single precision: a sweep that misses
    // it misses the node), a copy of the reach of its objects (one that meets everything
    // while not known) and its children: their cards stand side by side, the first at
    // `link` (low bits), the second after it; the top bits tell which of them there are.
    // A sweep checks both children of a node it visits: they share a pair of lines.
    struct alignas(64) TCard {
        CCompositeField* node;
        float lo[3];
        float hi[3];
        CObjectBoundsIndex::TReach reach;
        uint32_t link;
    };
    static constexpr uint32_t kHasFirst = 0x80000000u;
    static constexpr uint32_t kHasSecond = 0x40000000u;
    static constexpr uint32_t kCardMask = 0x3FFFFFFFu;
    static constexpr uint32_t kNoCard = 0xFFFFFFFFu;
    // On the root: the cards of the subtree of `top`, made again when a box changed or the
    // sweep starts at another node; the copies of the reaches are dropped when the shape
    // revision moved on.
    void TakeCards(const CCompositeField* top);
    // Fills the card at `index` for `node` and adds the cards of its subtree after the end.
    void FillCard(uint32_t index, CCompositeField* node);
    // The reach of this node's objects as ForEachObjectNear would test it now, without
    // building anything; one that meets everything where it would build or test them all.
    CObjectBoundsIndex::TReach GetKnownReach() const;
    BYTE CollideObjectsIn(const TSweep& sweep, uint32_t card, size_t depth, CDoubleVector* outMove,
                          CDoubleVector* outNormal, double* outGroundHeight, std::vector<CObjParts*>* outObjects);
    // An object's contact with a sweep, and where the object is in the tree.
    struct TContact;
    // The swept test of one object (skipping what the sweep skips): FALSE for no contact.
    bool MeetObject(const TSweep& sweep, CObjParts* object, TContact* out) const;
    // CollideObjects from the root over the objects the grid finds near the sweep.
    BYTE CollideObjectsNear(const TSweep& sweep, const CObjectGrid& grid, CDoubleVector* outMove,
                            CDoubleVector* outNormal, double* outGroundHeight, std::vector<CObjParts*>* outObjects);
    // The answer to a sweep of the node at `depth` that holds the contacts (all in its
    // subtree, in walk order), as CollideObjectsIn makes it; `level` numbers the lists of
    // objects kept for the answers below.
    static BYTE MergeContacts(const TSweep& sweep, const TContact* begin, const TContact* end, uint32_t depth,
                              size_t level, CDoubleVector* outMove, CDoubleVector* outNormal,
                              double* outGroundHeight, std::vector<CObjParts*>* outObjects);
    void SerializeCounters(CArchive& ar);
    void RenderNode();
    void RegisterObjects();
    // An object was filed in a node or taken out of one (counted on the root).
    static void NoteFilingChanged() { ++GetInstance()->m_nFilingRevision; }
    // The root's report of the objects drawn without a model, made when first needed.
    CUndrawnObjectReport& UndrawnReport();
    template <class Draw>
    void RenderVolumes(const Draw& draw) const;

    // The sweeps read a node from its cards, and the node itself only for the objects near
    // them: what they then read of it (the flags, the reach and the list of its objects)
    // fills the second cache line; the children and the exact box stand around it.
    CCompositeField* m_pFirst = nullptr;
    CCompositeField* m_pSecond = nullptr;
    mutable std::unique_ptr<CObjectBoundsIndex> m_pObjectIndex;
    // This node's place among the root's cards (checked against the card's node), and
    // among the grid's nodes (checked by the grid).
    alignas(64) uint32_t m_nCard = kNoCard;
    uint32_t m_nGridNode = kNoCard;
    friend class CObjectGrid;
    // The reach of this node's own objects is taken again when needed after a change; a
    // large node's index of them is built when due: after a change the first query tests
    // every object and the next one builds it, so that a node that changes between all its
    // queries (a lift under a few queries a frame) costs no more than before. The stamp is
    // the shape revision both were checked against.
    mutable bool m_bObjectReachStale = true;
    mutable bool m_bObjectIndexStale = true;
    mutable bool m_bScannedSinceChange = false;
    bool m_bLarge = false;   // kMinObjects objects or more: indexed
    mutable unsigned m_nObjectStamp = 0;
    mutable CObjectBoundsIndex::TReach m_objectReach;
    std::vector<CObjParts*> m_objects;
    CDoubleVector m_vecSize{1.0, 1.0, 1.0};

    int32_t m_nReserved = 0;
    int32_t m_nCounter[kCounterCount] = {};
    std::list<CEntity*> m_entities;
    std::vector<CObjParts*> m_spareObjects;

    // Root only: the walk depth and what waits for its end.
    int m_nWalkDepth = 0;
    BOOL m_bPendingRemoveAll = FALSE;
    BOOL m_bPendingLoad = FALSE;
    CString m_strPendingLoad;
    // Root only: the report of the objects drawn without a model, and the filing revision.
    std::unique_ptr<CUndrawnObjectReport> m_pUndrawnReport;
    unsigned m_nFilingRevision = 0;
    // Root only: the map order given last.
    uint64_t m_nLastMapOrder = 0;
    std::vector<CObjParts*> m_pendingDeletes;
    size_t m_nQueryNodes = 0;
    size_t m_nQueryObjects = 0;
    std::unique_ptr<CEntityGrid> m_pEntityGrid;
    BOOL m_bEntityBroadPhase = TRUE;
    BOOL m_bObjectIndex = TRUE;
    BOOL m_bObjectGrid = TRUE;
    // Root only: the grid of the movement sweeps from the root.
    std::unique_ptr<CObjectGrid> m_pObjectGrid;
    mutable size_t m_nIndexBuilds = 0;

    // The positions a query found, kept for the next query's use.
    mutable std::vector<uint32_t> m_candidates;
    // Root only: the cards of the movement sweeps, the node they were made from and the box
    // and shape revisions they were made at.
    std::vector<TCard> m_cards;
    const CCompositeField* m_pCardTop = nullptr;
    unsigned m_nCardBoxRevision = 0;
    unsigned m_nCardShapeStamp = 0;
};
