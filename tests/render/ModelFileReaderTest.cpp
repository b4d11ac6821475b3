// The model file reader on its own: numbers read as the data files read them, the same model
// from the number forms, separators, line ends and headers other tools write, a file read
// through the reader's window as from memory, the exporter-style benchmark files read
// whole, and the lines it skips named with their numbers, none in a good file.

#include "render/CModelFileReader.h"

#include "core/DataLine.h"
#include "render/TModelData.h"
#include "platform/mfc/CStdioFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Copies the raw bytes of the value, so the comparison is exact to the bit: 0.0f and -0.0f count
// as different. It suits plain values only; a type that holds a pointer would add an address,
// which differs between two equal models.
template <class T>
void AppendBytes(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Goes depth first and closes a frame's bracket only after its children, so the nesting is part of
// the result: a child B gives "[A...[B...]]", a sibling B "[A...][B...]". Two models with the same
// frames under different parents therefore differ.
void AppendFrame(std::string& out, const TModelData::Frame& frame)
{
    out += "[" + frame.name + "|" + frame.skinBone.GetString() + "|" + std::to_string(frame.mesh) + "|";
    AppendBytes(out, frame.bind);
    AppendBytes(out, frame.skinOffset);
    for (const TModelData::Frame& child : frame.children)
        AppendFrame(out, child);
    out += "]";
}

// Everything the reader produced, as bytes: two models are the same when these are.
std::string Bytes(const TModelData& model)
{
    std::string out;
    for (const TModelData::Frame& root : model.roots)
        AppendFrame(out, root);
    for (const TModelData::Mesh& mesh : model.meshes) {
        // The "^" makes a mesh that is flagged as top level in one model and not in the other
        // count as a difference, even when the vertices agree.
        out += "{" + mesh.name + (mesh.topLevel ? "^" : "") + ":";
        for (const GRADIENTVERTEX& v : mesh.vertices)
            AppendBytes(out, v);
        out += "}";
    }
    for (const TModelData::Motion& motion : model.motions) {
        out += "<" + motion.name;
        for (const TModelData::Track& track : motion.tracks) {
            out += "(" + track.bone;
            for (const TMotionFrame& frame : track.frames) {
                AppendBytes(out, frame.wTime);
                AppendBytes(out, frame.qRotation);
                AppendBytes(out, frame.vScale);
                AppendBytes(out, frame.vPosition);
            }
            out += ")";
        }
        out += ">";
    }
    return out;
}

::testing::AssertionResult SameModel(const TModelData& actual, const TModelData& expected)
{
    const std::string a = Bytes(actual);
    const std::string b = Bytes(expected);
    if (a == b)
        return ::testing::AssertionSuccess();
    // Finds the first differing byte for the message. When one string is the beginning of the
    // other, the loop stops at the shorter one's size, so the offset then equals one of the two
    // sizes printed.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return ::testing::AssertionFailure() << "models differ from byte " << at << " of " << a.size() << " and "
                                         << b.size();
}

// The outcome of one reading, copied out of the reader because FromText and FromFile keep that
// reader as a local. The default of FALSE for `whole` makes a file that could not be opened look
// like a failed reading.
struct Read {
    BOOL whole = FALSE;
    TModelData model;
    // The lines skipped, "<number> <why>".
    std::vector<std::string> skipped;
    int dataLines = 0;
};

// Turns a skipped line into one string, such as "7 unknown line", so that a test compares number,
// reason and order in a single vector comparison.
void KeepSkipped(const CModelFileReader& reader, Read& read)
{
    for (const CModelFileReader::SkippedLine& line : reader.GetSkippedLines())
        read.skipped.push_back(std::to_string(line.number) + " " + line.reason);
    read.dataLines = reader.GetDataLineCount();
}

// Uses the name "m" and by default the scale 1.0, the same as FromFile. The two must stay alike,
// or models read from a file and from memory could differ for reasons other than the reading.
Read FromText(const std::string& text, float scale = 1.0f)
{
    Read read;
    CModelFileReader reader;
    read.whole = reader.ReadText(text, "m", scale, read.model);
    KeepSkipped(reader, read);
    return read;
}

// A file that does not open gives the untouched Read, with `whole` FALSE and an empty model. An
// empty `skipped` alone therefore proves nothing; the callers that need a good file check `whole`
// too.
Read FromFile(const std::string& path)
{
    Read read;
    CStdioFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::typeText))
        return read;
    CModelFileReader reader;
    read.whole = reader.Read(file, "m", 1.0f, read.model);
    KeepSkipped(reader, read);
    return read;
}

