/*
 * Sets the shared Direct3D 9 states, materials and world transform, stores the general part of a
 * saved game, and keeps the timed report lines. The device routines do nothing until a device is
 * set; stage colours, world scale and culling come from CCheat. A report from the base passes
 * through AddMessageOnce to AddMessage, which lists it, writes it to standard error the first time
 * and hands it to the message hook; AgeMessages later removes it. One mutex guards the lines,
 * their times and both sets of seen texts, and it is released before a hook is called, so a hook
 * may itself report.
 */
#include "engine/CGeneral.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/IniFile.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CMp3.h"
#include "engine/CSavedGamePath.h"
#include "engine/CSoundEffect.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/Profile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// The hooks installed from outside the services: the floors above (SetShutdownHooks and the
// like) and whoever watches the message lines (SetMessageHook).
struct THooks {
    // Each hook is empty until its setter runs. Calling an empty std::function throws, so every
    // use tests it first.
    std::function<void()> releaseWorld;
    std::function<void()> releaseDevice;
    std::function<void()> setLights;
    std::function<void()> setView;
    std::function<void(const CString&, const CFloatRect&)> drawMessageBox;
    std::function<void(const char*)> message;
};

// The table is built on the first call, so a setter works however early it runs. No lock guards
// it: install the hooks before other threads can report.
THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

// Whether a saved game's map folder may be used: a safe folder name that is a stage folder
// of the stage table in use, or the map folder in use.
bool IsSavedMapFolder(const CString& folder)
{
    // This test comes first, so an unsafe name is refused even when it equals a folder in the
    // table.
    if (!IsDataNameSafe(folder))
        return false;
    if (CSavedGamePath::SameFolder(folder, CDataFolders::GetInstance()->GetMapFolder()))
        return true;
    const CStageManager* stages = CStageManager::GetInstance();
    for (int i = 0; i < stages->GetStageCount(); ++i) {
        const CString stageFolder = stages->GetStage(i)->GetFolder();
        // A stage without a folder is skipped, so an empty name cannot match through it.
        if (!stageFolder.IsEmpty() && CSavedGamePath::SameFolder(folder, stageFolder))
            return true;
    }
    return false;
}
}  // namespace

CGeneral* CGeneral::GetInstance()
{
    static CGeneral instance;
    return &instance;
}

CGeneral::CGeneral()
{
    // The base's reports (refused names and folders, files read in part) are message lines,
    // named once per stage like every other report about a file.
    SetMessageLineSink([this](const char* line) { AddMessageOnce(line); });
}

CGeneral::~CGeneral()
{
    // The sink holds a pointer to this object, so it is removed before the message lists and their
    // lock are destroyed.
    SetMessageLineSink(nullptr);
    DestroyWindowIcon();
}

void CGeneral::DestroyWindowIcon()
{
    if (m_hWindowIcon) {
        DestroyIcon(m_hWindowIcon);
        // Clearing the handle lets this run again, as the destructor does, without destroying the
        // icon twice.
        m_hWindowIcon = nullptr;
    }
}

float CGeneral::GetWorldScale() const
{
    CCheat* cheat = CCheat::GetInstance();
    if (cheat->IsEnabled(CheatId::WORLDSCALE)) {
        return static_cast<float>(cheat->GetValue(CheatId::WORLDSCALE));
    }
    return 10.0f;
}

void CGeneral::SetWorldTransform(const D3DXMATRIX& matrix) const
{
    if (!m_pDevice) {
        return;
    }
    const float scale = GetWorldScale();
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, scale, scale, scale);
    D3DXMATRIX world;
    // Direct3D multiplies row vectors from the left, so the matrix acts first and the scale after
    // it. The translation is scaled too: a move of 2 along x ends at 20 with a scale of 10.
    D3DXMatrixMultiply(&world, &matrix, &scaling);
    m_pDevice->SetTransform(D3DTS_WORLD, &world);
}

