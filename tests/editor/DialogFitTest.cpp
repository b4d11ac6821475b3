// Every dialog of the program, opened by the ImGui dialog host in a window of the sample's
// 640 x 480 and in a larger one, read back where each control was drawn: every control lies
// inside the window, none is drawn over another, and every control's content (its caption
// with each word whole, a frame's height) fits the place it was given, so no caption is cut
// or broken inside a word. Controls may overlap by kind only: a group box holds the controls
// inside its frame (below its caption). At the larger window a dialog that fits is drawn at
// its template's size, centred, exactly where it was drawn before dialogs were scaled.
// A new dialog is one row of the table.

#include "app/CModSelectorDlg.h"
#include "editor/CActiveMissionListDlg.h"
#include "editor/CCaretSkipDlg.h"
#include "editor/CCheatListDlg.h"
#include "editor/CCheatMissionStateListDlg.h"
#include "editor/CConditionPropertyDlg.h"
#include "editor/CEntityListDlg.h"
#include "editor/CEventPropertyDlg.h"
#include "editor/CFieldMaterialEntryDlg.h"
#include "editor/CFieldMaterialListDlg.h"
#include "editor/CFieldMaterialPropertyDlg.h"
#include "editor/CFurnitureListDlg.h"
#include "editor/CItemListDlg.h"
#include "editor/CLivingActionControlDlg.h"
#include "editor/CLivingActionDlg.h"
#include "editor/CLivingActionListDlg.h"
#include "editor/CLivingControlConditionPropertyDlg.h"
#include "editor/CLivingControlEventPropertyDlg.h"
#include "editor/CLivingEntryDlg.h"
#include "editor/CLivingPropertyDlg.h"
#include "editor/CLivingStateListDlg.h"
#include "editor/CMaterialEffectListDlg.h"
#include "editor/CMaterialEffectPropertyDlg.h"
#include "editor/CMissionEntryDlg.h"
#include "editor/CMissionListDlg.h"
#include "editor/CMissionPropertyDlg.h"
#include "editor/CMissionStateListDlg.h"
#include "editor/CModelListDlg.h"
#include "editor/CModelzEditDlg.h"
#include "editor/CMotionListDlg.h"
#include "editor/CNameInput.h"
#include "editor/CObjectDefineEntryDlg.h"
#include "editor/CObjectDefineFunctionEntryDlg.h"
#include "editor/CObjectDefineFunctionEventPropertyDlg.h"
#include "editor/CObjectDefineFunctionPropertyDlg.h"
#include "editor/CObjectDefineListDlg.h"
#include "editor/CObjectDefinePropertyDlg.h"
#include "editor/CObjectGenerateDlg.h"
#include "editor/CObjectPropertyDlg.h"
#include "editor/CRootModelListDlg.h"
#include "editor/CScenarioEditDlg.h"
#include "editor/CStatePropertyDlg.h"
#include "editor/CTextEditDlg.h"
#include "platform/dialog/CD3DSettingsDlg.h"
#include "platform/dialog/CDialogLayout.h"
#include "platform/dialog/CFilePickerDialog.h"
#include "platform/dialog/CImGuiDialogHost.h"
#include "platform/dialog/CMessageBoxDialog.h"
#include "platform/win32/MessageBox.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyStateTable.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Make = std::function<std::unique_ptr<CDialog>()>;

struct Row {
    const char* name;
    Make make;
};

template <class T>
Make Plain()
{
    return [] { return std::make_unique<T>(); };
}

// A picker with two names to choose between (with fewer it ends before it is shown).
template <class T>
class WithTwoNames : public T {
public:
    void FillList() override
    {
        T::FillList();
        for (const char* name : {"first", "folder/second"}) {
            this->m_names.Add(name);
            this->m_details.Add("\"detail\"");
        }
    }
};

template <class T>
Make Picker()
{
    return [] { return std::make_unique<WithTwoNames<T>>(); };
}

// An event property dialog on a line of the category.
template <class T>
Make Event(const char* category, const char* line)
{
    return [category, line] {
        auto dlg = std::make_unique<T>();
        dlg->m_categoryIn = category;
        dlg->m_lineIn = line;
        return dlg;
    };
}