// Counts the frame itself as well, so a leaf gives 1 and the Root of kPlain gives 3: Root, Hip and
// Leg.
size_t CountFrames(const TModelData::Frame& frame)
{
    size_t count = 1;
    for (const TModelData::Frame& child : frame.children)
        count += CountFrames(child);
    return count;
}

// The expected values come from ParseFloat and ParseInt rather than from literals here, so the
// reader is held to whatever those two return, also for text that is hardly a number.
TEST(ModelFileReaderNumbers, FieldsReadExactlyAsTheDataFilesReadThem)
{
    // Besides signs, blanks and broken exponents, the list probes the limits. 3.40282346e38 still
    // fits a float and 3.40282357e38 lies just past the largest one; 1e308 fits a double but no
    // float, 1e309 neither. 16777217 is 2^24 + 1, which a float cannot hold, and 2147483648 is one
    // past the largest 32-bit int.
    const char* const forms[] = {
        "0", "-0", "+0", "1", "-1", "+1", "007", "1.5", "-1.5", ".5", "-.5", "5.", "+5.", ".", "-", "+", "",
        "  2.25", "\t-3", "1e3", "1E3", "1e+3", "1e-3", "-2.5e-07", "1.000000e+000", "7.071068e-001",
        "-7.071068E-001", "1e", "1e+", "1e-", "2e+x", "1.5e3.5", "3.40282346e38", "3.40282357e38", "1e39",
        "-1e39", "1e308", "1e309", "-1e400", "1e-38", "1e-45", "1e-46", "1e-310", "1e-400",
        "0.1000000000000000055511151231257827", "123456789012345678901234567890", "0.30000001192092896",
        "16777217", "0x1A", "inf", "-nan", "NaN", "1;2", "3,4", "5 6", "\"8\"", "2147483647", "2147483648",
        "-2147483648", "-2147483649", "99999999999999999999", "12abc", "-+1", "+-1", "1..2", "1e5e5",
    };
    for (const char* form : forms) {
        SCOPED_TRACE(std::string("\"") + form + "\"");
        const float expected = ParseFloat(CString(form));
        const float actual = CModelFileReader::ReadFloat(form);
        // Compares bytes because == would fail on a NaN that equals itself bit for bit, and would
        // let -0 pass for 0.
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(float)), 0) << actual << " is not " << expected;
        EXPECT_EQ(CModelFileReader::ReadInt(form), ParseInt(CString(form)));
    }
}

// A skinned frame with a mesh (normals, texture coordinates, skin weights), a child frame,
// a top-level mesh and a motion, in the plainest layout. "@N" marks a number that the
// layouts below write in their own forms.
const std::string kPlain =
    "xof 0303txt 0032\n"
    "Frame Root {\n"
    " FrameTransformMatrix {\n"
    "  1,0,0,0,0,1,0,0,0,0,1,0,@0,@1,0,1;;\n"
    " }\n"
    " Frame Hip {\n"
    "  FrameTransformMatrix {\n"
    "   0,1,0,0,-1,0,0,0,0,0,1,0,0,@2,0,1;;\n"
    "  }\n"
    "  Mesh body {\n"
    "   4;\n"
    "   @3;0;0;,\n"
    "   1;@4;0;,\n"
    "   1;1;@5;,\n"
    "   0;1;0;;\n"
    "   2;\n"
    "   3;0,1,2;,\n"
    "   4;0,1,2,3;;\n"
    "   MeshNormals {\n"
    "    1;\n"
    "    0;@6;1;;\n"
    "    2;\n"
    "    3;0,0,0;,\n"
    "    4;0,0,0,0;;\n"
    "   }\n"
    "   MeshTextureCoords {\n"
    "    4;\n"
    "    @7;0;,\n"
    "    1;0;,\n"
    "    1;1;,\n"
    "    0;1;;\n"
    "   }\n"
    "   SkinWeights {\n"
    "    \"Hip\";\n"
    "    2;\n"
    "    0,1;\n"
    "    1,1;\n"
    "    1,0,0,0,0,1,0,0,0,0,1,0,0,@8,0,1;;\n"
    "   }\n"
    "  }\n"
    "  Frame Leg {\n"
    "  }\n"
    " }\n"
    "}\n"
    "Mesh {\n"
    " 3;\n"
    " 0;0;0;,\n"
    " @9;0;0;,\n"
    " 0;1;0;;\n"
    " 1;\n"
    " 3;0,1,2;;\n"
    "}\n"
    "AnimationSet Walk {\n"
    " Animation {\n"
    "  { Hip }\n"
    "  AnimationKey {\n"
    "   0;\n"
    "   2;\n"
    "   0;4;1,0,0,0;;,\n"
    "   @10;4;@11,0,0,@12;;;\n"
    "  }\n"
    "  AnimationKey {\n"
    "   2;\n"
    "   1;\n"
    "   0;3;0,@13,0;;;\n"
    "  }\n"
    " }\n"
    "}\n";