void CGeneral::ApplyStageMaterial() const
{
    if (!m_pDevice) {
        return;
    }
    CCheat* cheat = CCheat::GetInstance();
    // The switches hold whole percentages: a value of 80 becomes 0.8.
    auto percent = [cheat](int id) { return cheat->GetValue(id) * 0.01f; };

    D3DMATERIAL9 material{};
    material.Diffuse = {percent(CheatId::STAGEDIFFUSER), percent(CheatId::STAGEDIFFUSEG),
                        percent(CheatId::STAGEDIFFUSEB), 1.0f};
    const float ambient = percent(CheatId::VISIBLEAMBIENT);
    // The stage colour and the overall level multiply: a red of 50 at a level of 40 gives 0.5 x
    // 0.4 = 0.2. Alpha is scaled by the level as well.
    material.Ambient = {percent(CheatId::STAGEAMBIENTR) * ambient, percent(CheatId::STAGEAMBIENTG) * ambient,
                        percent(CheatId::STAGEAMBIENTB) * ambient, 1.0f * ambient};
    const float emissive =
        cheat->IsEnabled(CheatId::VISIBLEMAXEMISSIVE) ? percent(CheatId::VISIBLEMAXEMISSIVE) : 0.0f;
    material.Emissive = {emissive, emissive, emissive, emissive};
    material.Specular = {0.0f, 0.0f, 0.0f, 0.0f};
    material.Power = 0.0f;

    if (cheat->IsEnabled(CheatId::VISIBLEGAMMA)) {
        // The stage material is brightened twice as much as the other colours.
        const float gamma = 2.0f * percent(CheatId::VISIBLEGAMMA);
        // Alpha is left alone and nothing is clamped here. A gamma of 50 gives a factor of 1 and
        // changes nothing, while 75 gives 1.5.
        for (D3DCOLORVALUE* colour : {&material.Diffuse, &material.Ambient, &material.Emissive}) {
            colour->r *= gamma;
            colour->g *= gamma;
            colour->b *= gamma;
        }
    }
    m_pDevice->SetMaterial(&material);
}

void CGeneral::SetMaterial(float alpha, float ambient, float emissiveR, float emissiveG, float emissiveB,
                           float emissiveA) const
{
    if (!m_pDevice) {
        return;
    }
    D3DMATERIAL9 material{};
    // Diffuse and ambient share a total of 1: an ambient of 0.3 leaves 0.7. The range is not
    // checked, so an ambient above 1 makes diffuse negative.
    const float diffuse = 1.0f - ambient;
    material.Diffuse = {diffuse, diffuse, diffuse, alpha};
    material.Ambient = {ambient, ambient, ambient, 0.0f};
    material.Specular = {0.0f, 0.0f, 0.0f, 0.0f};
    material.Emissive = {emissiveR, emissiveG, emissiveB, emissiveA};
    material.Power = 0.0f;
    m_pDevice->SetMaterial(&material);
}

void CGeneral::SetDefaultRenderStates() const
{
    IDirect3DDevice9* device = m_pDevice;
    if (!device) {
        return;
    }
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    // Alpha is the product of both sources, so a surface fades through its diffuse alpha as well
    // as through its texture. The blend factors set above then use that result.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);

    // Before the form records the capabilities, the device itself is asked.
    D3DCAPS9 deviceCaps{};
    const D3DCAPS9* caps = m_pCaps;
    // If this query fails too, caps stays null and the alpha test states below are left as they
    // are. The structure is declared outside the condition because caps may point to it
    // afterwards.
    if (!caps && SUCCEEDED(device->GetDeviceCaps(&deviceCaps))) {
        caps = &deviceCaps;
    }
    if (caps && (caps->AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL)) {
        // Pixels with an alpha below 8 of 255, about 3 %, are dropped before they write colour or
        // depth, so nearly invisible texels do not hide what is drawn behind them later.
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHAREF, 8);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    }

    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);

    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_CULLMODE,
                           CCheat::GetInstance()->IsEnabled(CheatId::CULLING) ? D3DCULL_CCW : D3DCULL_NONE);

    device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);

    // 0x40 of 0xFF is about a quarter of full ambient light in each channel. It is set before the
    // lights hook runs, so that hook can still replace it.
    device->SetRenderState(D3DRS_AMBIENT, 0x00404040);

    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);

    if (Hooks().setLights)
        Hooks().setLights();

    // The world transform scales the models, which changes the length of their normals. Without
    // renormalising, the brightness of lit surfaces would depend on that scale.
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);

    if (Hooks().setView)
        Hooks().setView();
}

void CGeneral::Shutdown()
{
    // The world goes first because its textures and models belong to the device, which must still
    // exist while they are released.
    if (Hooks().releaseWorld)
        Hooks().releaseWorld();

    CMp3::GetInstance()->Stop();
    CSoundEffect::GetInstance()->Release();

    if (Hooks().releaseDevice)
        Hooks().releaseDevice();
    m_pApplication = nullptr;
    // The Direct3D object outlives the device made from it. Clearing the pointer keeps a second
    // call from releasing it again.
    if (m_pD3D) {
        m_pD3D->Release();
        m_pD3D = nullptr;
    }
}

void CGeneral::SetMenuApplyDelay(BOOL delay)
{
    CCheat::GetInstance()->SetEnabled(CheatId::MENUAPPLYDELAY, delay);
}

BOOL CGeneral::IsMenuApplyDelay()
{
    return CCheat::GetInstance()->IsEnabled(CheatId::MENUAPPLYDELAY);
}

