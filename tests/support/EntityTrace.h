#pragma once

// The livings' lines of an entity trace (TARVIN_ENTITY_TRACE), as the end-to-end runs read
// them: "<frame> "<name>" x y z facing-x facing-z "<action>"".

#include "tests/support/TestFiles.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

struct Pose {
    double x = 0, y = 0, z = 0;
    double fx = 0, fz = 0;  // facing
    std::string action;
};

// frame -> name -> pose
using LivingTrace = std::map<int, std::map<std::string, Pose>>;

inline LivingTrace ReadLivingTrace(const std::string& path)
{
    LivingTrace trace;
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);) {
        int frame = 0;
        char name[64] = {};
        char action[64] = {};
        Pose pose;
        if (std::sscanf(line.c_str(), "%d \"%63[^\"]\" %lf %lf %lf %lf %lf \"%63[^\"]\"", &frame, name, &pose.x,
                        &pose.y, &pose.z, &pose.fx, &pose.fz, action) == 8) {
            pose.action = action;
            trace[frame][name] = pose;
        }
    }
    return trace;
}

// frame -> the pose of the living `who`
inline std::map<int, Pose> ReadLivingTrace(const std::string& path, const std::string& who)
{
    std::map<int, Pose> poses;
    for (const auto& [frame, livings] : ReadLivingTrace(path)) {
        const auto found = livings.find(who);
        if (found != livings.end())
            poses[frame] = found->second;
    }
    return poses;
}
