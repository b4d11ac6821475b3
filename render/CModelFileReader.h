#pragma once
// Reads a model file in the text form of the X format into a TModelData, line by line: a
// fixed subset, not a general X parser. Keywords are the first token of a line and exact;
// blocks end at a line whose first (or only) token is "}"; the header, templates, materials
// and every other template are passed over. A block of another template inside a frame, a
// mesh, an animation set or an animation is skipped whole, its braces balanced, and the
// block that holds it reads on.
//
// Lines, fields and numbers follow the data files' rules (ReadDataLine, SplitFields,
// ParseInt, ParseFloat), on views of a window of the file's bytes: no line or field is
// copied, and a view lasts until the next line is read. The reader depends on nothing of the game, so a program that only reads models
// links nothing else.
//
// Each block reader reads on from the line after the block's opening line and answers TRUE
// when it read its block to the closing line; FALSE when the end of the file came first or
// a frame nested too deep was skipped inside it.

#include "render/TModelData.h"

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CStdioFile;

class CModelFileReader {
public:
    // Frames nested deeper than this are skipped whole: the reader recurses per frame.
    static constexpr int kMaxFrameDepth = 256;

    // Reads the rest of `file` as model `model` into `out` (added to what it holds): names
    // are "model:name", `scale` multiplies every position and translation. FALSE when the
    // file was read only in part; what was read is kept either way.
    BOOL Read(CStdioFile& file, const char* model, float scale, TModelData& out);
    // The same on bytes in memory.
    BOOL ReadText(std::string_view text, const char* model, float scale, TModelData& out);

    // ParseInt and ParseFloat of a field, without copying it.
    static LONG ReadInt(std::string_view text);
    static float ReadFloat(std::string_view text);

    // A line of the last read that the reader passed over, or could not take whole as what
    // stands there (a count, a vertex, a face, a normal, a texture coordinate, a matrix, a
    // key): its number in the file (from 1, every line counted) and why. A line of a body
    // that the reader does not know is passed over unless it opens a block (one of another
    // template, skipped whole), refers to one ("{ name }"), is a "#" comment, holds only
    // separators, or stands above a line that begins with "{" (the block's own brace, written
    // under its name). Nothing inside a block of another template, nor a skin's weights, is
    // looked at. What the reader makes of a line is the same whether it is named or not.
    struct SkippedLine {
        int number;
        const char* reason;
    };
    const std::vector<SkippedLine>& GetSkippedLines() const { return m_skipped; }
    // The data lines of the last read: neither comments nor blank.
    int GetDataLineCount() const { return m_dataLines; }

private:
    // Bytes read from a file at a time.
    static constexpr size_t kWindow = 128 * 1024;

    BOOL ReadBody(const char* model, float scale, TModelData& out);
    // Moves the unread bytes to the front of the window and reads more after them; false
    // at the end of the file.
    bool Refill();
    bool NextRawLine(std::string_view& line);
    // The next data line: comment lines skipped, blank ones too when `skipEmpty`.
    bool NextLine(std::string_view& line, bool skipEmpty);
    // Notes `line`, the line read last, as skipped for `reason` (for bytes that are no text
    // whatever the reason).
    void NoteSkipped(std::string_view line, const char* reason);
    // Notes `line` when it holds data that is no number where a count stands.
    void NoteUnlessCount(std::string_view line);
    // A line of a body the reader passes over: noted as unknown when it is none that an X
    // file holds there, once the next data line shows it heads no block.
    void PassOver(std::string_view line);

    BOOL ReadFrame(TModelData::Frame& node, const D3DXMATRIX* parentBind, int depth);
    // A mesh as an unindexed triangle list. The skin outputs are null for a top-level mesh.
    BOOL ReadMesh(std::vector<GRADIENTVERTEX>& out, CString* skinBone, D3DXMATRIX* skinOffset,
                  bool* skinned);
    // The normals and, per face corner, the index of its normal (-1: none); `cornerRoom` is
    // six per face of the block, the corners the block speaks for.
    BOOL ReadMeshNormals(std::vector<D3DXVECTOR3>& normals, std::vector<int64_t>& corners,
                         int64_t& cornerRoom);
    BOOL ReadMeshTextureCoords(std::vector<GRADIENTVERTEX>& vertices);
    // The bone the mesh is bound to and the offset matrix (the last line of the block).
    BOOL ReadSkinWeights(CString* skinBone, D3DXMATRIX* skinOffset);
    // The last line of the block with 16 numbers fills `matrix`.
    BOOL ReadFrameTransformMatrix(D3DXMATRIX& matrix);
    // A line of 16 numbers fills `matrix` row by row, the translation times the scale.
    BOOL ParseMatrixLine(std::string_view line, D3DXMATRIX& matrix) const;
    // Passes over the rest of a block whose opening line left `open` braces open.
    BOOL SkipBlock(int64_t open);
    BOOL ReadAnimationSet(TModelData::Motion& motion);
    BOOL ReadAnimation(TModelData::Motion& motion);
    // One key per key line: its time, then `width` values (missing ones read 0).
    BOOL ReadAnimationKey(std::vector<float>& values, int width);

    CStdioFile* m_file = nullptr;  // null: the bytes are all in memory
    std::unique_ptr<char[]> m_window;
    size_t m_capacity = 0;
    const char* m_data = nullptr;   // the bytes at hand: m_pos..m_size not yet taken
    size_t m_size = 0;
    size_t m_pos = 0;
    bool m_atEnd = true;
    std::string m_model;
    float m_scale = 1.0f;
    TModelData* m_out = nullptr;

    int m_lineNumber = 0;   // of the line read last
    int m_dataLines = 0;
    std::vector<SkippedLine> m_skipped;
    // A line passed over that a "{" on the next data line would make a block's name line; 0
    // when none is held.
    int m_heldLine = 0;
    const char* m_heldReason = nullptr;
};