// The numbers of kPlain, and each in forms that read the same.
const std::vector<std::vector<std::string>> kNumbers = {
    {"2", "2.0", "+2", "2.000000e+000", "20e-1", "0.2E1"},
    {"-3", "-3.", "-3.000000", "-3.000000e+000", "-0.3e+1", "-30E-1"},
    {"5", "5.000000", "+5.0", "5e0", "500e-2", "0.05e2"},
    {"0.25", ".25", "+0.250000", "2.5e-1", "2.500000e-001", "25E-2"},
    {"-0.5", "-.5", "-0.500000", "-5e-1", "-5.000000e-001", "-0.05E1"},
    {"0", "0.0", "+0", "0.000000", "0e0", "0.000000e+000"},
    {"1", "1.0", "+1", "1.000000e+000", "10e-1", "0.1E+1"},
    {"0.1", ".1", "0.100000", "1e-1", "1.000000e-001", "0.1000000000000000055"},
    {"-4", "-4.0", "-4.000000", "-4e0", "-4.000000e+000", "-40E-1"},
    {"3", "3.0", "+3", "3e0", "3.000000e+000", "300e-2"},
    {"30", "30.0", "+30", "3e1", "3.000000e+001", "30.0000"},
    {"0.7071068", ".7071068", "0.707106800", "7.071068e-1", "7.071068e-001", "70.71068E-2"},
    {"-0.7071068", "-.7071068", "-0.707106800", "-7.071068e-1", "-7.071068e-001", "-70.71068E-2"},
    {"1.5", "1.50", "+1.5", "15e-1", "1.500000e+000", "0.15E1"},
};

