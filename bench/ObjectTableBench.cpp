// The map editor's placed-object table opening on a generated stage of N placed objects, all
// of them in the editor's area: one row per object, every row selected, the fields filled from
// the last one.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIN_BENCH=ON
//   ninja -C build-bench tarvin_bench_ObjectTableBench && build-bench/bench/tarvin_bench_ObjectTableBench
//
// BM_OpenObjectTable/N: opening the table (the dialog's controls, its rows and their texts,
// the selection) on a stage of N objects: 10,000, 20,000 and 40,000. The objects are crates of
// one defined kind on a grid 2 units apart, and the area is a caret cube that holds them
// all. The counters give the rows and the selected rows the table opened with.
//
// BM_OpenObjectTableRatio: openings at 10,000 and 40,000 rows in turn, seven pairs; the
// counters give each side's median and their ratio, which tells how the opening grows with
// the rows.

#include "bench/AppProcess.h"
#include "bench/BenchCommon.h"
#include "bench/CrateStage.h"
#include "editor/CMapEditor.h"
#include "editor/CObjectPropertyDlg.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/fs/HostPath.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kSpacing = 2.0;

std::string g_root;
std::string g_defines;

void MakeFolder()
{
    if (g_root.empty())
        g_root = MakeCrateFolder("/tmp/tarvin-objecttablebench-XXXXXX", g_defines);
}

// Loads a generated stage of `objects` crates and puts the editor's area around all of them.
void LoadCrateStage(int objects)
{
    MakeFolder();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(objects))));
    const std::string path = g_root + "/stage" + std::to_string(objects) + ".map";
    WriteText(path, CrateGridMap(objects, side, kSpacing));
    CObjPartsManager::GetInstance()->LoadStageDefine(g_defines.c_str());
    CCompositeField::GetInstance()->LoadObjectFile(path.c_str());
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->ClearClipboard();
    editor->areaActive = 0;
    editor->caretPosition = CDoubleVector();
    editor->caretSize = side * kSpacing + 2.0;
}

struct TOpening {
    double seconds = -1.0;   // negative: the table did not open
    int rows = 0;
    int selected = 0;
};

// Opens the table on the loaded stage and closes it again.
TOpening OpenTable()
{
    TOpening opening;
    CObjectPropertyDlg dialog;
    const double start = WallSeconds();
    const BOOL opened = dialog.BeginModal();
    const double seconds = WallSeconds() - start;
    if (!opened)
        return opening;
    opening.seconds = seconds;
    const auto* list = static_cast<CListCtrl*>(dialog.GetDlgItem(CObjectPropertyDlg::IDC_LIST));
    opening.rows = list->GetItemCount();
    opening.selected = static_cast<int>(list->GetSelectedCount());
    dialog.EndDialog(IDOK);
    return opening;
}

void BM_OpenObjectTable(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    LoadCrateStage(objects);
    TOpening opening;
    for (auto _ : state) {
        opening = OpenTable();
        if (opening.seconds < 0.0) {
            state.SkipWithError("the table did not open");
            break;
        }
        state.SetIterationTime(opening.seconds);
    }
    if (opening.rows != objects)
        state.SkipWithError("the table has a row count other than the stage's objects");
    state.counters["rows"] = opening.rows;
    state.counters["selected"] = opening.selected;
}
BENCHMARK(BM_OpenObjectTable)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// 40,000 rows against 10,000 in one run, as a user meets the table: each opening is the
// first after its stage loaded, in a process of its own (forked before any stage was loaded,
// so that neither side finds the heap the other left), seven pairs taken in turn; the ratio
// is of the medians, so that a machine whose load changes during the run weighs on both sides
// alike. The time reported is the median at 40,000.
void BM_OpenObjectTableRatio(benchmark::State& state)
{
    constexpr int kSmall = 10000;
    constexpr int kLarge = 40000;
    MakeFolder();
    std::vector<double> small;
    std::vector<double> large;
    for (auto _ : state) {
        for (int pair = 0; pair < 7; ++pair) {
            for (const int objects : {kSmall, kLarge}) {
                std::vector<double> figures(2, 0.0);
                const bool ran = RunInChild(
                    [objects](std::vector<double>& out) {
                        LoadCrateStage(objects);
                        const TOpening opening = OpenTable();
                        out = {opening.seconds, static_cast<double>(opening.rows)};
                        return opening.seconds >= 0.0;
                    },
                    figures);
                if (!ran || figures[1] != objects) {
                    state.SkipWithError("the table did not open with a row per object");
                    return;
                }
                (objects == kSmall ? small : large).push_back(figures[0]);
            }
        }
        state.SetIterationTime(Median(large));
    }
    state.counters["ms10000"] = Median(small) * 1000.0;
    state.counters["ms40000"] = Median(large) * 1000.0;
    state.counters["ratio"] = Median(large) / Median(small);
}
BENCHMARK(BM_OpenObjectTableRatio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