Make Box(const char* text, const char* caption, UINT type)
{
    return [=] { return std::make_unique<CMessageBoxDialog>(text, caption, type); };
}

Make FileDialog(bool open)
{
    return [open] {
        FileDialogRequest request;
        request.open = open;
        request.filter = "Map (*.map)|*.map|All (*.*)|*.*||";
        request.initialDir = ProgramFolderEnvironment::Folder();
        request.fileName = "stage.map";
        return std::make_unique<CFilePickerDialog>(request);
    };
}

std::unique_ptr<CDialog> DisplaySettings()
{
    const std::vector<AppDisplayMode> modes = {{640, 480, 60, 32}, {800, 600, 60, 32}, {1280, 1024, 60, 32}};
    return std::make_unique<CD3DSettingsDlg>(D3DSettings{}, modes);
}

const std::vector<Row>& Dialogs()
{
    static const std::vector<Row> rows = {
        // The editors' dialogs.
        {"Scenario Edit", Plain<CScenarioEditDlg>()},
        {"Mission Property", Plain<CMissionPropertyDlg>()},
        {"LivingControl Property", Plain<CLivingActionControlDlg>()},
        {"MissionEvent Property", Event<CEventPropertyDlg>("<Camera>", "[TargetEyeRotate], 10, 0, 1.5, 3")},
        {"Condition Property", Event<CConditionPropertyDlg>("", "")},
        {"LivingControl Condition Property",
         Event<CLivingControlConditionPropertyDlg>("<Input>", "[Press], Jump, TRUE, Less")},
        {"ControlEvent Property", Event<CLivingControlEventPropertyDlg>("<Owner>", "[SetCollision], 1, 2, 3, 4, 5")},
        {"FieldMaterial Effect Property",
         Event<CMaterialEffectPropertyDlg>("(Effect)",
                                           "[Particle], \"p.bmp\", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, false")},
        {"ObjectDefineFunction Event Property",
         [] {
             auto dlg = std::make_unique<CObjectDefineFunctionEventPropertyDlg>();
             dlg->m_request = "[Move]";
             dlg->m_lineIn = "1, 2, 3, Uniform, 0.5, 0, Force";
             return dlg;
         }},
        {"FieldMaterial Property", Plain<CFieldMaterialPropertyDlg>()},
        {"Object Property", Plain<CObjectPropertyDlg>()},
        {"Object Define Property", Plain<CObjectDefinePropertyDlg>()},
        {"ObjectDefine Function Property", Plain<CObjectDefineFunctionPropertyDlg>()},
        {"ObjectGenerate", Plain<CObjectGenerateDlg>()},
        {"Living Property", Plain<CLivingPropertyDlg>()},
        {"Living Action", Plain<CLivingActionDlg>()},
        {"Modelz Edit", Plain<CModelzEditDlg>()},
        {"MissionState", Plain<CStatePropertyDlg>()},
        {"TextEdit", Plain<CTextEditDlg>()},
        {"Name", Plain<CNameInput>()},
        {"FieldMaterial Entry", Plain<CFieldMaterialEntryDlg>()},
        {"Living Entry", Plain<CLivingEntryDlg>()},
        {"Mission Entry", Plain<CMissionEntryDlg>()},
        {"ObjectDefine Entry", Plain<CObjectDefineEntryDlg>()},
        {"ObjectDefine Function Entry", Plain<CObjectDefineFunctionEntryDlg>()},
        {"Active Mission List", Picker<CActiveMissionListDlg>()},
        {"Cheat List", Picker<CCheatListDlg>()},
        {"Cheat MissionState List", Picker<CCheatMissionStateListDlg>()},
        {"Entity List", Picker<CEntityListDlg>()},
        {"FieldMaterial List", Picker<CFieldMaterialListDlg>()},
        {"Furniture List", Picker<CFurnitureListDlg>()},
        {"Item List", Picker<CItemListDlg>()},
        {"LivingAction List", Picker<CLivingActionListDlg>()},
        {"LivingState List", Picker<CLivingStateListDlg>()},
        {"MaterialEffect List", Picker<CMaterialEffectListDlg>()},
        {"Mission List", Picker<CMissionListDlg>()},
        {"MissionState List", Picker<CMissionStateListDlg>()},
        {"Model List", Picker<CModelListDlg>()},
        {"Motion List", Picker<CMotionListDlg>()},
        {"ObjectDefine List", Picker<CObjectDefineListDlg>()},
        {"RootModel List", Picker<CRootModelListDlg>()},
        // The caret pad's dialog, the start-up's MOD selector and the platform's dialogs.
        {"Caret Skip", Plain<CCaretSkipDlg>()},
        {"MOD Selector", Plain<CModSelectorDlg>()},
        {"Direct3D Settings", DisplaySettings},
        {"Open", FileDialog(true)},
        {"Save As", FileDialog(false)},
        {"message box", Box("Saved.", "Editor", MB_OK | MB_ICONINFORMATION)},
        {"message box, three buttons", Box("Save the changes?", "Editor", MB_YESNOCANCEL | MB_ICONQUESTION)},
        {"message box, long lines",
         Box("Cannot write sample/stage1/fieldmaterial.txt. The disk may be full or the folder may be read only, "
             "and the file keeps what it held before.\n"
             "ファイルに書き込めません。フォルダを確かめてください。ファイルは前のままです。",
             "Editor", MB_OK | MB_ICONHAND)},
    };
    return rows;
}

