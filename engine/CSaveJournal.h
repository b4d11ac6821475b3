#pragma once
// Keeps the two files of a saved game together. A save writes both files whole into
// temporaries beside them, then this journal beside the slot file, and only then renames the
// temporaries over the slot file and its companion; the journal goes once both are in place.
// A program stopped in between (killed, a power cut) leaves the journal, and the next start
// carries it out, so that a slot file never stands beside another save's companion, or
// beside none. Every step can be carried out again: a temporary that is gone has been
// renamed already, a file that is gone has been removed.
//
// The journal is a text file of one step a line after its first line, "tarvin save
// journal": "rename<TAB><temporary><TAB><file>" or "remove<TAB><file>". Every name is a
// bare name in the journal's own folder, and only one of its own slot's: the journal
// "X.sav.journal" names "X.sav", "X.savbin" and the writer's temporaries of those two
// (letters as the folder lists them). A journal that names anything else came from
// elsewhere (a content folder made by someone else) and is never carried out.

#include <functional>
#include <string>
#include <vector>

class CFile;

class CSaveJournal {
public:
    // The journal at the host path `hostPath`.
    explicit CSaveJournal(std::string hostPath);

    void AddRename(const std::string& temp, const std::string& target);
    void AddRemove(const std::string& path);

    // Writes the steps, replacing the journal there in one rename (so the journal on disk
    // is always whole). False when it could not be written.
    bool Write() const;
    // Reads the journal on disk; false when there is none, it is no journal of ours, or it
    // names a file other than its slot's (NamesOtherFiles then tells).
    bool Read();
    // Whether the last Read found a journal of ours that names a file other than its slot's.
    bool NamesOtherFiles() const { return m_namesOtherFiles; }
    // Carries the steps out in their order, then removes the journal. False at the first
    // step that fails (the journal then stays for the next start).
    bool Apply() const;
    // Removes the journal; true when it is gone.
    bool Remove() const;

    const std::string& GetPath() const { return m_path; }

    // The journal of the slot file at the host path `slotHostPath`: beside it, its name
    // with ".journal" added.
    static std::string PathFor(const std::string& slotHostPath);
    // Whether `name` is that of a saved game's file: "__SaveSlot..." or "__SystemSaveSlot..."
    // ending in ".sav", ".savbin" or ".sav.journal" (letters in any case).
    static bool IsSaveFileName(const std::string& name);

    // Whether the journal at the host path `journalHostPath` may name `name`: a bare name of
    // its slot file, the slot's companion or a temporary of either.
    static bool IsOwnFileName(const std::string& journalHostPath, const std::string& name);

    // Puts a saved game's two files, both open for writing and written, in place together:
    // both finished, the journal written, the slot file renamed, `between` called (tests
    // stop there), the companion renamed, the journal removed. False when any step failed.
    // A failure before the slot file's rename keeps the previous pair; one between the two
    // renames puts the previous slot file back (or removes the new one when there was
    // none), so the previous pair stays too. Temporaries are removed either way. Only when
    // that undoing fails as well does the journal stay, for the next start to finish the save.
    // A pair whose files are not both the slot's own in the slot file's folder (a slot file
    // that is a link elsewhere) is not written: the journal could not name them.
    static bool CommitPair(CFile& slot, CFile& companion, const std::function<void()>& between);

    // At start-up, in the host folder of the saved games: every journal a stopped save left
    // is carried out, then every temporary of a saved game's file is removed (no save is
    // being written yet). A journal that names a file other than its slot's is left as it is
    // and named in a message line.
    static void FinishInterruptedSaves(const std::string& hostFolder);

private:
    struct Step {
        bool rename = false;
        std::string from;  // the temporary (rename only)
        std::string path;  // the file renamed over, or removed
    };

    // A path of a step as the journal writes it ("" when it is not one of its slot's files
    // in its folder), and back.
    std::string Written(const std::string& path) const;
    std::string Resolved(const std::string& name) const;
    // The journal's name for message lines: relative to the program folder, "\" between
    // folders.
    std::string ShownName() const;

    std::string m_path;
    std::string m_folder;  // with its trailing "/"; "" for the current folder
    std::vector<Step> m_steps;
    bool m_namesOtherFiles = false;
};
