#pragma once
// A generated stage for the map editor's benchmarks: a program folder whose obj_define.txt
// defines one kind of object, "crate" (a unit box drawn as the built-in box piece, a definition's default model), and maps of crates on a
// square grid.

#include <cstdio>
#include <string>

#include "bench/BenchCommon.h"
#include "platform/fs/HostPath.h"
#include "world/CCollision.h"
#include "world/CObjPartsDefine.h"

// A new temporary folder made from `pattern` (see MakeTempRoot), made the program's folder, with
// the crate's definition in it; the folder, or empty when none could be made. `defines` is set
// to the definition file's path.
inline std::string MakeCrateFolder(const char* pattern, std::string& defines)
{
    const std::string root = MakeTempRoot(pattern);
    if (root.empty())
        return root;
    HostPath::SetExeFolderForTests(root);
    CObjPartsDefine define;
    define.SetName("crate");
    define.GetCollision()->SetSizeVector(CDoubleVector(1.0, 1.0, 1.0));
    defines = root + "/obj_define.txt";
    WriteText(defines, std::string(define.ToString().GetString()) + "\r\n");
    return root;
}

// `count` crates named crate0, crate1 ... on a grid from (1, 1, 1), `side` to a row along x,
// `spacing` apart, as map lines.
inline std::string CrateGridMap(int count, int side, double spacing)
{
    std::string map;
    char line[160];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "[Profile], \"crate%d\", \"crate\", [Position], %.1f, 1, %.1f, \r\n", i,
                      1.0 + (i % side) * spacing, 1.0 + (i / side) * spacing);
        map += line;
    }
    return map;
}