// Replaces "@N" by kNumbers[N][form]: "@10;4;" becomes "30;4;" with form 0 and "3e1;4;" with form
// 3. The digits after "@" are taken greedily, so a marker must be followed by something other than
// a digit. An "@" without digits makes std::stoul throw, and N and form are used as indices
// unchecked.
std::string Filled(const std::string& layout, size_t form)
{
    std::string out;
    for (size_t i = 0; i < layout.size(); ++i) {
        if (layout[i] == '@') {
            size_t end = i + 1;
            while (end < layout.size() && std::isdigit(static_cast<unsigned char>(layout[end])))
                ++end;
            out += kNumbers[std::stoul(layout.substr(i + 1, end - i - 1))][form];
            // Leaves i on the marker's last digit, since the loop's ++i then moves on to the
            // character after it.
            i = end - 1;
        } else {
            out += layout[i];
        }
    }
    return out;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Continues behind the text just put in, so a replacement that contains `from` is not replaced
    // again: "\n" to "\r\n" would otherwise never finish. `from` must not be empty, because an
    // empty string is found at every place and the loop would not end.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Every line's leading blanks as tabs.
std::string TabIndented(const std::string& text)
{
    // `leading` is set by a line end and holds only while blanks follow, so the blanks between
    // words stay: " Frame Hip {" becomes a tab and "Frame Hip {".
    std::string out;
    bool leading = true;
    for (char c : text) {
        leading = c == '\n' || (leading && c == ' ');
        out += leading && c == ' ' ? '\t' : c;
    }
    return out;
}

TEST(ModelFileReaderLayouts, NumberFormsSeparatorsLineEndsAndHeadersReadTheSameModel)
{
    // Form 0 is the plainest way to write the numbers, and its model is the yardstick for the
    // other forms and layouts below.
    const Read plain = FromText(Filled(kPlain, 0));
    ASSERT_TRUE(plain.whole);
    // The plain file reads as it should, so that matching it means something.
    ASSERT_EQ(plain.model.roots.size(), 1u);
    // Must be an ASSERT, as the next line takes a reference to the first child; going on without
    // one would index an empty vector.
    ASSERT_EQ(plain.model.roots[0].children.size(), 1u);
    const TModelData::Frame& hip = plain.model.roots[0].children[0];
    EXPECT_EQ(hip.name, "Hip");
    EXPECT_EQ(std::string(hip.skinBone.GetString()), "Hip");
    // The 14th number of the matrix in SkinWeights, the second of its fourth row, which is "@8",
    // or -4.
    EXPECT_EQ(hip.skinOffset._42, -4.0f);
    // The bind matrix includes the parent's: Hip's own translation (0, 5, 0) plus Root's (2, -3,
    // 0) gives (2, 2, 0). Root has no rotation, so the translations simply add up.
    EXPECT_EQ(hip.bind._41, 2.0f);
    EXPECT_EQ(hip.bind._42, 2.0f);
    ASSERT_EQ(plain.model.meshes.size(), 2u);
    // The mesh lists 4 vertices, but the model holds one for each triangle corner: 3 for the
    // triangle, and 6 for the quad, which is split into two triangles.
    EXPECT_EQ(plain.model.meshes[0].vertices.size(), 9u);
    EXPECT_EQ(plain.model.meshes[0].vertices[0].x, 0.25f);
    EXPECT_EQ(plain.model.meshes[0].vertices[0].tu, 0.1f);
    EXPECT_EQ(plain.model.meshes[1].vertices[1].x, 3.0f);
    ASSERT_EQ(plain.model.motions.size(), 1u);
    // The first key block has keys at the times 0 and 30, the second one key at 0. Keys of the
    // same time share a frame, which makes 2 frames and not 3.
    ASSERT_EQ(plain.model.motions[0].tracks[0].frames.size(), 2u);
    EXPECT_EQ(plain.model.motions[0].tracks[0].frames[1].wTime, 30);
    EXPECT_EQ(plain.model.motions[0].tracks[0].frames[0].vScale.y, 1.5f);

    // Starts at 1 because form 0 is the yardstick itself. The number of forms is taken from the
    // first row alone, so each row of kNumbers must have as many, six at present; a shorter row
    // would be read past its end.
    for (size_t form = 1; form < kNumbers[0].size(); ++form) {
        SCOPED_TRACE("number forms " + std::to_string(form));
        const Read read = FromText(Filled(kPlain, form));
        EXPECT_TRUE(read.whole);
        EXPECT_TRUE(SameModel(read.model, plain.model));
    }

    const std::string text = Filled(kPlain, 0);
    // The declarations carry the names of real data blocks, Frame, Mesh and AnimationSet, yet must
    // add no frame, mesh or motion. The "{" within the quoted texture name must not open a block,
    // or the blocks after it would be taken as nested. This text brings its own "xof" line, so the
    // one of kPlain is cut off where the two are joined.
    const std::string templates =
        "xof 0303txt 0032\n"
        "template Frame {\n <3D82AB46-62DA-11cf-AB39-0020AF71E433>\n [...]\n}\n"
        "template Mesh {\n <3D82AB44-62DA-11cf-AB39-0020AF71E433>\n DWORD nVertices;\n"
        " array Vector vertices[nVertices];\n [...]\n}\n"
        "template AnimationSet {\n <3D82AB50-62DA-11cf-AB39-0020AF71E433>\n [Animation]\n}\n"
        "Header {\n 1;\n 0;\n 1;\n}\nAnimTicksPerSecond {\n 4800;\n}\n"
        "Material Skin {\n 1;1;1;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n TextureFilename { \"a { b.png\"; }\n}\n";
    struct Layout {
        const char* what;
        std::string text;
    };
    // The swap of commas and semicolons goes through "#", a character that kPlain does not
    // contain. Without that step the second replacement would also catch the commas made by the
    // first, and just one kind of separator would be left.
    const Layout layouts[] = {
        {"CR LF line ends", Replaced(text, "\n", "\r\n")},
        {"lone CR line ends", Replaced(text, "\n", "\r")},
        {"no line end after the last line", text.substr(0, text.size() - 1)},
        {"tab indents", TabIndented(text)},
        {"blanks after every separator", Replaced(Replaced(Replaced(text, ";", "; "), ",", ", "), "{ Hip }", "{  Hip  }")},
        {"commas for semicolons and semicolons for commas inside blocks",
         Replaced(Replaced(Replaced(text, ";", "#"), ",", ";"), "#", ",")},
        {"comment lines inside every block", Replaced(text, "\n ", "\n// a comment { with a brace\n ")},
        {"template declarations, a header, a tick rate and materials before the data",
         templates + text.substr(text.find('\n') + 1)},
        {"blank lines between top-level blocks", Replaced(text, "\n}\n", "\n}\n\n\n")},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const Read read = FromText(layout.text);
        EXPECT_TRUE(read.whole);
        EXPECT_TRUE(SameModel(read.model, plain.model));
        EXPECT_EQ(read.skipped, std::vector<std::string>{});
    }
}

TEST(ModelFileReaderLayouts, AFileReadsThroughTheWindowAsFromMemory)
{
    TempFolder folder;
    // The reader's window size as this test assumes it. The layout of the text below is computed
    // from it, so if the reader's window changes, this must change too, or the split CR LF no
    // longer falls on an edge.
    ASSERT_FALSE(folder.path.empty());
    // A CR LF split across the edge of the first window (inside the vertex list, where a
    // line taken for two would shift every vertex), lines crossing the next edges, a skin
    // line longer than the window, and a last line without a line end.
    const size_t edge = 128 * 1024;
    std::string text = "xof 0303txt 0032\r\nFrame Root {\r\n Frame Body {\r\n  Mesh body {\r\n   30000;\r\n";
    const std::string first = "   0.000000;0;-0;,";
    // Pads the first vertex line with blanks up to edge - 1 bytes, which puts the CR at offset
    // 131071, the last byte of the first window, and the LF at 131072, the first byte of the next.
    text += first + std::string(edge - 1 - text.size() - first.size(), ' ') + "\r\n";
    ASSERT_EQ(text[edge - 1], '\r');
    // Starts at 1, as the padded line above is vertex 0. The z of vertex i is -i, so a vertex list
    // shifted by one line shows up in the z checked below.
    for (int i = 1; i < 30000; ++i)
        text += "   " + std::to_string(i * 0.001) + ";" + std::to_string(i % 7) + ";-" + std::to_string(i) + ";,\r\n";
    text += "   10000;\r\n";
    // Face f uses the vertices f, f + 1 and f + 2, so the last face ends with vertex 10001.
    for (int f = 0; f < 10000; ++f)
        text += "   3;" + std::to_string(f) + "," + std::to_string(f + 1) + "," + std::to_string(f + 2) + ";,\r\n";
    text += "   SkinWeights {\r\n    \"Body\";\r\n    30000;\r\n    ";
    // Writes the 30000 indices on one line: 138890 digits and 30000 separators, 168890 characters,
    // more than the 131072 of one window.
    for (int i = 0; i < 30000; ++i)
        text += std::to_string(i) + (i + 1 < 30000 ? "," : ";");
    text += "\r\n    1,0,0,0,0,1,0,0,0,0,1,0,0,-7,0,1;;\r\n   }\r\n  }\r\n }\r\n}\r\n";
    text += "AnimationSet Walk {\r\n Animation {\r\n  { Body }\r\n  AnimationKey {\r\n   0;\r\n   1;\r\n"
            "   5;4;1,0,0,0;;;\r\n  }\r\n }\r\n}";
    // Makes sure that the text crosses several window edges; with a shorter one the test would
    // pass without trying them.
    ASSERT_GT(text.size(), 4 * 128 * 1024u);

    const std::string path = folder.path + "/window.x";
    WriteBytes(path, text);
    const Read memory = FromText(text);
    const Read file = FromFile(path);
    EXPECT_TRUE(memory.whole);
    EXPECT_TRUE(file.whole);
    EXPECT_TRUE(SameModel(file.model, memory.model));
    ASSERT_EQ(memory.model.meshes.size(), 1u);
    // These are corners, 10000 faces of 3, and not the vertices listed; that the file also lists
    // 30000 vertices is a coincidence.
    EXPECT_EQ(memory.model.meshes[0].vertices.size(), 30000u);
    // The last corner of the last face, vertex 10001, whose z is -10001.
    EXPECT_EQ(memory.model.meshes[0].vertices[29999].z, -10001.0f);
    // This matrix stands right after the overlong line, so the value is right only if the reader
    // finds the end of that line.
    EXPECT_EQ(memory.model.roots[0].children[0].skinOffset._42, -7.0f);
    ASSERT_EQ(memory.model.motions.size(), 1u);
    EXPECT_EQ(memory.model.motions[0].tracks[0].frames.size(), 1u);

    // The same file cut short reads in part, from the file as from memory.
    const std::string cut = text.substr(0, 3 * edge + 10);
    // The cut falls within the vertex list, well before the 30000 vertices announced, so the
    // reading has to end early. It overwrites the file just read, which is why `file` had to be
    // filled before.
    WriteBytes(path, cut);
    const Read cutMemory = FromText(cut);
    const Read cutFile = FromFile(path);
    EXPECT_FALSE(cutMemory.whole);
    EXPECT_FALSE(cutFile.whole);
    EXPECT_TRUE(SameModel(cutFile.model, cutMemory.model));
}

TEST(ModelFileReaderExportedFiles, TheBenchmarkFilesOfOtherToolsLayoutsReadWhole)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    // Two levels up from the fixtures folder is the folder that holds "bench", where the generator
    // script lies. The test needs python3 on the command path and fails at once if the command
    // does not return 0.
    const std::string root = std::string(TARVIN_FIXTURES) + "/../..";
    const std::string command = "python3 " + root + "/bench/make_exported_models.py " + folder.path;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const char* const files[] = {"exported_templates.x", "exported_compact.x", "exported_exponents.x"};
    // Keeps the three results in the order of `files`, since the comparison after the loop picks
    // them by index: 0 is the templates file, 2 the exponents file.
    std::vector<Read> reads;
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string path = folder.path + "/" + name;
        const size_t size = ReadBytes(path).size();
        EXPECT_GE(size, 500u * 1000u);
        EXPECT_LE(size, 1000u * 1000u);
        reads.push_back(FromFile(path));
        // The reference holds for this round only; the next push_back may move the elements of
        // `reads`.
        const TModelData& model = reads.back().model;
        EXPECT_TRUE(reads.back().whole);
        EXPECT_EQ(reads.back().skipped, std::vector<std::string>{});
        // One root holding the skeleton's 33 bones; two motions with a track of keys a bone.
        ASSERT_EQ(model.roots.size(), 1u);
        // At least 33, not exactly, because frames that are no bones count too, while the tracks
        // below must be 33 exactly.
        EXPECT_GE(CountFrames(model.roots[0]), 33u);
        ASSERT_EQ(model.motions.size(), 2u);
        for (const TModelData::Motion& motion : model.motions) {
            ASSERT_EQ(motion.tracks.size(), 33u);
            EXPECT_EQ(motion.tracks[0].bone, "Hips");
            EXPECT_GE(motion.tracks[0].frames.size(), 15u);
            EXPECT_EQ(motion.tracks[0].frames.back().wTime, 3200);
        }
        // Adds up the corners over the meshes, so that a file that splits the body into several
        // gives the same total as one with a single mesh: 33 * 54 * 6 = 10692.
        size_t corners = 0;
        for (const TModelData::Mesh& mesh : model.meshes)
            corners += mesh.vertices.size();
        EXPECT_EQ(corners, 33u * 54u * 6u);
    }
    // The two files with one mesh for the whole body hold the same triangles, whatever the
    // number forms.
    const std::vector<GRADIENTVERTEX>& quads = reads[0].model.meshes[0].vertices;
    const std::vector<GRADIENTVERTEX>& triangles = reads[2].model.meshes[0].vertices;
    ASSERT_EQ(quads.size(), triangles.size());
    for (size_t i = 0; i < quads.size(); ++i) {
        // Allows a small difference instead of comparing bytes, because the files write their
        // numbers in different forms and digits may be rounded differently. ASSERT stops at the
        // first mismatch rather than reporting thousands.
        ASSERT_NEAR(quads[i].x, triangles[i].x, 1e-5f) << i;
        ASSERT_NEAR(quads[i].ny, triangles[i].ny, 1e-5f) << i;
        ASSERT_NEAR(quads[i].tv, triangles[i].tv, 1e-5f) << i;
    }
}