BOOL CGeneral::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order and width of these fields are the record's format: the loading half below must
        // read them in the same sequence.
        for (D3DXVECTOR4& v : m_vecSaved) {
            SerializeVector4(ar, v);
        }
        ar << static_cast<uint32_t>(m_dwReserved);
        ar << m_fGameClock;
        ar << static_cast<uint32_t>(m_dwReserved2[0]) << static_cast<uint32_t>(m_dwReserved2[1]);
        ar << GetScenarioFolder();
        ar << GetMapFolder();
        return TRUE;
    }

    // Read everything first, so a broken save leaves the holder as it was. A record of
    // another scenario, or whose map folder is no stage folder of the table in use (nor the
    // map folder in use), is refused too (CSavedGamePath notes why); the scenario folder is
    // never set from the record.
    D3DXVECTOR4 vectors[3];
    for (D3DXVECTOR4& v : vectors) {
        SerializeVector4(ar, v);
    }
    uint32_t reserved = 0;
    float clock = 0.0f;
    uint32_t reserved2[2] = {0, 0};
    CString scenario;
    CString map;
    ar >> reserved >> clock >> reserved2[0] >> reserved2[1] >> scenario >> map;
    // One check after the last field is enough, because everything read so far sits in locals.
    if (ar.IsFailed()) {
        return FALSE;
    }
    // The folders are names from a file anyone may have made: the scenario must be the one
    // in use, and the map folder one of its stages' (or the one in use: a game kept in memory
    // comes back as it was).
    if (!CSavedGamePath::SameFolder(scenario, GetScenarioFolder())) {
        CSavedGamePath::NoteRefusal(CSavedGamePath::Refusal::OtherScenario);
        // While CSavedGamePath keeps reading on, a refused record answers TRUE although none of
        // its values were taken over. The noted refusal is then what tells it from a good one.
        return CSavedGamePath::IsReadingOn() ? TRUE : FALSE;
    }
    if (!IsSavedMapFolder(map)) {
        CSavedGamePath::NoteRefusal(CSavedGamePath::Refusal::InvalidStageFolder);
        return CSavedGamePath::IsReadingOn() ? TRUE : FALSE;
    }
    // From here on nothing can refuse the record, so the members change together or not at all.
    for (int i = 0; i < 3; ++i) {
        m_vecSaved[i] = vectors[i];
    }
    m_dwReserved = reserved;
    m_fGameClock = clock;
    m_dwReserved2[0] = reserved2[0];
    m_dwReserved2[1] = reserved2[1];
    SetMapFolder(map);
    return TRUE;
}

void CGeneral::AddMessage(const char* raw)
{
    if (raw == nullptr) {
        return;
    }
    // A name read from a damaged file may hold control bytes: they are shown as \xNN, never
    // sent raw to the screen or the terminal.
    std::string escaped;
    for (const char* at = raw; *at != '\0'; ++at) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes.
        // The cast keeps them as they are, while a line feed becomes the four characters \x0A.
        const auto byte = static_cast<unsigned char>(*at);
        if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            escaped += hex;
        } else {
            escaped += *at;
        }
    }
    const char* text = escaped.c_str();
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock(m_messageLock);
        int index = 0;
        // The comparison uses the escaped text, the same form that is stored.
        while (index < m_messages.GetSize() && std::strcmp(m_messages[index], text) != 0) {
            ++index;
        }
        if (index < m_messages.GetSize()) {
            // Only the time is renewed; the line keeps its place in the list.
            m_messageSeconds[static_cast<size_t>(index)] = kMessageSeconds;
        } else {
            // The limit works out as 1 / (0.03 x 1.1) = 30 lines, so a 31st distinct text drops
            // the one at index 0. Both arrays lose the same index, which keeps each time beside
            // its line.
            if (m_messages.GetSize() >= kMaxMessageLines) {
                m_messages.RemoveAt(0);
                m_messageSeconds.erase(m_messageSeconds.begin());
            }
            m_messages.Add(CString(text));
            m_messageSeconds.push_back(kMessageSeconds);
        }
        // The insert succeeds only for a text not seen before in this run. Neither
        // RemoveAllMessages nor ForgetReportedOnce clears this set.
        first = m_writtenToStderr.insert(text).second;
    }
    if (first) {
        // Whoever starts the program from a terminal reads every distinct report once.
        std::fprintf(stderr, "%s\n", text);
        std::fflush(stderr);
    }
    // The hook runs on the thread that added the line and also gets repeats of a line already
    // shown.
    if (Hooks().message) {
        Hooks().message(text);
    }
}

BOOL CGeneral::AddMessageOnce(const char* text)
{
    if (text == nullptr) {
        return FALSE;
    }
    {
        const std::lock_guard<std::mutex> lock(m_messageLock);
        // Testing and recording are one step under the lock, so of two threads reporting the same
        // text only one goes on. The lock must end before AddMessage, which takes the same
        // non-recursive mutex.
        if (!m_reportedOnce.insert(text).second)
            return FALSE;
    }
    AddMessage(text);
    return TRUE;
}

