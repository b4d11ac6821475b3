// The map editor's memory over an editing session on a generated stage of 30,276 placed
// objects (crates of one defined kind, 174 a row, 2 units apart), no device.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIN_BENCH=ON
//   ninja -C build-bench tarvin_bench_EditorMemoryBench && build-bench/bench/tarvin_bench_EditorMemoryBench
//
// BM_EditorSession: the session of a map editor user, step by step: the map loaded, 10,092
// objects selected (an area of 58 rows), the placed-object table opened on them and closed,
// the selection copied, pasted beside the map, the map saved, the pasted copies selected and
// deleted, the clipboard emptied. The counters give the process's resident memory and the
// heap in use (malloc's own count of the bytes handed out) after each step, in MB.
// BM_EditorCycles: ten cycles of select, copy, paste beside the map, select the copies and
// delete them, empty the clipboard, after a load; the counters give the resident memory and
// the heap in use after the first and after the tenth cycle, and their ratios.

#include "bench/BenchCommon.h"
#include "bench/CrateStage.h"
#include "editor/CMapEditor.h"
#include "editor/CObjectPropertyDlg.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/win32/HeapTrim.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 174;          // crates a row
constexpr int kRows = 174;          // rows: 30,276 crates
constexpr int kSelectedRows = 58;   // the selection: 58 rows, 10,092 crates
constexpr double kSpacing = 2.0;
// The pasted copies stand this far beyond the map along z, clear of it.
constexpr double kPasteShift = 400.0;

std::string g_root;
std::string g_defines;
std::string g_map;

void MakeStage()
{
    if (!g_root.empty())
        return;
    g_root = MakeCrateFolder("/tmp/tarvin-editormemorybench-XXXXXX", g_defines);
    if (g_root.empty())
        return;
    g_map = g_root + "/stage.map";
    WriteText(g_map, CrateGridMap(kSide * kRows, kSide, kSpacing));
}

double MegaBytes(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// The process's resident memory.
double ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The bytes malloc has handed out and not had back, in every arena and mapping.
double HeapInUseBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

void Note(benchmark::State& state, const std::string& step)
{
    state.counters[step + "_rss_MB"] = MegaBytes(ResidentBytes());
    state.counters[step + "_heap_MB"] = MegaBytes(HeapInUseBytes());
}

// The selection box over the first `rows` rows of the map, offset `shiftZ` along z: an area
// selection from the caret cube at the map's corner to the one at the far end of those rows.
void SelectRows(int rows, double shiftZ)
{
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->caretSize = 1.0;
    editor->caretPosition = CDoubleVector(0.0, 0.5, shiftZ);
    editor->areaActive = 0;
    editor->BeginAreaSelect();
    editor->areaActive = 1;
    editor->caretPosition = CDoubleVector(kSide * kSpacing, 0.5, shiftZ + rows * kSpacing - 1.0);
}

void LoadMap()
{
    CObjPartsManager::GetInstance()->LoadStageDefine(g_defines.c_str());
    CMapEditor::GetInstance()->LoadMap(g_map.c_str());
}

// Copies the selection, pastes it kPasteShift further along z, selects the copies and
// deletes them; answers the objects selected.
int CopyPasteDelete(benchmark::State& state, bool noteSteps)
{
    CMapEditor* editor = CMapEditor::GetInstance();
    SelectRows(kSelectedRows, 0.0);
    const int selected = editor->CountAreaObjects();
    editor->CopyArea();
    editor->areaActive = 0;
    if (noteSteps)
        Note(state, "4_copied");
    editor->caretPosition = editor->caretPosition + CDoubleVector(0.0, 0.0, kPasteShift);
    editor->PasteClipboard();
    if (noteSteps)
        Note(state, "5_pasted");
    if (noteSteps) {
        CStdioFile file;
        const std::string saved = g_root + "/saved.map";
        if (file.Open(saved.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
            CCompositeField::GetInstance()->SaveObject(file);
            file.Close();
        }
        Note(state, "6_saved");
    }
    editor->ClearClipboard();
    SelectRows(kSelectedRows, kPasteShift);
    editor->DeleteArea();
    editor->areaActive = 0;
    if (noteSteps)
        Note(state, "7_deleted");
    return selected;
}

void BM_EditorSession(benchmark::State& state)
{
    MakeStage();
    int selected = 0;
    int objects = 0;
    for (auto _ : state) {
        Note(state, "0_start");
        LoadMap();
        Note(state, "1_loaded");
        SelectRows(kSelectedRows, 0.0);
        selected = CMapEditor::GetInstance()->CountAreaObjects();
        Note(state, "2_selected");
        {
            CObjectPropertyDlg dialog;
            if (dialog.BeginModal())
                dialog.EndDialog(IDOK);
        }
        // As the map-edit menu does when the table closes.
        TrimFreeHeap();
        Note(state, "3_table");
        CopyPasteDelete(state, true);
        std::vector<CObjParts*> all;
        CCompositeField::GetInstance()->CollectAllObjects(all);
        objects = static_cast<int>(all.size());
    }
    state.counters["selected"] = selected;
    state.counters["objects"] = objects;
}
BENCHMARK(BM_EditorSession)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EditorCycles(benchmark::State& state)
{
    MakeStage();
    constexpr int kCycles = 10;
    for (auto _ : state) {
        LoadMap();
        double rss1 = 0.0, heap1 = 0.0;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            state.counters["selected"] = CopyPasteDelete(state, false);
            if (cycle == 1) {
                rss1 = ResidentBytes();
                heap1 = HeapInUseBytes();
            }
        }
        const double rss10 = ResidentBytes();
        const double heap10 = HeapInUseBytes();
        state.counters["rss1_MB"] = MegaBytes(rss1);
        state.counters["rss10_MB"] = MegaBytes(rss10);
        state.counters["heap1_MB"] = MegaBytes(heap1);
        state.counters["heap10_MB"] = MegaBytes(heap10);
        state.counters["rss10_to_1"] = rss10 / rss1;
        state.counters["heap10_to_1"] = heap10 / heap1;
    }
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    state.counters["objects"] = static_cast<double>(all.size());
}
BENCHMARK(BM_EditorCycles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
