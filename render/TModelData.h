#pragma once
// What a model file holds, as the model file reader reads it and before the model loader
// hands it to the bone, piece and motion managers. Names are the ones the managers get.

#include "render/GRADIENTVERTEX.h"
#include "render/TMotionFrame.h"

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

struct TModelData {
    // A mesh as an unindexed triangle list, in the order the file holds the meshes.
    struct Mesh {
        std::string name;
        std::vector<GRADIENTVERTEX> vertices;
        bool topLevel = false;  // outside every frame: takes the model's two vectors
    };

    struct Frame {
        std::string name;
        D3DXMATRIX bind = Identity();        // already under its parent's
        D3DXMATRIX skinOffset = Identity();
        CString skinBone;                    // the frame the frame's mesh is bound to
        int mesh = -1;                       // index in `meshes` of the frame's own mesh
        std::vector<Frame> children;
    };

    struct Track {
        std::string bone;
        std::vector<TMotionFrame> frames;
    };

    struct Motion {
        std::string name;
        std::vector<Track> tracks;
    };

    std::vector<Frame> roots;
    std::vector<Mesh> meshes;
    std::vector<Motion> motions;

    static D3DXMATRIX Identity()
    {
        return D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    }
};
