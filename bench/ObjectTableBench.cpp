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
// all. The counters give the rows and the selected rows the table opened with; the time at
// 40,000 over the time at 10,000 tells how the opening grows with the rows.

#include "bench/BenchCommon.h"
#include "bench/CrateStage.h"
#include "editor/CObjectPropertyDlg.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/fs/HostPath.h"
#include "ui/CMapEditor.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double kSpacing = 2.0;

std::string g_root;
std::string g_defines;

void MakeFolder()
{
    if (g_root.empty())
        g_root = MakeCrateFolder("/tmp/tarvin-objecttablebench-XXXXXX", g_defines);
}

void BM_OpenObjectTable(benchmark::State& state)
{
    MakeFolder();
    const int objects = static_cast<int>(state.range(0));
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

    int rows = 0;
    int selected = 0;
    for (auto _ : state) {
        CObjectPropertyDlg dialog;
        const double start = WallSeconds();
        const BOOL opened = dialog.BeginModal();
        state.SetIterationTime(WallSeconds() - start);
        if (!opened) {
            state.SkipWithError("the table did not open");
            break;
        }
        const auto* list = static_cast<CListCtrl*>(dialog.GetDlgItem(CObjectPropertyDlg::IDC_LIST));
        rows = list->GetItemCount();
        selected = static_cast<int>(list->GetSelectedCount());
        dialog.EndDialog(IDOK);
    }
    if (rows != objects)
        state.SkipWithError("the table has a row count other than the stage's objects");
    state.counters["rows"] = rows;
    state.counters["selected"] = selected;
}
BENCHMARK(BM_OpenObjectTable)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