// `text` with the line `line` put after the line in which the first place that holds `at`
// ends, or in place of that line; and the number of the line put in.
std::pair<std::string, int> Changed(const std::string& text, const std::string& at, const std::string& line, bool replace)
{
    // Uses EXPECT and returns by hand, since a gtest ASSERT can only stand in a function that
    // returns void. The 0 it then returns is no valid line number.
    const size_t found = text.find(at);
    EXPECT_NE(found, std::string::npos) << at;
    if (found == std::string::npos)
        return {text, 0};
    // Searches from the last character of `at`, so a text of several lines picks the line it ends
    // in: "MeshTextureCoords {\n    4;" selects the "4;" line. If no line end comes before it,
    // npos + 1 wraps to 0, the start of the text.
    const size_t start = text.rfind('\n', found + at.size() - 1) + 1;
    // The chosen line must end in a line end. Without one, npos + 1 would be 0 and the new line
    // would land at the top of the text.
    const size_t end = text.find('\n', found + at.size() - 1) + 1;
    const auto lineNumber = [&](size_t offset) {
        return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) + 1;
    };
    if (replace)
        return {text.substr(0, start) + line + "\n" + text.substr(end), lineNumber(start)};
    return {text.substr(0, end) + line + "\n" + text.substr(end), lineNumber(end)};
}