std::string Describe(const DialogDrawnControl& c, const CDialogItem* item = nullptr)
{
    std::ostringstream out;
    if (item)
        out << "\"" << item->text.GetString() << "\" ";
    out << "control " << c.id << " (kind " << static_cast<int>(c.kind) << ") at [" << c.place.left << ", "
        << c.place.top << ", " << c.place.right << ", " << c.place.bottom << "), content [" << c.content.left << ", "
        << c.content.top << ", " << c.content.right << ", " << c.content.bottom << ")";
    return out.str();
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Two controls may share pixels only when one is a group box and the other lies in its frame,
// clear of its caption.
bool MayOverlap(const DialogDrawnControl& a, const DialogDrawnControl& b)
{
    for (const auto& [box, inner] : {std::pair(&a, &b), std::pair(&b, &a)}) {
        if (box->kind == DialogControlKind::GroupBox && inner->kind != DialogControlKind::GroupBox &&
            Inside(inner->place, box->place) && !Overlap(inner->place, box->content))
            return true;
    }
    return false;
}

// The controls a host draws, in template order.
std::vector<const CDialogItem*> Visible(CDialog& dlg)
{
    std::vector<const CDialogItem*> items;
    for (const CDialogItem* item : dlg.Items()) {
        if (item->visible)
            items.push_back(item);
    }
    return items;
}

class DialogFitTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        m_host.reset();
        m_window.reset();
    }

    void OpenWindow(int width, int height)
    {
        m_host.reset();
        m_window = std::make_unique<CAppWindow>();
        ASSERT_TRUE(m_window->Create(width, height, TRUE)) << SDL_GetError();
        PinGlDriver();
        m_window->PumpEvents();
        CKeyStateTable::GetInstance().ReleaseAll();
        ClearKeyLatches();
        m_host = std::make_unique<CImGuiDialogHost>(m_window->Sdl());
        m_host->Install();
    }

    // The dialog opened by the host and closed after its third frame: where its controls were
    // drawn, and its client size. A dialog that opened another (a message box) fails.
    std::vector<DialogDrawnControl> Show(CDialog& dlg, int& clientWidth, int& clientHeight)
    {
        std::vector<DialogDrawnControl> drawn;
        std::string other;
        m_host->SetFrameHook([&](CDialog& top, int frame) {
            if (&top != &dlg) {
                other = top.GetClassName();
                top.EndDialog(IDCANCEL);
                return;
            }
            if (frame == 2) {
                drawn = m_host->GetDrawnControls();
                clientWidth = top.GetClientWidth();
                clientHeight = top.GetClientHeight();
                top.EndDialog(IDCANCEL);
            }
        });
        dlg.DoModal();
        m_host->SetFrameHook(nullptr);
        EXPECT_EQ(other, "") << "another dialog opened over it";
        return drawn;
    }

    // Each dialog of the table shown in a window of the given size: `check` gets its drawn
    // controls beside its visible template items, the host's layout and its client size. A
    // dialog not drawn whole fails and is not checked further.
    template <class Check>
    void ForEachShownDialog(int windowWidth, int windowHeight, Check check)
    {
        for (const Row& row : Dialogs()) {
            SCOPED_TRACE(row.name);
            std::unique_ptr<CDialog> dlg = row.make();
            int width = 0;
            int height = 0;
            const std::vector<DialogDrawnControl> drawn = Show(*dlg, width, height);
            const std::vector<const CDialogItem*> items = Visible(*dlg);
            EXPECT_FALSE(drawn.empty()) << "not shown";
            EXPECT_EQ(drawn.size(), items.size());
            if (drawn.empty() || drawn.size() != items.size())
                continue;
            check(drawn, items, CDialogLayout(width, height, windowWidth, windowHeight), width, height);
        }
    }

    std::unique_ptr<CAppWindow> m_window;
    std::unique_ptr<CImGuiDialogHost> m_host;
};