void CGeneral::ForgetReportedOnce()
{
    const std::lock_guard<std::mutex> lock(m_messageLock);
    m_reportedOnce.clear();
}

BOOL CGeneral::WriteSettings(const char* section, const std::vector<std::pair<std::string, std::string>>& values)
{
    CString line;
    CString reason;
    // The file is checked before the write, since writing keys into a file that is not settings
    // would alter its contents.
    if (CheckIniFile(GetIniPath(), &reason) == IniFileState::NotSettings) {
        line.Format("Settings : tarvin.ini is not written: %s", reason.GetString());
        AddMessage(line);
        return FALSE;
    }
    if (WritePrivateProfileStringsA(section, values, GetIniPath()))
        return TRUE;
    line.Format("Settings : tarvin.ini could not be written");
    AddMessage(line);
    return FALSE;
}

void CGeneral::SetShutdownHooks(std::function<void()> world, std::function<void()> device)
{
    Hooks().releaseWorld = std::move(world);
    Hooks().releaseDevice = std::move(device);
}

void CGeneral::SetSceneStatesHooks(std::function<void()> lights, std::function<void()> view)
{
    Hooks().setLights = std::move(lights);
    Hooks().setView = std::move(view);
}

void CGeneral::SetMessageBoxHook(std::function<void(const CString& text, const CFloatRect& area)> textBox)
{
    Hooks().drawMessageBox = std::move(textBox);
}

void CGeneral::SetMessageHook(std::function<void(const char*)> hook)
{
    Hooks().message = std::move(hook);
}

void CGeneral::DrawMessages() const
{
    DrawMessages(CFloatRect(0.0f, 1.0f, 0.0f, 1.0f));
}

void CGeneral::DrawMessages(const CFloatRect& area) const
{
    CString text;
    {
        // The text is only gathered under the lock and drawn after it, so loader threads can go on
        // reporting during the drawing.
        const std::lock_guard<std::mutex> lock(m_messageLock);
        for (int i = 0; i < m_messages.GetSize(); ++i) {
            text += m_messages[i];
            text += "\n";
        }
    }
    if (text.IsEmpty()) {
        return;
    }
    if (Hooks().drawMessageBox)
        Hooks().drawMessageBox(text, area);
}

void CGeneral::AgeMessages(float seconds)
{
    // A step that is not a positive number takes no time off.
    if (!(seconds > 0.0f)) {
        return;
    }
    const std::lock_guard<std::mutex> lock(m_messageLock);
    // Running from the end means a removal shifts only lines already handled.
    for (int i = m_messages.GetSize() - 1; i >= 0; --i) {
        float& left = m_messageSeconds[static_cast<size_t>(i)];
        left -= seconds;
        // A line that reaches exactly 0 goes as well: two steps of 2.5 s use up the 5 s.
        if (!(left > 0.0f)) {
            m_messages.RemoveAt(i);
            m_messageSeconds.erase(m_messageSeconds.begin() + i);
        }
    }
}

void CGeneral::RemoveAllMessages()
{
    // The sets of seen texts stay, so a text AddMessageOnce has already reported does not come
    // back until ForgetReportedOnce.
    const std::lock_guard<std::mutex> lock(m_messageLock);
    m_messages.RemoveAll();
    m_messageSeconds.clear();
}

CString CGeneral::GetBuildDate()
{
    // __DATE__ is the day this source file was compiled, so a build that does not recompile it
    // keeps the older date.
    return FormatBuildDate(__DATE__);
}

CString CGeneral::FormatBuildDate(const char* dateText)
{
    int year = 0;
    int month = 0;
    int day = 0;
    CStringArray fields;
    // The compiler gives month name, day and year, in that order. With fewer fields all three
    // numbers stay 0.
    if (SplitFields(CString(dateText), fields, ": ", TRUE) >= 3) {
        month = MonthFromName(fields[0]);
        day = ParseInt(fields[1]);
        year = ParseInt(fields[2]);
    }
    CString result;
    // Year first and zero padding make the texts sort by date: 5 January 2024 gives 20240105.
    result.Format("%04d%02d%02d", year, month, day);
    return result;
}

double CGeneral::GetFov()
{
    // pi as the float the camera always used, widened.
    constexpr double pi = static_cast<double>(3.14159265358979323846f);
    // The switch holds hundredths of the divisor: a value of 400 gives 4, and so pi / 4, or 45
    // degrees. A larger value narrows the view.
    const double divisor = CCheat::GetInstance()->GetValue(CheatId::VISIBLEFOV) * 0.01;
    return SafeDivide(pi, divisor);
}