// A line where the reader passes over a body's lines is named and changes nothing the reader
// makes; one it takes as a count, a vertex, a face, a normal, a texture coordinate, a key or a
// matrix line is named as that. Lines an X file holds there (a block of another template,
// also with its brace on the next line, a reference, a "#" comment, separators alone) are
// named nowhere.
TEST(ModelFileReaderSkippedLines, EachLineSkippedIsNamedWithItsNumberAndNoOtherLine)
{
    const std::string text = Filled(kPlain, 0);
    const Read plain = FromText(text);
    ASSERT_TRUE(plain.whole);
    ASSERT_EQ(plain.skipped, std::vector<std::string>{});
    // Every line of kPlain holds data.
    EXPECT_EQ(plain.dataLines, static_cast<int>(std::count(text.begin(), text.end(), '\n')));

    struct Case {
        const char* what;
        const char* at;      // the line changed is the one holding this, or the one after it
        const char* line;
        bool replace;        // in place of that line, else after it
        const char* reason;  // null: named nowhere
        bool sameModel;      // what the reader makes is that of the plain file
    };
    // `at` goes through Filled before the search, so it may hold "@N" markers; `line` is used as
    // it stands and needs its numbers written out. Only the first match counts, so an `at` that
    // occurs more than once needs enough context to select the right line.
    const Case cases[] = {
        {"a word at the top level", "xof", "junk here", false, "unknown line", true},
        {"a line between two top-level blocks", "  Frame Leg {\n  }\n }\n}", "stray words", false, "unknown line", true},
        {"a line in a frame", "Frame Hip {", "hello world", false, "unknown line", true},
        {"a line in a frame before its closing brace", "Frame Leg {", "  Leg words", false, "unknown line", true},
        {"bytes that are no text in a frame", "Frame Hip {", "a\x01\x02 b", false, "bytes that are no text", true},
        {"a line in a mesh after its faces", "4;0,1,2,3;;", "   sloppy", false, "unknown line", true},
        {"a line at the end of a normals block", "4;0,0,0,0;;", "    extra", false, "unknown line", true},
        {"a line in an animation set", "AnimationSet Walk {", " oops", false, "unknown line", true},
        {"a line in an animation", "{ Hip }", "  oops", false, "unknown line", true},
        {"a word among the texture coordinates", "    @7;0;,", "    junk", false, "texture coordinate without 2 numbers", true},
        {"a word among the keys", "   0;4;1,0,0,0;;,", "   junk", false, "key without its numbers", true},
        {"a matrix line of four numbers", " FrameTransformMatrix {", "  1,0,0,0,", false, "matrix without 16 numbers", true},
        {"a word for a count", "MeshTextureCoords {\n    4;", "    four;", true, "not a number", true},
        {"a word for a vertex", "   @3;0;0;,", "   junk", true, "vertex without 3 numbers", false},
        {"a word for a face", "   3;0,1,2;,", "   junk", true, "face without its corners", false},
        {"a quad face of three corners", "   4;0,1,2,3;;", "   4;0,1,2;;", true, "face without its corners", false},
        {"a word for a normal", "    0;@6;1;;", "    junk", true, "normal without 3 numbers", false},
        {"a key short of its values", "   @10;4;@11,0,0,@12;;;", "   30;4;1,0;;;", true, "key without its numbers", false},
        // What X files hold there.
        {"a block of another template with its brace on the next line", "Frame Hip {", "  Comment\n  {\n   1;\n  }",
         false, nullptr, true},
        {"a one-line block", "Frame Hip {", "  Note { 1; 2; }", false, nullptr, true},
        {"a reference", "Frame Hip {", "  { Other }", false, nullptr, true},
        {"a hash comment", "Frame Hip {", "  # made by hand", false, nullptr, true},
        {"separators alone", "Frame Hip {", "  ;;", false, nullptr, true},
        {"a line in a top-level block of another template", "xof", "Header {\n what ever\n}", false, nullptr, true},
        {"a blank line in a frame", "Frame Hip {", "   ", false, nullptr, true},
    };
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [changed, number] = Changed(text, Filled(c.at, 0), c.line, c.replace);
        const Read read = FromText(changed);
        // Skipping a line is no failure: the reading still counts as whole, also in the cases
        // where the model differs.
        EXPECT_TRUE(read.whole);
        std::vector<std::string> expected;
        if (c.reason != nullptr)
            expected.push_back(std::to_string(number) + " " + c.reason);
        EXPECT_EQ(read.skipped, expected);
        if (c.sameModel)
            EXPECT_TRUE(SameModel(read.model, plain.model));
        else
            EXPECT_FALSE(SameModel(read.model, plain.model));
        // The same through the reader's window, with CR LF line ends.
        std::string crlf;
        // Doubles the line end characters but not the lines, so the same numbers are expected; a
        // reader that counted CR and LF separately would report higher ones.
        for (const char ch : changed)
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        WriteBytes(folder.path + "/changed.x", crlf);
        EXPECT_EQ(FromFile(folder.path + "/changed.x").skipped, expected);
    }

    // Lines skipped in many places are each named, in the file's order.
    std::string many = text;
    // The order matters: the first text spans several lines and contains "Frame Leg {", so putting
    // "junk" after that line first would break the match. As this is not the order of the file,
    // the expected numbers are gathered by a walk over the finished text.
    for (const char* at : {"  Frame Leg {\n  }\n }\n}", "Frame Hip {", "Frame Leg {", "AnimationSet Walk {"})
        many = Changed(many, at, "junk", false).first;
    std::vector<std::string> expected;
    int number = 0;
    // Steps from line start to line start and ends when the last line end brings `at` to the size.
    // The text must end in a line end, otherwise npos + 1 would send the walk back to the
    // beginning.
    for (size_t at = 0; at < many.size(); at = many.find('\n', at) + 1) {
        ++number;
        if (many.compare(at, 5, "junk\n") == 0)
            expected.push_back(std::to_string(number) + " unknown line");
    }
    // Confirms that the four insertions all took place, before the reader's answer is measured
    // against them.
    ASSERT_EQ(expected.size(), 4u);
    const Read read = FromText(many);
    EXPECT_EQ(read.skipped, expected);
    EXPECT_TRUE(SameModel(read.model, plain.model));
}

// The models the program ships and the test fixtures skip no line.
TEST(ModelFileReaderSkippedLines, NoModelFileOfTheSampleOrTheFixturesSkipsALine)
{
    const std::filesystem::path root = std::filesystem::path(TARVIN_FIXTURES) / ".." / "..";
    int files = 0;
    for (const char* folder : {"data", "tests/fixtures"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            // The comparison is exact, so a file that ends in ".X" is passed over and not counted.
            if (entry.path().extension() != ".x")
                continue;
            SCOPED_TRACE(entry.path().string());
            const Read read = FromFile(entry.path().string());
            EXPECT_TRUE(read.whole);
            EXPECT_EQ(read.skipped, std::vector<std::string>{});
            ++files;
        }
    }
    // Keeps the test from passing with nothing read, for example when the folders exist but hold
    // no models.
    EXPECT_GE(files, 30);
}

}  // namespace
