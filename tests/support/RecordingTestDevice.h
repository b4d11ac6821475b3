#pragma once

// Helpers around the recording device for tests that compare device calls: the screen-quad
// vertices of a recorded draw, and a recording device that writes the values of materials,
// world transforms and lights next to their trace lines.

#include "platform/d3d/CRecordingDevice.h"
#include "tests/support/D3D9TestVertices.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

// The vertices of a recorded draw of screen quads.
inline std::vector<ScreenVertex> ScreenVertices(const CRecordingDevice::Draw& draw)
{
    std::vector<ScreenVertex> out(draw.vertices.size() / sizeof(ScreenVertex));
    std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(ScreenVertex));
    return out;
}

// The shortest text that reads back as the same float.
inline std::string TraceNumber(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// "tag(r,g,b,a)".
inline std::string TraceColour(const char* tag, const D3DCOLORVALUE& c)
{
    return std::string(tag) + "(" + TraceNumber(c.r) + "," + TraceNumber(c.g) + "," + TraceNumber(c.b) + "," +
           TraceNumber(c.a) + ")";
}

// The recording device (640 x 480) with notes: a material's diffuse, ambient and emissive
// colours (and its specular colour and power when either is set), a world transform's
// translation and a light's direction and diffuse colour. Materials and world transforms are
// kept as set.
class AnnotatingDevice : public CRecordingDevice {
public:
    AnnotatingDevice() : CRecordingDevice(640, 480) {}

    HRESULT SetMaterial(const D3DMATERIAL9* material) override
    {
        if (material) {
            materials.push_back(*material);
            std::string note = " " + TraceColour("d", material->Diffuse) + " " + TraceColour("a", material->Ambient) +
                               " " + TraceColour("e", material->Emissive);
            const D3DCOLORVALUE& s = material->Specular;
            if (s.r != 0.0f || s.g != 0.0f || s.b != 0.0f || s.a != 0.0f || material->Power != 0.0f)
                note += " " + TraceColour("s", s) + " p" + TraceNumber(material->Power);
            m_notes.push_back(note);
        }
        return CRecordingDevice::SetMaterial(material);
    }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        if (matrix && state == D3DTS_WORLD) {
            worlds.push_back(*matrix);
            m_notes.push_back(" @(" + TraceNumber(matrix->_41) + "," + TraceNumber(matrix->_42) + "," +
                              TraceNumber(matrix->_43) + ")");
        }
        return CRecordingDevice::SetTransform(state, matrix);
    }

    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override
    {
        if (light) {
            const D3DVECTOR& d = light->Direction;
            m_notes.push_back(" dir(" + TraceNumber(d.x) + "," + TraceNumber(d.y) + "," + TraceNumber(d.z) + ") " +
                              TraceColour("diffuse", light->Diffuse));
        }
        return CRecordingDevice::SetLight(index, light);
    }

    // The trace with the notes appended to their lines.
    std::vector<std::string> Annotated() const
    {
        std::vector<std::string> out;
        size_t note = 0;
        for (const std::string& line : Trace()) {
            const bool annotated = line == "SetMaterial" || line == "SetTransform WORLD" ||
                                   line.rfind("SetLight ", 0) == 0;
            out.push_back(annotated && note < m_notes.size() ? line + m_notes[note++] : line);
        }
        return out;
    }

    void Forget()
    {
        ClearTrace();
        m_notes.clear();
        materials.clear();
        worlds.clear();
    }

    std::vector<D3DMATERIAL9> materials;
    std::vector<D3DMATRIX> worlds;

private:
    std::vector<std::string> m_notes;
};
