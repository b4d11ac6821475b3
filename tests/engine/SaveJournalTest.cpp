// The save journal a start finds beside the saved games: one a save of ours left names only
// its own slot's files, by bare name, and is carried out; any other (a host path, a name that
// climbs out of the folder, a file of the scenario or of another slot) came with someone
// else's content folder and is neither carried out nor removed, and one message line names it.

#include "core/DataPath.h"
#include "engine/CSaveJournal.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The program folder is a folder inside the test's own, so that files "outside" it are the
// test's too.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment("program"));

// Both names follow one pattern: a dot, the final file name, a dot and six characters. So
// ".__SaveSlot07.sav.Ab12Cd" is a temporary of "__SaveSlot07.sav", and the journals below rename
// it to that name.
constexpr const char* kTemp = ".__SaveSlot07.sav.Ab12Cd";
constexpr const char* kBinTemp = ".__SaveSlot07.savbin.Zz90aB";

std::string Saves()
{
    return ProgramFolderEnvironment::Folder() + "/saves";
}

std::string Outside(const std::string& name)
{
    return ProgramFolderEnvironment::Root() + "/" + name;
}

using Files = std::map<std::string, std::string>;

// Every file under the test's folder (the program folder among them), by its path there.
Files AllFiles()
{
    // Keys are paths relative to the test's root and values are whole contents, so comparing two
    // such maps shows a file that was added, removed, renamed or rewritten. Folders themselves are
    // not recorded.
    Files files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(ProgramFolderEnvironment::Root())) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), ProgramFolderEnvironment::Root()).string()] = ReadBytes(entry.path().string());
    }
    return files;
}

class SaveJournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is emptied first because the tests call SetUp again for each of their rows,
        // and a journal or a moved file of the row before would change the next result.
        std::error_code ignored;
        fs::remove_all(Saves(), ignored);
        fs::create_directories(Saves());
        // Each outside file holds its own name, so a rename of one over another shows in the
        // contents and not just in the list of names.
        for (const char* name : {"victim.txt", "a.txt", "b.txt", "secret.txt"})
            WriteBytes(Outside(name), std::string("outside ") + name);
        WriteBytes(ProgramFolderEnvironment::Folder() + "/victim.txt", "program folder's own");
        WriteBytes(Saves() + "/scenario.txt", "the stage table");
        WriteBytes(Saves() + "/payload.txt", "content's bytes");
        WriteBytes(Saves() + "/__SaveSlot08.sav", "slot 8");
        WriteBytes(Saves() + "/.__SaveSlot08.sav.Qw34Er", "slot 8's temporary");
        WriteBytes(Saves() + "/__SaveSlot07.sav", "old slot");
        WriteBytes(Saves() + "/__SaveSlot07.savbin", "old companion");
        WriteBytes(Saves() + "/" + kTemp, "new slot");
        WriteBytes(Saves() + "/" + kBinTemp, "new companion");
        // The sink holds a pointer to this fixture object, so TearDown has to take it away before
        // the object is gone.
        SetMessageLineSink([this](const char* line) { m_lines.emplace_back(line); });
    }

    void TearDown() override { SetMessageLineSink(nullptr); }

    std::vector<std::string> m_lines;
};

struct JournalRow {
    const char* what;
    // Everything after the journal's header line: one step per line with its fields parted by
    // tabs, a remove with one name, a rename with the old name and then the new.
    std::string steps;
};