// Every control of every dialog on screen at 640 x 480, none over another, every content in
// its place; those larger than the window are scaled down, the others drawn at full size.
TEST_F(DialogFitTest, EveryDialogFitsTheSampleWindow)
{
    OpenWindow(640, 480);
    const RECT screen{0, 0, 640, 480};
    ForEachShownDialog(640, 480, [&](const std::vector<DialogDrawnControl>& drawn,
                                     const std::vector<const CDialogItem*>& items, const CDialogLayout& layout,
                                     int, int) {
        EXPECT_TRUE(layout.Fits());
        EXPECT_TRUE(Inside(layout.WindowRect(), screen));
        for (size_t i = 0; i < drawn.size(); ++i) {
            const DialogDrawnControl& c = drawn[i];
            EXPECT_TRUE(Inside(c.place, layout.ClientRect())) << Describe(c, items[i]);
            EXPECT_TRUE(Empty(c.content) || Inside(c.content, c.place)) << Describe(c, items[i]);
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                if (Overlap(c.place, drawn[j].place)) {
                    EXPECT_TRUE(MayOverlap(c, drawn[j]))
                        << Describe(c, items[i]) << " and " << Describe(drawn[j], items[j]);
                }
            }
        }
    });
}

// In a window they fit, dialogs keep their template's layout: full size, centred, each
// control at its template's place.
TEST_F(DialogFitTest, DialogsThatFitAreDrawnAtTheirTemplatesSize)
{
    OpenWindow(1280, 1024);
    ForEachShownDialog(1280, 1024, [&](const std::vector<DialogDrawnControl>& drawn,
                                       const std::vector<const CDialogItem*>& items, const CDialogLayout& layout,
                                       int width, int height) {
        ASSERT_FALSE(layout.IsScaled());
        // Centred, the client area inside an 8-pixel frame under a 22-pixel title bar.
        const int left = (1280 - (width + 16)) / 2 + 8;
        const int top = (1024 - (height + 16 + 22)) / 2 + 30;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const DialogDrawnControl& c = drawn[i];
            const CDialogItem& item = *items[i];
            EXPECT_EQ(c.id, item.id);
            EXPECT_EQ(c.place.left, left + item.rect.left) << Describe(c, &item);
            EXPECT_EQ(c.place.top, top + item.rect.top) << Describe(c, &item);
            EXPECT_EQ(c.place.right, left + item.rect.right) << Describe(c, &item);
            EXPECT_EQ(c.place.bottom, top + item.rect.bottom) << Describe(c, &item);
            EXPECT_TRUE(Empty(c.content) || Inside(c.content, c.place)) << Describe(c, &item);
        }
    });
}

}  // namespace