TEST_F(SaveJournalTest, AJournalNamingAnyFileButItsSlotsIsNeitherAppliedNorRemoved)
{
    const std::string root = ProgramFolderEnvironment::Root();
    const std::vector<JournalRow> rows = {
        {"an absolute remove", "remove\t" + Outside("victim.txt") + "\n"},
        {"an absolute rename", "rename\t" + Outside("a.txt") + "\t" + Outside("b.txt") + "\n"},
        {"content's bytes renamed outside", "rename\tpayload.txt\t" + Outside("x.txt") + "\n"},
        {"an outside file renamed in", "rename\t" + Outside("secret.txt") + "\tstolen.txt\n"},
        {"a name up with /", "remove\t../victim.txt\n"},
        {"a name up with \\", "remove\t..\\victim.txt\n"},
        {"the folder above", "remove\t..\n"},
        {"the folder itself", "remove\t.\n"},
        {"a file of the scenario", "remove\tscenario.txt\n"},
        {"another slot's file", "remove\t__SaveSlot08.sav\n"},
        {"another slot's temporary", "rename\t.__SaveSlot08.sav.Qw34Er\t__SaveSlot07.sav\n"},
        {"its slot file in other letters", "remove\t__saveslot07.SAV\n"},
        {"its slot file in a folder", "remove\tsaves/__SaveSlot07.sav\n"},
        {"its own steps, then a foreign one",
         std::string("rename\t") + kTemp + "\t__SaveSlot07.sav\nremove\t" + Outside("victim.txt") + "\n"},
    };
    for (const JournalRow& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        const std::string journal = Saves() + "/__SaveSlot07.sav.journal";
        const std::string text = "tarvin save journal\n" + row.steps;
        WriteBytes(journal, text);
        // Taken after the journal is written, so the comparison below covers the journal file as
        // well.
        Files before = AllFiles();
        m_lines.clear();

        CSaveJournal::FinishInterruptedSaves(Saves());

        Files after = AllFiles();
        // The slot's own temporaries go, as after any start; nothing else changes.
        for (const std::string& name : {std::string(kTemp), std::string(kBinTemp), std::string(".__SaveSlot08.sav.Qw34Er")}) {
            // Temporaries are left out of the comparison whether they are still there or not. The
            // last row is caught all the same: had its first rename been carried out before the
            // foreign step was noticed, "__SaveSlot07.sav" would hold "new slot" instead of "old
            // slot".
            before.erase("program/saves/" + name);
            after.erase("program/saves/" + name);
        }
        // Compared inside EXPECT_TRUE so that a failure does not print both maps with the bytes of
        // every file.
        EXPECT_TRUE(after == before);
        EXPECT_EQ(ReadBytes(journal), text) << "the journal stays";
        EXPECT_EQ(m_lines, std::vector<std::string>{"Save journal not applied : saves\\__SaveSlot07.sav.journal : "
                                                    "it names a file other than its slot's"});
    }
}

TEST_F(SaveJournalTest, AJournalOfItsOwnSlotsFilesIsCarriedOutAndRemoved)
{
    const std::vector<JournalRow> rows = {
        {"both temporaries renamed over the pair",
         std::string("rename\t") + kTemp + "\t__SaveSlot07.sav\nrename\t" + kBinTemp + "\t__SaveSlot07.savbin\n"},
        {"the slot file put back, the companion's temporary removed",
         std::string("rename\t") + kTemp + "\t__SaveSlot07.sav\nremove\t" + kBinTemp + "\n"},
        {"a first save undone", std::string("remove\t__SaveSlot07.sav\nremove\t__SaveSlot07.savbin\n")},
    };
    // Matched to the rows by index. Temporaries count as files of slot 7 below, so the empty third
    // entry also demands that the two its journal does not name are gone.
    const std::vector<Files> expected = {
        {{"__SaveSlot07.sav", "new slot"}, {"__SaveSlot07.savbin", "new companion"}},
        {{"__SaveSlot07.sav", "new slot"}, {"__SaveSlot07.savbin", "old companion"}},
        {},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        SetUp();
        const std::string journal = Saves() + "/__SaveSlot07.sav.journal";
        WriteBytes(journal, "tarvin save journal\n" + rows[i].steps);
        m_lines.clear();

        CSaveJournal::FinishInterruptedSaves(Saves());

        Files slot;
        for (const fs::directory_entry& entry : fs::directory_iterator(Saves())) {
            const std::string name = entry.path().filename().string();
            // Searching anywhere in the name also finds the temporaries, which begin with a dot,
            // and the journal, so any leftover makes the comparison fail.
            if (name.find("__SaveSlot07") != std::string::npos)
                slot[name] = ReadBytes(entry.path().string());
        }
        EXPECT_TRUE(slot == expected[i]) << slot.size() << " files of slot 7";
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(m_lines, std::vector<std::string>{});
        EXPECT_EQ(ReadBytes(Outside("victim.txt")), "outside victim.txt");
    }
}

}  // namespace
